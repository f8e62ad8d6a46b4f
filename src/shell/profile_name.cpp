#include "shell/profile_name.h"

#include <QFile>

namespace kartevo {

QString profileName(const SettingsFiles& files, int profile) {
    if (profile < 0) return {};
    QFile index(QString::fromStdString(files.profileIndexFileName()));
    if (!index.open(QIODevice::ReadOnly)) return {};
    ProfileRecord record{};
    if (!index.seek(static_cast<qint64>(profile) * static_cast<qint64>(sizeof record)) ||
        index.read(reinterpret_cast<char*>(&record), sizeof record) != sizeof record)
        return {};
    return QString::fromStdU16String(std::u16string(fieldText(record.name)));
}

QString mainWindowTitle(int profile, const QString& name) {
    return QStringLiteral("Kartevo Ver %1 [%2:%3]")
        .arg(QStringLiteral("0.7 Unicode版"))
        .arg(profile)
        .arg(name);
}

}  // namespace kartevo
