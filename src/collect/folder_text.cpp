/*
 * Builds the texts that name folders in a list from a folder path, the walk's root and the
 * settings. A folder may get a volume decoration, a heading that is absolute, relative to the
 * root, led by the root's last name, or replaced by root<…>, and a link prefix. The walker and the
 * entries of single files take these texts into the folder records of a list.
 */
#include "collect/folder_text.h"

#include "platform/utf.h"

namespace kartevo {

// With label "DATA" and text "/mnt/x": "Vol:DATA (/mnt/x)"; omitVolumeName gives "/mnt/x";
// omitFolderName gives "Vol:DATA ()"; both omitted give an empty text.
std::u16string VolumeText(std::u16string_view text, const std::optional<std::u16string>& label,
                          const SettingsBlock& s) {
    if (!label) return std::u16string(text);
    std::u16string out;
    if (!s.omitVolumeName) {
        out += u"Vol:";
        out += *label;
        out += u" (";
    }
    if (!s.omitFolderName) out += text;
    if (!s.omitVolumeName) out += u")";
    return out;
}

FolderRecord namedFileFolder(const std::string& folder, const SettingsBlock& s, Volumes& volumes) {
    // With relative paths the standalone file has no folder text and no link prefix.
    if (s.relativePaths) return {};
    const std::u16string text = utf8ToUtf16(folder);
    // An empty label, not nothing, so that when no label is needed VolumeText still applies the
    // settings instead of returning the text unchanged.
    std::optional<std::u16string> label = std::u16string();
    // The lookup may yield nothing; VolumeText then returns the folder text undecorated.
    if (volumeTextNeedsLabel(s)) label = volumes.label(folder);
    std::u16string prefix = text;
    // Ensures the link prefix ends in exactly one "/" before a file name is appended.
    if (prefix.empty() || prefix.back() != u'/') prefix += u'/';
    return FolderRecord{VolumeText(text, label, s), std::move(prefix)};
}

std::u16string_view partBelowRoot(std::u16string_view folder, std::u16string_view root) {
    // The root and its separator are cut; a root that ends in "/" (the file-system root)
    // brings its own separator.
    const size_t cut = root.ends_with(u'/') ? root.size() : root.size() + 1;
    // Folder "/a/b/c" under root "/a" cuts 3 units and gives "b/c"; under root "/" it cuts 1 and
    // gives "a/b/c"; the root itself, or anything no longer than the cut, gives empty.
    return cut >= folder.size() ? std::u16string_view() : folder.substr(cut);
}

std::u16string folderHeadingOf(std::u16string_view f, std::u16string_view root,
                               const SettingsBlock& s) {
    if (s.includeIntermediateFolders) {
        // Without a root the folder is shown whole, a trailing "/" dropped except for "/" itself.
        if (root.empty()) {
            std::u16string t(f);
            if (t.size() > 1 && t.back() == u'/') t.pop_back();
            return t;
        }
        // The heading starts at the root's last component: root "/home/u/docs" and folder
        // "/home/u/docs/x" give "docs/x", the root itself gives "docs".
        const size_t slash = root.rfind(u'/');
        std::u16string t(slash == std::u16string_view::npos ? root : root.substr(slash + 1));
        const std::u16string_view below = partBelowRoot(f, root);
        if (!below.empty()) {
            t += u'/';
            t += below;
        }
        return t;
    }
    std::u16string t(s.relativePaths ? partBelowRoot(f, root) : f);
    // Only an empty heading is replaced: with relative paths, folder and root both "/a/docs" give
    // "root<docs>".
    if (s.completeRootName && t.empty()) {
        // The last component of F; a final "/" does not count as its separator.
        const std::u16string_view head = f.empty() ? f : f.substr(0, f.size() - 1);
        const size_t slash = head.rfind(u'/');
        const std::u16string_view x =
            slash == std::u16string_view::npos ? head : f.substr(slash + 1);
        t = u"root<" + std::u16string(x) + u">";
    }
    return t;
}

std::u16string linkPrefixOf(std::u16string_view f, std::u16string_view root,
                            const SettingsBlock& s) {
    // Relative prefixes are empty for the root's own files, so their links are the bare names;
    // folder "/a/docs/x" under root "/a/docs" gives "x/".
    std::u16string prefix(s.relativePaths ? partBelowRoot(f, root) : f);
    if (!prefix.empty() && prefix.back() != u'/') prefix += u'/';
    return prefix;
}

}  // namespace kartevo
