#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <locale.h>
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/archive_reader.h"
#include "platform/byte_fields.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/member_names.h"
#include "platform/rar_headers.h"
#include "platform/seven_zip_headers.h"
#include "platform/utf.h"
#include "platform/zip_directory.h"

namespace kartevo {

namespace {

// libarchive converts member names to the character set of the calling thread's LC_CTYPE;
// with the "C" locale it cannot convert any name that is not ASCII. For the time of one
// reading the thread takes a UTF-8 locale of its own, so that nothing process-wide changes
// (a list run may run on a worker thread while the window thread goes on).
class Utf8NamesOnThisThread {
  public:
    Utf8NamesOnThisThread() {
        static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        if (utf8) previous_ = ::uselocale(utf8);
    }
    ~Utf8NamesOnThisThread() {
        if (previous_) ::uselocale(previous_);
    }
    Utf8NamesOnThisThread(const Utf8NamesOnThisThread&) = delete;
    Utf8NamesOnThisThread& operator=(const Utf8NamesOnThisThread&) = delete;

  private:
    locale_t previous_ = locale_t(0);
};

// Whether libarchive has already turned the member names of this archive into UTF-8 from a
// character set the format declares: LHA names (read as CP932), 7z and RAR 5 (always
// Unicode) and the path records of pax archives.
bool namesConverted(archive* a, ArchiveFamily family) {
    if (family == ArchiveFamily::Lha || family == ArchiveFamily::SevenZip) return true;
    const int format = archive_format(a);
    return format == ARCHIVE_FORMAT_RAR_V5 || format == ARCHIVE_FORMAT_TAR_PAX_INTERCHANGE;
}

std::u16string wideText(const wchar_t* wide) {
    std::u16string text;
    for (; *wide; ++wide) {
        const auto cp = static_cast<char32_t>(*wide);
        if (cp >= 0x10000) {
            text.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(cp));
        }
    }
    return text;
}

std::u16string entryName(archive_entry* entry, bool converted) {
    if (const char* mbs = archive_entry_pathname(entry))
        return converted ? utf8ToUtf16(mbs) : decodeUnmarkedName(mbs);
    if (const char* utf8 = archive_entry_pathname_utf8(entry)) return utf8ToUtf16(utf8);
    if (const wchar_t* wide = archive_entry_pathname_w(entry)) return wideText(wide);
    return {};
}

bool support(archive* a, ArchiveFamily family) {
    switch (family) {
        case ArchiveFamily::Lha:
            return archive_read_support_format_lha(a) == ARCHIVE_OK &&
                   archive_read_set_options(a, "lha:hdrcharset=CP932") == ARCHIVE_OK;
        case ArchiveFamily::Zip:
            return archive_read_support_format_zip(a) == ARCHIVE_OK;
        case ArchiveFamily::Rar:
            return archive_read_support_format_rar(a) == ARCHIVE_OK &&
                   archive_read_support_format_rar5(a) == ARCHIVE_OK;
        case ArchiveFamily::Cab:
            return archive_read_support_format_cab(a) == ARCHIVE_OK;
        case ArchiveFamily::Tar:
            // A single compressed file (.gz, .bz2 without a tar inside) is read as one member.
            return archive_read_support_format_tar(a) == ARCHIVE_OK &&
                   archive_read_support_format_gnutar(a) == ARCHIVE_OK &&
                   archive_read_support_format_raw(a) == ARCHIVE_OK &&
                   archive_read_support_filter_gzip(a) == ARCHIVE_OK &&
                   archive_read_support_filter_bzip2(a) == ARCHIVE_OK;
        case ArchiveFamily::SevenZip:
            return archive_read_support_format_7zip(a) == ARCHIVE_OK;
        case ArchiveFamily::Gca:
        case ArchiveFamily::Arj:
        case ArchiveFamily::Bga:
            return false;
    }
    return false;
}

int ratioOf(uint64_t compressed, uint64_t size) {
    if (size == 0) return 0;
    const uint64_t ratio = compressed * 1000 / size;
    return ratio > 65535 ? 65535 : static_cast<int>(ratio);
}

// The ratio of one member from its own packed size. A stored member takes as much room as its
// content (an encryption header aside), so it never shows more than 100%.
int memberRatio(uint64_t packed, uint64_t size, bool stored) {
    const int ratio = ratioOf(packed, size);
    return stored ? std::min(ratio, 1000) : ratio;
}

// A ZIP member's name: UTF-8 when the UTF-8 flag says so or an Info-ZIP Unicode path field
// gives it, otherwise decided by decodeUnmarkedName.
std::u16string zipMemberName(const ZipDirectoryEntry& e) {
    if (e.utf8Flag) return utf8ToUtf16(nameUntilNul(e.rawName));
    if (!e.unicodePath.empty()) return utf8ToUtf16(nameUntilNul(e.unicodePath));
    return decodeUnmarkedName(e.rawName, zipMadeOnWindows(e.madeBy));
}

// The text inside the last parentheses of a format name: "CAB 1.3 (MSZIP)" gives MSZIP.
std::string parenthesised(const char* name) {
    const std::string text = name ? name : "";
    const size_t open = text.rfind('(');
    const size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return text;
    return text.substr(open + 1, close - open - 1);
}

struct RawMember {
    ArchiveMember member;
    int64_t headerPosition;
    std::string formatName;  // the library's name of the member's format and method
};

// The packed size of the LHA member whose header starts at `position`. It stands at offset 7
// of every header; in a level-1 header it also counts the extended headers that follow the
// base header, which are taken off again.
std::optional<uint64_t> lhaPackedSize(int fd, int64_t position) {
    unsigned char header[22];
    if (::pread(fd, header, sizeof header, position) != sizeof header) return std::nullopt;
    uint64_t packed = le32(header + 7);
    if (header[20] != 1) return packed;
    // Level 1: the base header (its length in byte 0, plus 2) ends with the size of the first
    // extended header; each extended header ends with the size of the next one.
    int64_t at = position + header[0] + 2 - 2;
    unsigned char sizeField[2];
    for (int chained = 0; chained < 256; ++chained) {
        if (::pread(fd, sizeField, 2, at) != 2) return std::nullopt;
        const uint32_t next = le16(sizeField);
        if (next == 0) return packed;
        if (next < 3 || next > packed) return std::nullopt;
        packed -= next;
        at += next;  // the next size field ends the extended header that starts after this one
    }
    return std::nullopt;
}

// The RAR headers tell of the members the library read (the same sizes in the same order).
bool rarHeadersFit(const std::vector<RawMember>& raw, const std::vector<RarFileHeader>& headers) {
    if (headers.size() < raw.size()) return false;
    for (size_t i = 0; i < raw.size(); ++i)
        if (headers[i].size != raw[i].member.size) return false;
    return true;
}

// The 7z header tells of the members the library read.
bool sevenZipFilesFit(const std::vector<RawMember>& raw, const std::vector<SevenZipFile>& files) {
    if (files.size() != raw.size()) return false;
    for (size_t i = 0; i < raw.size(); ++i)
        if (files[i].size != raw[i].member.size) return false;
    return true;
}

}  // namespace

bool archiveFamilySupported(ArchiveFamily family) {
    archive* a = archive_read_new();
    const bool supported = support(a, family);
    archive_read_free(a);
    return supported;
}

int archiveLibraryVersion() {
    return archive_version_number();
}

std::optional<ArchiveListing> readArchiveMembers(int folderFd, const std::string& name,
                                                 ArchiveFamily family) {
    const Utf8NamesOnThisThread utf8Names;
    UniqueFd fd(::openat(folderFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);

    archive* a = archive_read_new();
    std::vector<RawMember> raw;
    // A damaged or truncated archive keeps the members read before the damage.
    bool noArchive = !support(a, family) || archive_read_open_fd(a, fd.get(), 65536) != ARCHIVE_OK;
    bool rawFormat = false;
    while (!noArchive) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a, &entry);
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) break;
        RawMember m;
        m.headerPosition = archive_read_header_position(a);
        m.member.path = entryName(entry, namesConverted(a, family));
        m.member.size =
            archive_entry_size_is_set(entry) ? static_cast<uint64_t>(archive_entry_size(entry)) : 0;
        if (archive_entry_mtime_is_set(entry)) m.member.modified = archive_entry_mtime(entry);
        rawFormat = archive_format(a) == ARCHIVE_FORMAT_RAW;
        if (rawFormat && archive_filter_code(a, 0) == ARCHIVE_FILTER_NONE) {
            noArchive = true;  // any file reads as "raw": without compression it is no archive
            break;
        }
        m.formatName = archive_format_name(a) ? archive_format_name(a) : "";
        if (family == ArchiveFamily::Lha) {
            const char* format = archive_format_name(a);
            m.member.method = format && std::strncmp(format, "lha ", 4) == 0 ? format + 4 : "";
        } else if (family == ArchiveFamily::Cab) {
            m.member.method = parenthesised(archive_format_name(a));
        } else if (family == ArchiveFamily::Rar || family == ArchiveFamily::SevenZip) {
            m.member.method = archive_format_name(a) ? archive_format_name(a) : "";
        } else if (family == ArchiveFamily::Tar) {
            const char* filter = archive_filter_name(a, 0);
            m.member.method = filter && std::strcmp(filter, "none") != 0 ? filter : "tar";
        }
        raw.push_back(std::move(m));
    }
    archive_read_free(a);
    if (noArchive || raw.empty()) return std::nullopt;

    ArchiveListing listing;
    const std::vector<RarFileHeader> rarHeaders =
        family == ArchiveFamily::Rar ? readRarFileHeaders(fd.get()) : std::vector<RarFileHeader>();
    const std::vector<SevenZipFile> sevenZipFiles = family == ArchiveFamily::SevenZip
                                                        ? readSevenZipFiles(fd.get())
                                                        : std::vector<SevenZipFile>();
    uint64_t total = 0;
    for (const auto& m : raw) total += m.member.size;
    const int wholeRatio = ratioOf(static_cast<uint64_t>(st.st_size), total);

    if (family == ArchiveFamily::Zip) {
        // The library gives the members in the order of their local headers, which is the
        // order of the directory taken by header offset. The directory is used only when it
        // tells of the same members (same number, same sizes).
        const auto directory = readZipDirectory(fd.get());
        bool same = directory.size() == raw.size();
        auto d = directory.begin();
        for (size_t i = 0; same && i < raw.size(); ++i, ++d)
            same = d->second.size == raw[i].member.size;
        d = directory.begin();
        for (size_t i = 0; same && i < raw.size(); ++i, ++d) {
            ArchiveMember& m = raw[i].member;
            m.path = zipMemberName(d->second);
            m.method = zipMethodName(d->second.method);
            m.ratioPerMille =
                memberRatio(d->second.compressedSize, d->second.size, d->second.method == 0);
        }
        // Without a usable directory (a damaged file read from its local headers), each local
        // header still tells the method, and the packed size unless it follows the data.
        for (size_t i = 0; !same && i < raw.size(); ++i) {
            ArchiveMember& m = raw[i].member;
            unsigned char local[30];
            if (::pread(fd.get(), local, sizeof local, raw[i].headerPosition) == sizeof local &&
                le32(local) == 0x04034b50) {
                m.method = zipMethodName(static_cast<uint16_t>(le16(local + 8)));
                if (!(le16(local + 6) & 0x8))
                    m.ratioPerMille = memberRatio(le32(local + 18), m.size, le16(local + 8) == 0);
            } else {
                m.method = parenthesised(raw[i].formatName.c_str());
            }
        }
    } else if (family == ArchiveFamily::Lha) {
        for (auto& m : raw) {
            if (const auto packed = lhaPackedSize(fd.get(), m.headerPosition))
                m.member.ratioPerMille =
                    memberRatio(*packed, m.member.size,
                                m.member.method == "-lh0-" || m.member.method == "-lz4-");
        }
    } else if (family == ArchiveFamily::Tar && rawFormat) {
        // A lone compressed file: its member is the file without its ending; gzip keeps the
        // size (modulo 4 GiB) in its last four bytes.
        ArchiveMember& m = raw.front().member;
        const size_t slash = name.rfind('/');
        std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        const size_t dot = base.rfind('.');
        if (dot != std::string::npos && dot > 0) base.resize(dot);
        m.path = decodeUnmarkedName(base);
        unsigned char trailer[4];
        if (m.method == "gzip" && st.st_size >= 18 &&
            ::pread(fd.get(), trailer, 4, st.st_size - 4) == 4)
            m.size = le32(trailer);
        m.ratioPerMille = ratioOf(static_cast<uint64_t>(st.st_size), m.size);
    } else if (family == ArchiveFamily::SevenZip && sevenZipFilesFit(raw, sevenZipFiles)) {
        // Members compressed on their own show their own ratio; members of a solid block
        // share the archive's.
        for (size_t i = 0; i < raw.size(); ++i) {
            ArchiveMember& m = raw[i].member;
            const SevenZipFile& f = sevenZipFiles[i];
            if (m.size == 0)
                m.ratioPerMille = 0;
            else if (f.packedSize)
                m.ratioPerMille = memberRatio(*f.packedSize, m.size, f.stored);
            else
                m.ratioPerMille = f.stored ? 1000 : wholeRatio;
        }
    } else if (family == ArchiveFamily::Rar && rarHeadersFit(raw, rarHeaders)) {
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i].member.ratioPerMille =
                memberRatio(rarHeaders[i].packedSize, rarHeaders[i].size, rarHeaders[i].stored);
    } else {
        // Formats that compress members together (or not at all) have no size of their own per
        // member: a plain tar stores them whole, the others share the archive's ratio.
        const bool stored = (family == ArchiveFamily::Tar && raw.front().member.method == "tar") ||
                            (family == ArchiveFamily::Cab && raw.front().member.method == "NONE");
        for (auto& m : raw)
            m.member.ratioPerMille = m.member.size == 0 ? 0 : (stored ? 1000 : wholeRatio);
    }
    for (auto& m : raw) listing.members.push_back(std::move(m.member));
    return listing;
}

}  // namespace kartevo
