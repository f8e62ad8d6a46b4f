#pragma once
#include <string>

#include "writer/list_output.h"
#include "writer/writer_context.h"

namespace kartevo {

// Writes the run's entries as the text list: fixed-width columns in display columns, rule
// lines, folder headings, per-folder totals, the list total and capacity lines. The file is
// UTF-16LE with a byte-order mark.
WriteResult WriteTextList(WriterContext& context, ListOutput& output, const std::string& path);

}  // namespace kartevo
