#pragma once
#include <QString>

#include "settings/settings_files.h"

namespace kartevo {

// The name of profile `profile` in the profile index; empty when it cannot be read.
QString profileName(const SettingsFiles& files, int profile);

// "Kartevo Ver 0.7 Unicode版 [n:name]"
QString mainWindowTitle(int profile, const QString& name);

}  // namespace kartevo
