#pragma once
// The texts that name a folder in a list: the volume decoration, the folder heading forms
// (relative, completed root name, intermediate folders) and the prefix of link paths.
#include <optional>
#include <string>
#include <string_view>

#include "collect/list_entry.h"
#include "platform/volumes.h"
#include "settings/settings_block.h"

namespace kartevo {

// "Vol:" + label + " (" + text + ")" and its shorter forms by omitVolumeName and
// omitFolderName. `label` is the label of the folder's file system, or nothing when it could
// not be asked; the text is then returned unchanged.
std::u16string VolumeText(std::u16string_view text, const std::optional<std::u16string>& label,
                          const SettingsBlock& settings);

// Whether VolumeText needs the label at all: with the volume name omitted and the folder
// shown, the result is the text whatever the label is.
inline bool volumeTextNeedsLabel(const SettingsBlock& s) {
    return !s.omitVolumeName || s.omitFolderName;
}

// The part of `folder` below `root`: empty for the root itself.
std::u16string_view partBelowRoot(std::u16string_view folder, std::u16string_view root);

// The texts of the folder of a file that stands by itself (dropped, named, or the target of a
// shortcut): the folder with its volume decoration and the folder as link prefix, or both
// empty with relative paths (the link is then the name alone).
FolderRecord namedFileFolder(const std::string& folder, const SettingsBlock& settings,
                             Volumes& volumes);

// The folder text of walked folder F (before the volume decoration).
std::u16string folderHeadingOf(std::u16string_view folder, std::u16string_view root,
                               const SettingsBlock& settings);

// The prefix that a file name of folder F completes to its link path.
std::u16string linkPrefixOf(std::u16string_view folder, std::u16string_view root,
                            const SettingsBlock& settings);

}  // namespace kartevo
