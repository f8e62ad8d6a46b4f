/*
 * Builds the memory text of the information page from the Linux proc files. currentMemoryFigures
 * reads /proc/meminfo and /proc/self/status whole and takes the address space size from
 * addressSpaceOfProcess. memoryFigures picks fields out of the texts with kibibyteField, which
 * turns kB values into bytes, and memoryLines formats the four figures.
 */
#include "shell/memory_lines.h"

#include <sys/resource.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace kartevo {

namespace {

QString sizeText(uint64_t value, const SizeOptions& options) {
    const std::u16string t = FormatInfoSize(value, options);
    return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

// A file that cannot be opened gives an empty text, and then every field from it counts 0.
std::string readText(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The user part of the address space: 47 bits on the 64-bit systems the program runs on,
// 3 GiB on 32-bit ones; a limit set on the process (ulimit -v) makes it smaller.
uint64_t addressSpaceOfProcess() {
    uint64_t total = sizeof(void*) == 8 ? (uint64_t{1} << 47) : (uint64_t{3} << 30);
    // No limit, or a soft limit at or above the default size, leaves the default.
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < total)
        total = limit.rlim_cur;
    return total;
}

}  // namespace

QString memoryLines(const MemoryFigures& f, const SizeOptions& options) {
    return QStringLiteral("Memory:\r\n　　%1B/%2B\r\nVirtual:\r\n　　%3B/%4B")
        .arg(sizeText(f.physicalAvailable, options), sizeText(f.physicalTotal, options),
             sizeText(f.virtualAvailable, options), sizeText(f.virtualTotal, options));
}

std::optional<uint64_t> kibibyteField(std::string_view text, std::string_view name) {
    size_t at = 0;
    while (at < text.size()) {
        // The last line may lack its newline; npos is clamped to the end so that line is still
        // read.
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Only a line that starts with exactly `name` followed by a colon matches, so "MemTotal"
        // never takes a "MemTotalX:" line; the first match decides.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
            line[name.size()] != ':')
            continue;
        size_t digits = name.size() + 1;
        while (digits < line.size() && (line[digits] == ' ' || line[digits] == '\t')) ++digits;
        uint64_t value = 0;
        const auto [next, error] =
            std::from_chars(line.data() + digits, line.data() + line.size(), value);
        // A value above UINT64_MAX / 1024 would overflow when scaled, so it gives nothing, as does
        // a line without digits. Example: "MemTotal:  16384 kB" yields 16384 * 1024 = 16777216.
        if (error != std::errc{} || value > UINT64_MAX / 1024) return std::nullopt;
        return value * 1024;
    }
    return std::nullopt;
}

MemoryFigures memoryFigures(std::string_view meminfo, std::string_view status,
                            uint64_t addressSpace) {
    MemoryFigures f;
    f.physicalTotal = kibibyteField(meminfo, "MemTotal").value_or(0);
    f.physicalAvailable = kibibyteField(meminfo, "MemAvailable").value_or(0);
    f.virtualTotal = addressSpace;
    const uint64_t used = kibibyteField(status, "VmSize").value_or(0);
    // With VmSize 1048576 kB (1 GiB) and a 2^47 space, 2^47 - 2^30 stays available; use at or past
    // the total gives 0.
    f.virtualAvailable = used < addressSpace ? addressSpace - used : 0;
    return f;
}

MemoryFigures currentMemoryFigures() {
    return memoryFigures(readText("/proc/meminfo"), readText("/proc/self/status"),
                         addressSpaceOfProcess());
}

}  // namespace kartevo
