#pragma once
// The mounted file systems a whole-drive list can be made of: the real ones, by mount point.
#include <QByteArray>
#include <QString>
#include <vector>

namespace kartevo {

struct MountedFileSystem {
    QString mountPoint;
    QByteArray type;  // "ext4", "proc", ...
};

// Kernel and memory file systems (proc, sysfs, cgroup, tmpfs, ...) that hold no files of the
// person's.
bool isPseudoFileSystem(const QByteArray& type);

// The real mounted file systems, each mount point once, in the order the system lists them.
std::vector<MountedFileSystem> realFileSystems(const std::vector<MountedFileSystem>& mounted);

// The system's mounted file systems (QStorageInfo), real ones only, mounted on folders.
std::vector<MountedFileSystem> mountedRealFileSystems();

// The entry whose mount point holds `path` (the longest mount point that is the path or one
// of its parents), or -1.
int fileSystemHolding(const std::vector<MountedFileSystem>& systems, const QString& path);

}  // namespace kartevo
