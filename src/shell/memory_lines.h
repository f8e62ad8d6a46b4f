#pragma once
// The memory lines of the information page: physical memory from /proc/meminfo and the
// process's virtual address space, available and total.
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

#include "collect/size_text.h"

namespace kartevo {

struct MemoryFigures {
    uint64_t physicalAvailable = 0;
    uint64_t physicalTotal = 0;
    uint64_t virtualAvailable = 0;
    uint64_t virtualTotal = 0;
};

// "Memory:\r\n　　<available>B/<total>B\r\nVirtual:\r\n　　<available>B/<total>B", each size by
// FormatInfoSize.
QString memoryLines(const MemoryFigures& figures, const SizeOptions& options);

// A "Name:   1234 kB" line of /proc/meminfo or /proc/self/status, in bytes; nothing when the
// text has no such line.
std::optional<uint64_t> kibibyteField(std::string_view text, std::string_view name);

// The figures from the texts of /proc/meminfo and /proc/self/status and the size of the
// address space the process may use. Missing lines count 0; the used part never exceeds the
// total.
MemoryFigures memoryFigures(std::string_view meminfo, std::string_view status,
                            uint64_t addressSpace);

// The figures of this process and this system now.
MemoryFigures currentMemoryFigures();

}  // namespace kartevo
