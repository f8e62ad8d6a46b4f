#pragma once
// Where a list goes, settled once before the run and handed to the writer.
#include <string>

namespace kartevo {

struct ListDestination {
    enum class Kind {
        File,        // `path`, native bytes, absolute
        SaveDialog,  // the person picks the file after the run
        Clipboard,   // a text list on the clipboard (standard output without a display)
    };
    Kind kind = Kind::SaveDialog;
    std::string path;

    static ListDestination file(std::string path) { return {Kind::File, std::move(path)}; }
    static ListDestination saveDialog() { return {Kind::SaveDialog, {}}; }
    static ListDestination clipboard() { return {Kind::Clipboard, {}}; }
};

}  // namespace kartevo
