// The writing half of the harness, linked only by the tests of the writer and above.
#include "support/harness.h"
#include "writer/write_list.h"

namespace kartevo::test {

WriteResult Harness::write(const std::string& path) {
    const ListDestination destination = ListDestination::file(path);
    WriterContext writer{job, *settings_, page, fs, volumes, ui, destination, backColorOverride};
    return WriteList(writer).result;
}

}  // namespace kartevo::test
