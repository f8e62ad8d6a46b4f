#pragma once
#include <string>

#include "writer/list_output.h"
#include "writer/writer_context.h"

namespace kartevo {

// Writes the run's entries as CSV: UTF-16LE without byte-order mark, CR LF, every field in
// double quotes with its quotes doubled.
WriteResult WriteCsvList(WriterContext& context, ListOutput& output, const std::string& path);

// A value made safe inside a quoted CSV field.
std::u16string Escape(std::u16string_view value);

}  // namespace kartevo
