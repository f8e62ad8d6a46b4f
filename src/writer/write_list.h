#pragma once
#include <optional>
#include <string>

#include "writer/writer_context.h"

namespace kartevo {

struct WriteOutcome {
    WriteResult result = WriteResult::Failed;
    // The list file the destination settled on (the save dialog's choice completed to a list
    // file name); nothing for the clipboard or a cancelled dialog.
    std::optional<std::string> path;
};

// The writer's entry point: asks for the file when the destination is the save dialog, asks
// before overwriting, sorts the whole list when asked, and writes it in the format the file
// name's ending chooses (always a text list on the clipboard).
WriteOutcome WriteList(WriterContext& context);

}  // namespace kartevo
