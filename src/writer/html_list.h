#pragma once
#include <string>

#include "writer/list_output.h"
#include "writer/writer_context.h"

namespace kartevo {

// Writes the run's entries as an HTML page with one table, in CP932 with character
// references for what CP932 cannot hold. Values from the file system are escaped; the
// person's own tag texts are written as they stand.
WriteResult WriteHtmlList(WriterContext& context, ListOutput& output, const std::string& path);

// The name cell of entry `index` built from the link template: %1 link path, %2 name,
// %3 page title (or name), %4 and %5 the link path and the name without their ending, %6 the
// entry's position. The template is read once, so values that hold "%n" stay as they are.
std::u16string fillLinkTemplate(std::u16string_view linkTemplate, std::u16string_view linkPath,
                                std::u16string_view name, std::u16string_view title, size_t index);

}  // namespace kartevo
