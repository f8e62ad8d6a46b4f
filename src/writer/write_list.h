#pragma once
#include "writer/writer_context.h"

namespace kartevo {

// The writer's entry point: settles the destination (clipboard, the command line's names,
// or the save dialog), asks before overwriting, sorts the whole list when asked, and writes
// it in the format the file name's ending chooses.
WriteResult WriteList(WriterContext& context);

}  // namespace kartevo
