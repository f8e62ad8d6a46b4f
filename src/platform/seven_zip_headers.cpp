/*
 * Reads the headers of a 7z archive to learn each file's unpacked size, packed size and whether it
 * is kept without compression. readSevenZipFiles checks the 32-byte start header and reads the
 * header it points to. While that header is encoded, its streams info is parsed and unpackHeader
 * unpacks it. The plain header is then walked with one Reader whose failure sticks,
 * readStreamsInfo and readFolder fill the StreamsInfo and Folder records, and the non-empty files
 * are matched to the unpacked streams in order.
 */
#include "platform/seven_zip_headers.h"

#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace kartevo {

namespace {

constexpr uint64_t kMaxHeader = uint64_t(64) << 20;  // larger headers are not read
// Every count read is held to this bound, so a damaged number cannot size a vector or a loop
// beyond 2^24 entries.
constexpr uint64_t kMaxCount = 1 << 24;

enum Id : uint8_t {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnpackSize = 0x0C,
    kNumUnpackStream = 0x0D,
    kEmptyStream = 0x0E,
    kEncodedHeader = 0x17,
};

struct Folder {
    std::vector<std::string> coderIds;
    std::vector<std::string> coderProperties;
    uint64_t inStreams = 0, outStreams = 0, packedStreams = 0;
    std::vector<uint64_t> boundOut;     // out streams bound to another coder's input
    std::vector<uint64_t> unpackSizes;  // one per out stream
    uint64_t unpackStreams = 1;
    bool crcGiven = false;
    // A folder's result is its first out stream that is not bound to another coder's input: with
    // two out streams of which one is bound, the other one's size is returned.
    uint64_t unpackSize() const {
        for (uint64_t i = 0; i < unpackSizes.size(); ++i) {
            bool bound = false;
            for (const uint64_t b : boundOut) bound = bound || b == i;
            if (!bound) return unpackSizes[i];
        }
        return 0;
    }
};

struct StreamsInfo {
    uint64_t packPosition = 0;
    std::vector<uint64_t> packSizes;
    std::vector<Folder> folders;
    std::vector<uint64_t> streamSizes;  // of the unpacked streams, in folder order
};

// Reading of the header's bytes; every read is checked, a failure sticks.
class Reader {
  public:
    // data_ is a reference, so the string must outlive the Reader.
    explicit Reader(const std::string& data) : data_(data) {}
    bool ok() const { return ok_; }
    uint8_t byte() {
        // Past the end the failure is recorded and 0 is returned, so callers can read on and check
        // ok() once.
        if (at_ >= data_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<uint8_t>(data_[at_++]);
    }
    // A 7z number: the leading one bits of the first byte count the bytes that follow.
    uint64_t number() {
        const uint8_t first = byte();
        uint8_t mask = 0x80;
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            // For example, 0x05 alone is 5; 0x81 followed by 0x23 gives 0x23 | (0x01 << 8) =
            // 0x123; a first byte of 0xFF is followed by all eight value bytes.
            if ((first & mask) == 0) return value | (uint64_t(first & (mask - 1)) << (8 * i));
            value |= uint64_t(byte()) << (8 * i);
            mask >>= 1;
        }
        return value;
    }
    uint64_t count() {
        const uint64_t n = number();
        if (n > kMaxCount) ok_ = false;
        // Returns 0 once the reader has failed, so any loop over the count ends at once.
        return ok_ ? n : 0;
    }
    std::string bytes(uint64_t n) {
        // The request is compared with the bytes left, and at_ never passes the size, so no sum
        // can overflow.
        if (n > data_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string out = data_.substr(at_, n);
        at_ += n;
        return out;
    }
    void skip(uint64_t n) { (void)bytes(n); }
    std::vector<bool> bits(uint64_t n) {
        std::vector<bool> out(n);
        uint8_t b = 0;
        // Bits are taken highest first, eight to a byte; reading stops on a failure and leaves the
        // rest false.
        for (uint64_t i = 0; i < n && ok_; ++i) {
            if (i % 8 == 0) b = byte();
            out[i] = (b & (0x80 >> (i % 8))) != 0;
        }
        return out;
    }
    // CRCs of n streams; which ones are given.
    std::vector<bool> digests(uint64_t n) {
        // A nonzero first byte means every CRC is given; otherwise a bit vector says which ones
        // are. Each given CRC is four bytes, which are skipped.
        std::vector<bool> defined = byte() != 0 ? std::vector<bool>(n, true) : bits(n);
        for (const bool d : defined) skip(d ? 4 : 0);
        return defined;
    }
    void fail() { ok_ = false; }

  private:
    const std::string& data_;
    size_t at_ = 0;
    bool ok_ = true;
};

void readFolder(Reader& r, Folder& f) {
    const uint64_t coders = r.count();
    for (uint64_t c = 0; c < coders && r.ok(); ++c) {
        // In the flags, the low four bits give the id's length, 0x10 marks explicit in and out
        // stream counts, and 0x20 marks a properties block.
        const uint8_t flags = r.byte();
        if (flags & 0x80) return r.fail();  // alternative methods: not used by any writer
        f.coderIds.push_back(r.bytes(flags & 0x0F));
        uint64_t in = 1, out = 1;
        if (flags & 0x10) {
            in = r.count();
            out = r.count();
        }
        f.inStreams += in;
        f.outStreams += out;
        f.coderProperties.push_back((flags & 0x20) ? r.bytes(r.count()) : std::string());
    }
    // Each of the out - 1 bind pairs uses up one in stream, so there must be at least out - 1 in
    // streams; those left over are packed streams.
    if (f.outStreams == 0 || f.inStreams + 1 < f.outStreams) return r.fail();
    for (uint64_t b = 0; b + 1 < f.outStreams && r.ok(); ++b) {
        (void)r.number();
        f.boundOut.push_back(r.number());
    }
    f.packedStreams = f.inStreams - (f.outStreams - 1);
    if (f.packedStreams > 1)
        for (uint64_t p = 0; p < f.packedStreams; ++p) (void)r.number();
}

void readStreamsInfo(Reader& r, StreamsInfo& info) {
    // PackInfo, UnpackInfo and SubStreamsInfo come in this order, each of them optional, and kEnd
    // must follow the last one.
    uint8_t id = r.byte();
    if (id == kPackInfo) {
        // Counted from the end of the 32-byte start header, as unpackHeader reads it.
        info.packPosition = r.number();
        const uint64_t streams = r.count();
        for (id = r.byte(); id != kEnd && r.ok(); id = r.byte()) {
            if (id == kSize)
                for (uint64_t i = 0; i < streams; ++i) info.packSizes.push_back(r.number());
            else if (id == kCrc)
                (void)r.digests(streams);
            else
                return r.fail();
        }
        id = r.byte();
    }
    if (id == kUnpackInfo) {
        if (r.byte() != kFolder) return r.fail();
        info.folders.resize(r.count());
        if (r.byte() != 0) return r.fail();  // folders kept elsewhere: not written by 7-Zip
        for (auto& f : info.folders) readFolder(r, f);
        if (r.byte() != kCodersUnpackSize) return r.fail();
        for (auto& f : info.folders)
            for (uint64_t o = 0; o < f.outStreams; ++o) f.unpackSizes.push_back(r.number());
        for (id = r.byte(); id != kEnd && r.ok(); id = r.byte()) {
            if (id != kCrc) return r.fail();
            const std::vector<bool> given = r.digests(info.folders.size());
            for (size_t i = 0; i < given.size(); ++i) info.folders[i].crcGiven = given[i];
        }
        id = r.byte();
    }
    if (id == kSubStreamsInfo) {
        id = r.byte();
        if (id == kNumUnpackStream) {
            for (auto& f : info.folders) f.unpackStreams = r.count();
            id = r.byte();
        }
        for (const auto& f : info.folders) {
            if (f.unpackStreams == 0) continue;
            uint64_t sum = 0;
            for (uint64_t s = 1; s < f.unpackStreams && id == kSize; ++s) {
                info.streamSizes.push_back(r.number());
                sum += info.streamSizes.back();
            }
            // Sizes are listed for all of a folder's streams but the last, which gets what
            // remains: a folder of 100 bytes whose first two streams are 30 and 50 bytes gives 20
            // for the third.
            info.streamSizes.push_back(f.unpackSize() - sum);
        }
        if (id == kSize) id = r.byte();
        for (; id != kEnd && r.ok(); id = r.byte()) {
            if (id != kCrc) return r.fail();
            uint64_t unknown = 0;  // streams whose CRC their folder does not give
            for (const auto& f : info.folders)
                unknown += f.unpackStreams == 1 && f.crcGiven ? 0 : f.unpackStreams;
            r.digests(unknown);
        }
        id = r.byte();
    } else {
        // Without a substreams section, each folder is one stream of its full unpacked size.
        for (const auto& f : info.folders) info.streamSizes.push_back(f.unpackSize());
    }
    if (id != kEnd) r.fail();
}

bool isCopy(const Folder& f) {
    return f.coderIds.size() == 1 && f.coderIds[0] == std::string(1, '\0');
}

// Unpacks the first folder of an encoded header: LZMA, LZMA2 or a plain copy.
bool unpackHeader(int fd, uint64_t fileSize, const StreamsInfo& info, std::string& header) {
    // Only a header packed as one folder with at least one pack stream is unpacked.
    if (info.folders.size() != 1 || info.packSizes.empty()) return false;
    const Folder& f = info.folders[0];
    const uint64_t packed = info.packSizes[0];
    // This size is checked below against packed * 8192 + 4096, so 1000 packed bytes allow at most
    // 8,196,096 bytes.
    const uint64_t size = f.unpackSize();
    // LZMA packs at most about 1:7000, so a larger size is a damaged or crafted header.
    if (f.coderIds.size() != 1 || packed > kMaxHeader || size > kMaxHeader ||
        size > packed * 8192 + 4096 || info.packPosition > fileSize ||
        packed > fileSize - std::min(fileSize, 32 + info.packPosition))
        return false;
    std::string input(packed, '\0');
    if (::pread(fd, input.data(), packed, static_cast<off_t>(32 + info.packPosition)) !=
        static_cast<ssize_t>(packed))
        return false;
    if (isCopy(f)) {
        header = input.substr(0, size);
        return true;
    }
    lzma_filter filters[2] = {{LZMA_VLI_UNKNOWN, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    const std::string& id = f.coderIds[0];
    // Only the two coder ids mapped here are decoded; any other method fails.
    if (id == std::string("\x03\x01\x01", 3))
        filters[0].id = LZMA_FILTER_LZMA1;
    else if (id == std::string("\x21", 1))
        filters[0].id = LZMA_FILTER_LZMA2;
    else
        return false;
    const std::string& props = f.coderProperties[0];
    // lzma_properties_decode allocates filters[0].options, which is freed once the decoder has
    // been set up.
    if (lzma_properties_decode(&filters[0], nullptr, reinterpret_cast<const uint8_t*>(props.data()),
                               props.size()) != LZMA_OK)
        return false;
    // The whole header fits in a dictionary of its size: a crafted larger one is not allocated.
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // For example, a dictionary of 64 MiB for a 3000-byte header becomes 3000 bytes, and it is
    // raised to LZMA_DICT_SIZE_MIN when it falls below that.
    options->dict_size = std::max<uint32_t>(
        LZMA_DICT_SIZE_MIN,
        static_cast<uint32_t>(std::min<uint64_t>(options->dict_size, std::max<uint64_t>(size, 1))));
    lzma_stream stream = LZMA_STREAM_INIT;
    const bool started = lzma_raw_decoder(&stream, filters) == LZMA_OK;
    free(filters[0].options);
    if (!started) return false;
    header.assign(size, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();
    stream.next_out = reinterpret_cast<uint8_t*>(header.data());
    stream.avail_out = header.size();
    // LZMA_FINISH is passed because all the input is at hand; the loop stops at the end of the
    // stream, on an error, or once the output is full.
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK && stream.avail_out > 0) ret = lzma_code(&stream, LZMA_FINISH);
    lzma_end(&stream);
    // Success only when all `size` bytes were filled; a stream that ends early or fails leaves
    // avail_out above zero.
    return stream.avail_out == 0;
}

}  // namespace

std::vector<SevenZipFile> readSevenZipFiles(int fd) {
    struct stat st {};
    unsigned char start[32];
    if (::fstat(fd, &st) != 0 || ::pread(fd, start, 32, 0) != 32 ||
        std::memcmp(start, "7z\xBC\xAF\x27\x1C", 6) != 0)
        return {};
    uint64_t offset = 0, size = 0;
    // Bytes 12 to 19 hold the next header's offset and bytes 20 to 27 its size, both
    // little-endian: the loop starts at the highest byte and shifts each lower one in.
    for (int i = 7; i >= 0; --i) {
        offset = (offset << 8) | start[12 + i];
        size = (size << 8) | start[20 + i];
    }
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    // The offset counts from the end of the 32-byte start header; an empty or over-large header
    // yields no files.
    if (size == 0 || size > kMaxHeader || offset > fileSize || size > fileSize - 32 - offset)
        return {};
    std::string header(size, '\0');
    if (::pread(fd, header.data(), size, static_cast<off_t>(32 + offset)) !=
        static_cast<ssize_t>(size))
        return {};
    // An encoded header is replaced by what it unpacks to, at most four times; a header still
    // encoded after that fails the kHeader test below.
    for (int nested = 0; nested < 4 && !header.empty() && header[0] == kEncodedHeader; ++nested) {
        Reader r(header);
        r.byte();
        StreamsInfo encoded;
        readStreamsInfo(r, encoded);
        std::string unpacked;
        if (!r.ok() || !unpackHeader(fd, fileSize, encoded, unpacked)) return {};
        header = std::move(unpacked);
    }

    Reader r(header);
    if (r.byte() != kHeader) return {};
    uint8_t id = r.byte();
    if (id == kArchiveProperties) {
        // Each archive property is a type, a size and that many bytes, and all of them are
        // skipped.
        for (uint8_t type = r.byte(); type != kEnd && r.ok(); type = r.byte()) r.skip(r.count());
        id = r.byte();
    }
    if (id == kAdditionalStreamsInfo) {
        StreamsInfo additional;
        readStreamsInfo(r, additional);
        id = r.byte();
    }
    StreamsInfo main;
    if (id == kMainStreamsInfo) {
        readStreamsInfo(r, main);
        id = r.byte();
    }
    std::vector<bool> empty;
    uint64_t files = 0;
    if (id == kFilesInfo) {
        files = r.count();
        empty.assign(files, false);
        // Each file property is a type and a length. Only the empty-stream bits are read, through
        // a Reader of their own over just those bytes, and every other property is skipped;
        // without that property no file counts as empty.
        for (uint64_t type = r.number(); type != kEnd && r.ok(); type = r.number()) {
            const uint64_t length = r.count();
            if (type == kEmptyStream) {
                const std::string bits = r.bytes(length);
                Reader b(bits);
                empty = b.bits(files);
            } else {
                r.skip(length);
            }
        }
    }
    if (!r.ok()) return {};

    // Non-empty files take the unpacked streams in order; a folder of one stream is the
    // file's own, and its packed streams are the file's packed size.
    std::vector<SevenZipFile> result(files);
    // For example, with folders of 2 and 1 streams and files A, B (empty), C and D, A and C take
    // folder 0's streams, B is passed by, and D moves on to folder 1.
    size_t folder = 0, inFolder = 0, stream = 0, packStream = 0;
    for (uint64_t i = 0; i < files; ++i) {
        if (empty[i]) continue;
        // Moving to the next folder adds the current folder's packed streams to packStream, so
        // packStream stays at the first pack size of the current folder; folders of zero streams
        // are passed over the same way.
        while (folder < main.folders.size() && inFolder >= main.folders[folder].unpackStreams) {
            packStream += main.folders[folder].packedStreams;
            ++folder;
            inFolder = 0;
        }
        if (folder >= main.folders.size() || stream >= main.streamSizes.size()) return {};
        const Folder& f = main.folders[folder];
        result[i].size = main.streamSizes[stream++];
        result[i].stored = isCopy(f);
        // Files in a solid folder share its packed data, so their packedSize is left as
        // constructed.
        if (f.unpackStreams == 1 && packStream + f.packedStreams <= main.packSizes.size()) {
            uint64_t packed = 0;
            for (uint64_t p = 0; p < f.packedStreams; ++p) packed += main.packSizes[packStream + p];
            result[i].packedSize = packed;
        }
        ++inFolder;
    }
    return result;
}

}  // namespace kartevo
