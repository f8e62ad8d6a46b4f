/*
 * Finds the mounted file systems that can be listed as whole drives. mountedRealFileSystems asks
 * QStorageInfo for volumes and keeps the valid ones mounted on folders. realFileSystems then drops
 * pseudo types and repeated mount points. fileSystemHolding maps a path to the longest of the kept
 * mount points.
 */
#include "shell/mounted_file_systems.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>

namespace kartevo {

bool isPseudoFileSystem(const QByteArray& type) {
    static const char* const pseudo[] = {
        "proc",     "sysfs",      "cgroup",  "cgroup2",   "tmpfs",           "devtmpfs",
        "devpts",   "mqueue",     "debugfs", "tracefs",   "securityfs",      "pstore",
        "bpf",      "configfs",   "fusectl", "hugetlbfs", "autofs",          "binfmt_misc",
        "efivarfs", "rpc_pipefs", "nsfs",    "ramfs",     "selinuxfs",       "rootfs",
        "devfs",    "nfsd",       "sockfs",  "pipefs",    "fuse.gvfsd-fuse", "fuse.portal"};
    // Matching is exact and case-sensitive, so any type not named here, such as "fuse.sshfs",
    // counts as real.
    return std::any_of(std::begin(pseudo), std::end(pseudo),
                       [&type](const char* name) { return type == name; });
}

std::vector<MountedFileSystem> realFileSystems(const std::vector<MountedFileSystem>& mounted) {
    std::vector<MountedFileSystem> real;
    for (const auto& fs : mounted) {
        if (fs.mountPoint.isEmpty() || isPseudoFileSystem(fs.type)) continue;
        const bool seen = std::any_of(real.begin(), real.end(), [&fs](const MountedFileSystem& r) {
            return r.mountPoint == fs.mountPoint;
        });
        // Of repeated mount points, the first listed entry is kept.
        if (!seen) real.push_back(fs);
    }
    return real;
}

std::vector<MountedFileSystem> mountedRealFileSystems() {
    std::vector<MountedFileSystem> mounted;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        // A file mounted over another (a container's /etc/hosts) is no drive to list.
        if (!info.isValid() || !QFileInfo(info.rootPath()).isDir()) continue;
        mounted.push_back({info.rootPath(), info.fileSystemType()});
    }
    return realFileSystems(mounted);
}

int fileSystemHolding(const std::vector<MountedFileSystem>& systems, const QString& path) {
    int best = -1;
    qsizetype bestLength = -1;
    for (size_t i = 0; i < systems.size(); ++i) {
        const QString& root = systems[i].mountPoint;
        const bool holds =
            path == root || root == QStringLiteral("/") || path.startsWith(root + QLatin1Char('/'));
        // The longest root wins, and of equal lengths the first. With "/" and "/home", "/home/a"
        // gives the index of "/home".
        if (holds && root.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = root.size();
        }
    }
    return best;
}

}  // namespace kartevo
