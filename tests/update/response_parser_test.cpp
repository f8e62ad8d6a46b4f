// The response parser, fed each response whole and in parts of many sizes.
#include <gtest/gtest.h>

#include "update/response_parser.h"

namespace kartevo::update {
namespace {

// textRequest is passed to the parser's constructor. closeAtEnd makes the test call finishAtClose
// after the last part. body is compared only when succeeds is true.
struct ResponseCase {
    const char* name;
    std::string response;
    bool textRequest;
    bool closeAtEnd;  // the server closes after the bytes
    bool succeeds;
    std::string body;  // what goes to the file
};

// Built with an explicit length of 7, because the embedded NUL would otherwise end the string
// after four characters.
const std::string kBinary("a\r\nb\0c\n", 7);

std::vector<ResponseCase> cases() {
    // Every failing case sets closeAtEnd, so the parser also learns that the connection ended. In
    // Chunked, the sizes 3 and hex A = 10 give the 13 body bytes abc0123456789, and the trailer
    // line is dropped. 99999999999999999999 exceeds the int64 range, and 5000000 exceeds the 1 <<
    // 20 = 1048576 limit given to the parser.
    return {
        {"LengthBinary", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n" + kBinary, false, false,
         true, kBinary},
        {"LengthAnyCase", "HTTP/1.0 200 OK\r\ncontent-length:7\r\n\r\n" + kBinary, false, false,
         true, kBinary},
        {"BytesAfterTheLengthIgnored",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcHTTP/1.1 200 OK\r\n", false, false, true,
         "abc"},
        // Text is stored as received too: its line ends are the publisher's.
        {"HtmlAsReceived",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\na\r\nb\nc\r\r\n",
         false, false, true, "a\r\nb\nc\r\r\n"},
        {"TxtRequestAsReceived", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nx\ny\r\r", true,
         false, true, "x\ny\r\r"},
        {"Chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
         "chunked\r\n\r\n3\r\nabc\r\nA;ext=1\r\n0123456789\r\n0\r\n"
         "Trailer: x\r\n\r\n",
         false, false, true, "abc0123456789"},
        {"NoLengthEndsAtClose", "HTTP/1.0 200 OK\r\n\r\nuntil close", false, true, true,
         "until close"},
        {"EmptyBody", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, false, true, ""},
        {"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false, true,
         false, ""},
        {"ServerError", "HTTP/1.1 500 Oops\r\n\r\nerror page", false, true, false, ""},
        {"NegativeLength", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc", false, true, false,
         ""},
        {"HugeLength", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc", false,
         true, false, ""},
        {"LengthOverTheLimit", "HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\nabc", false, true,
         false, ""},
        {"ConflictingLengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", false, true,
         false, ""},
        {"ShortBody", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", false, true, false, ""},
        {"Garbage", std::string("\x00\xff\x13garbage\r\n\r\nmore", 18), false, true, false, ""},
        {"NoHeaderEnd", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", false, true, false, ""},
        {"BadChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
         false, true, false, ""},
        {"TruncatedChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nab", false,
         true, false, ""},
    };
}

// Each response case is paired with each part size.
class ResponseParserTest : public ::testing::TestWithParam<std::tuple<ResponseCase, size_t>> {};

TEST_P(ResponseParserTest, SameResultForEveryPartSize) {
    const auto& [c, partSize] = GetParam();
    ResponseParser parser(c.textRequest, 1 << 20);
    std::string body;
    // Feeding stops as soon as the parser reports finished. The extra status line in
    // BytesAfterTheLengthIgnored is therefore either never fed or arrives inside the last part and
    // must not reach the body.
    for (size_t pos = 0; pos < c.response.size() && !parser.finished(); pos += partSize) {
        parser.feed(std::string_view(c.response).substr(pos, partSize), body);
    }
    if (c.closeAtEnd) parser.finishAtClose();
    EXPECT_EQ(parser.succeeded(), c.succeeds) << parser.failure();
    // Only successful cases must be finished here; a failed parser may or may not report finished.
    EXPECT_TRUE(parser.finished() || !c.succeeds);
    if (c.succeeds) {
        EXPECT_EQ(body, c.body);
    }
}

// Part size 1 splits every CR LF pair and header name. 100000 hands over each response in a single
// call.
INSTANTIATE_TEST_SUITE_P(Parts, ResponseParserTest,
                         ::testing::Combine(::testing::ValuesIn(cases()),
                                            ::testing::Values(1, 2, 3, 7, 64, 100000)),
                         [](const auto& testInfo) {
                             return std::string(std::get<0>(testInfo.param).name) + "_" +
                                    std::to_string(std::get<1>(testInfo.param));
                         });

// The header is split after 5 bytes. Its remainder arrives together with 6 body bytes that look
// like the start of a status line; these must go to the body rather than begin a second header.
TEST(ResponseParser, HeaderIsRemovedOnceAndCountsAreKept) {
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n";
    ResponseParser parser(false, 1 << 20);
    std::string body;
    parser.feed(header.substr(0, 5), body);
    EXPECT_FALSE(parser.headerComplete());
    parser.feed(header.substr(5) + "HTTP/1", body);  // a body that looks like a header
    ASSERT_TRUE(parser.headerComplete());
    // 17 bytes of status line + 19 bytes of Content-Length line + 2 bytes of blank line = 38.
    // headerText leaves out the final CR LF pairs.
    EXPECT_EQ(parser.headerLength(), static_cast<int64_t>(header.size()));
    EXPECT_EQ(parser.contentLength(), 8);
    EXPECT_EQ(parser.status(), 200);
    EXPECT_EQ(parser.headerText(), "HTTP/1.1 200 OK\r\nContent-Length: 8");
    EXPECT_FALSE(parser.finished());
    // Only 2 of these 4 bytes complete the 8 announced (6 + 2). The last CR LF is not stored.
    parser.feed("\r\n\r\n", body);
    EXPECT_TRUE(parser.succeeded());
    EXPECT_EQ(body, "HTTP/1\r\n");
}

// Each filler line is 10 + 1000 + 2 = 1012 bytes. Up to 100 of them, about 100 KB, must make the
// parser fail before any header end arrives.
TEST(ResponseParser, EndlessHeaderIsRefused) {
    ResponseParser parser(false, 1 << 20);
    std::string body;
    const std::string line = "X-Filler: " + std::string(1000, 'x') + "\r\n";
    parser.feed("HTTP/1.1 200 OK\r\n", body);
    for (int i = 0; i < 100 && !parser.finished(); ++i) parser.feed(line, body);
    EXPECT_EQ(parser.state(), ResponseParser::State::Failed);
}

// With a limit of 1000 and no Content-Length, 20 parts of 100 bytes would reach 2000. The parser
// must fail and must never have appended more than 1000 bytes.
TEST(ResponseParser, BodyWithoutLengthStopsAtTheLimit) {
    ResponseParser parser(false, 1000);
    std::string body;
    parser.feed("HTTP/1.0 200 OK\r\n\r\n", body);
    for (int i = 0; i < 20 && !parser.finished(); ++i) parser.feed(std::string(100, 'x'), body);
    EXPECT_EQ(parser.state(), ResponseParser::State::Failed);
    EXPECT_LE(body.size(), 1000u);
}

}  // namespace
}  // namespace kartevo::update
