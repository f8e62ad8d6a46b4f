/*
 * Tests the MD5 class against known digests and its misuse messages, digestOfEntry against md5sum
 * on real files and special entries, and the digest column of collection runs with one or several
 * digest threads. The class is fed with update, closed with finalize and only then read through
 * hexDigest or hex_digest. Calls out of that order print a line to standard error and leave the
 * digest as it was. Digests from a run are checked per entry against digests computed here from
 * the same content, so the order in which threads finish does not matter.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>

#include "collect/file_digest.h"
#include "collect/md5.h"
#include "support/harness.h"

namespace kartevo {
namespace {

// One RFC 1321 test vector: the input and its expected lowercase hex digest.
struct Rfc1321Case {
    std::string input;
    const char* digest;
};

class Rfc1321Suite : public ::testing::TestWithParam<Rfc1321Case> {};

TEST_P(Rfc1321Suite, WholeAndInPieces) {
    const std::string& input = GetParam().input;
    MD5 whole;
    whole.update(input.data(), input.size());
    whole.finalize();
    EXPECT_EQ(whole.hexDigest(), GetParam().digest);
    // Pieces of 1, 3, 63, 64 and 65 bytes make the 64-byte MD5 block boundary fall inside an
    // update, at its end, and just past it. None of these may change the digest. The last piece is
    // shorter when the input does not divide evenly.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u}) {
        MD5 parts;
        for (size_t at = 0; at < input.size(); at += piece)
            parts.update(input.data() + at, std::min(piece, input.size() - at));
        parts.finalize();
        EXPECT_EQ(parts.hexDigest(), GetParam().digest) << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    TestSuite, Rfc1321Suite,
    ::testing::Values(
        Rfc1321Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
        Rfc1321Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
        Rfc1321Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
        Rfc1321Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        Rfc1321Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        Rfc1321Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                    "d174ab98d277d9f5a5611c2c9f419d9f"},
        Rfc1321Case{
            "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"}));

// Reading before finalize writes an empty string into the buffer. A second finalize and an update
// after finalize are refused, each with its own line, and the digest stays that of empty input.
TEST(MD5, MisuseIsReportedOnStandardError) {
    MD5 digest;
    char buffer[33] = "x";
    ::testing::internal::CaptureStderr();
    digest.hex_digest(buffer);
    digest.finalize();
    digest.finalize();
    digest.update("a", 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(err,
              "MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n"
              "MD5::finalize:  Already finalized this digest!\n"
              "MD5::update:  Can't update a finalized digest!\n");
    EXPECT_EQ(digest.hexDigest(), "d41d8cd98f00b204e9800998ecf8427e");
}

// Digests of real files, against md5sum.
class FileDigestTest : public ::testing::Test {
  protected:
    // md5sum prints the 32 hex digits first, so the rest of its output line is dropped.
    std::string md5sum(const std::string& path) {
        const auto r = test::runProgram("/usr/bin/md5sum", {path});
        return r.out.substr(0, 32);
    }
    // Runs digestOfEntry as a collection would: the context is built from the harness and the temp
    // folder is opened as the entry's folder. The last argument is the text passed as the shown
    // name.
    std::string digestOf(const std::string& name, EntryKind kind = EntryKind::File) {
        CollectServices services{h.fs, h.volumes, h.ui, nullptr};
        CollectContext context(h.job, h.settings(), h.page, services, RunStart::CommandLine);
        UniqueFd folder = h.fs.openFolder(FileSystem::kCurrentFolder, t.path(), true);
        return test::toUtf8(digestOfEntry(context, folder.get(), name, kind, u"shown"));
    }

    test::TempFolder t;
    test::Harness h;
};

TEST_F(FileDigestTest, EmptyExactBlockAndLargerFilesAgreeWithMd5sum) {
    t.file("empty");
    // Uses one 262144-byte block, and two such blocks plus a 4-byte tail, so the reader meets a
    // file ending exactly on a full block and one ending on a short read.
    std::string block(262144, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 + i / 251);
    t.file("block", block);
    t.file("blocks", block + block + "tail");
    for (const char* name : {"empty", "block", "blocks"})
        EXPECT_EQ(digestOf(name), md5sum(t / name)) << name;
    // No progress text is left behind once the digests are done.
    EXPECT_TRUE(h.job.digestProgressText.empty());
}

TEST_F(FileDigestTest, FileLargerThanFourGigabytes) {
    // A sparse file 1000 bytes past 4 GiB pushes offsets and the byte count beyond 32 bits without
    // writing 4 GiB to disk.
    const std::string path = t.sparseFile("big", (off_t(4) << 30) + 1000);
    EXPECT_EQ(digestOf("big"), md5sum(path));
}

TEST_F(FileDigestTest, EntriesWithoutReadableContent) {
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("target text", (t / "link").c_str()), 0);
    // A special file and a missing file give fixed marker texts instead of a digest. A symbolic
    // link is digested by its link text, not by what it points to.
    EXPECT_EQ(digestOf("fifo", EntryKind::Special), "(特殊ファイル)");
    EXPECT_EQ(digestOf("gone"), "(読み取り不可)");
    MD5 linkText;
    linkText.update("target text", 11);
    linkText.finalize();
    EXPECT_EQ(digestOf("link", EntryKind::Symlink), linkText.hexDigest());
}

TEST_F(FileDigestTest, CancelledRunTakesNoBlockIn) {
    t.file("data", std::string(1000, 'x'));
    // With the run already cancelled, no data is read, so the result is the digest of empty input.
    h.job.cancelled = 1;
    EXPECT_EQ(digestOf("data"), "d41d8cd98f00b204e9800998ecf8427e");
}

// Without computeMd5 the column stays empty. With it, a file found by walking d and the same file
// named directly both get the digest of "abc".
TEST(DigestColumn, ListedFilesCarryTheirDigestsOnlyWhenAsked) {
    test::TempFolder t;
    t.file("d/a.txt", "abc");
    test::Harness h;
    h.collect({t / "d"});
    EXPECT_TRUE(h.job.entries[0].md5.empty());
    h.settings().computeMd5 = 1;
    h.collect({t / "d", t / "d/a.txt"});
    EXPECT_EQ(test::toUtf8(h.job.entries[0].md5), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(test::toUtf8(h.job.entries[1].md5), "900150983cd24fb0d6963f7d28e17f72");
}

// Hex digest of a whole string in one update, used as the expected value for a file's content.
std::string md5Of(const std::string& content) {
    MD5 digest;
    digest.update(content.data(), content.size());
    digest.finalize();
    return digest.hexDigest();
}

// The digests of a walked tree with 1 (read in the walk itself) or more digest threads: each
// entry carries its own file's digest, in the order of the list, whatever thread read it.
class DigestThreads : public ::testing::TestWithParam<int> {};

TEST_P(DigestThreads, EveryEntryCarriesItsOwnFilesDigest) {
    test::TempFolder t;
    std::map<std::string, std::string> expected;
    for (int folder = 0; folder < 3; ++folder) {
        for (int i = 0; i < 40; ++i) {
            // Empty, small and several-block files, so that batches mix sizes.
            const size_t size = i % 10 == 0 ? 0 : (i % 13 == 0 ? 600000 + i : 100 * i + folder);
            std::string content(size, '\0');
            for (size_t k = 0; k < size; ++k) content[k] = static_cast<char>(k * 31 + i + folder);
            // Names carry the folder number, so all 120 are distinct and can key the expected map
            // across folders.
            const std::string name = "f" + std::to_string(folder) + "_" + std::to_string(i);
            t.file("tree/d" + std::to_string(folder) + "/" + name, content);
            expected[name] = md5Of(content);
        }
    }
    ASSERT_EQ(::mkfifo((t / "tree/d0/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("link text", (t / "tree/d1/link").c_str()), 0);
    expected["fifo"] = "(特殊ファイル)";
    expected["link"] = md5Of("link text");

    test::Harness h;
    h.settings().computeMd5 = 1;
    h.settings().sortKey = 1;  // by size: the sort moves entries after their digests are queued
    h.job.digestThreads = GetParam();
    h.collect({t / "tree"});
    ASSERT_EQ(h.job.entries.size(), expected.size());
    for (const ListEntry& e : h.job.entries)
        EXPECT_EQ(test::toUtf8(e.md5), expected[test::toUtf8(e.name)]) << test::toUtf8(e.name);
    // Once the run ends, the job's digests pointer is null again and no progress text remains.
    EXPECT_EQ(h.job.digests, nullptr);
    EXPECT_TRUE(h.job.digestProgressText.empty());
    // Every progress text shown during the run must name MD5, a percentage with two decimals and
    // one of the f<folder>_<index> files.
    const std::regex shown(R"(MD5 \d+\.\d\d% f\d_\d+)");
    for (const auto& text : h.ui.digestTexts) EXPECT_TRUE(std::regex_match(text, shown)) << text;
}

INSTANTIATE_TEST_SUITE_P(Threads, DigestThreads, ::testing::Values(1, 2, 3));

TEST(DigestThreadsCancel, AStoppedRunEndsWithoutWaitingForTheRest) {
    test::TempFolder t;
    // 300 files of 300000 bytes give the two digest threads enough work that some is still pending
    // when the storing pass cancels the run.
    for (int i = 0; i < 300; ++i) t.file("tree/f" + std::to_string(i), std::string(300000, 'x'));
    test::Harness h;
    h.settings().computeMd5 = 1;
    h.job.digestThreads = 2;
    h.ui.cancelInStoringPass = true;
    h.collect({t / "tree"});
    EXPECT_TRUE(h.job.cancelled);
    EXPECT_EQ(h.job.digests, nullptr);
    // What was digested before the stop is right; the rest is left out.
    const std::string whole = md5Of(std::string(300000, 'x'));
    for (const ListEntry& e : h.job.entries) {
        // Only entries with a full 32-digit digest are checked, and each must equal the whole
        // file's digest, so no entry may carry the digest of part of a file.
        if (e.md5.size() == 32) {
            EXPECT_EQ(test::toUtf8(e.md5), whole);
        }
    }
}

}  // namespace
}  // namespace kartevo
