// Base64, addresses, the request text, error names and update.cfg.
#include <gtest/gtest.h>

#include "update/base64.h"
#include "update/error_name.h"
#include "update/http_client.h"
#include "update/http_url.h"
#include "update/update_config.h"

#include <cerrno>

namespace kartevo::update {
namespace {

// Each pair is an input and its expected encoding.
class Base64Test : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(Base64Test, Rfc4648Vectors) {
    EXPECT_EQ(base64Encode(GetParam().first), GetParam().second);
}

// Inputs of 0 to 6 bytes cover all three remainders mod 3: no padding, "=" and "==".
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Test,
                         ::testing::Values(std::pair{"", ""}, std::pair{"f", "Zg=="},
                                           std::pair{"fo", "Zm8="}, std::pair{"foo", "Zm9v"},
                                           std::pair{"foob", "Zm9vYg=="},
                                           std::pair{"fooba", "Zm9vYmE="},
                                           std::pair{"foobar", "Zm9vYmFy"}));

TEST(Base64, HighBytesAndBothExtraCharacters) {
    // 0xfb 0xff 0xbf split into six-bit groups 62, 63, 62, 63, the only two values that map to '+'
    // and '/'.
    EXPECT_EQ(base64Encode(std::string("\xfb\xff\xbf", 3)), "+/+/");
    // Two zero bytes are 16 bits, which give three characters and one '='. The explicit length
    // keeps the NULs in the input.
    EXPECT_EQ(base64Encode(std::string("\0\0", 2)), "AAA=");
}

// For invalid addresses, host, port and path are unused.
struct UrlCase {
    const char* url;
    bool valid;
    const char* host;
    int port;
    const char* path;
};

class HttpUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(HttpUrlTest, HostPortAndPath) {
    const auto& c = GetParam();
    const auto url = parseHttpUrl(c.url);
    ASSERT_EQ(url.has_value(), c.valid) << c.url;
    if (!url) return;
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
}

// The cases check that the default port is 80, that a missing path becomes "/", and that an IPv6
// host keeps its brackets. They also check that https is refused, as are an empty host, ports 0
// and 65536, a port containing a letter, and a space or a CR LF in the path. CR LF would otherwise
// put extra header lines into the request text.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpUrlTest,
    ::testing::Values(UrlCase{"http://example.org/dl/kartevo.udt", true, "example.org", 80,
                              "/dl/kartevo.udt"},
                      UrlCase{"http://example.org:8080/dl/", true, "example.org", 8080, "/dl/"},
                      UrlCase{"http://example.org", true, "example.org", 80, "/"},
                      UrlCase{"http://[::1]:81/x", true, "[::1]", 81, "/x"},
                      UrlCase{"https://example.org/", false, "", 0, ""},
                      UrlCase{"http://:80/", false, "", 0, ""},
                      UrlCase{"http://example.org:0/", false, "", 0, ""},
                      UrlCase{"http://example.org:65536/", false, "", 0, ""},
                      UrlCase{"http://example.org:8o/", false, "", 0, ""},
                      UrlCase{"http://example.org/a b", false, "", 0, ""},
                      UrlCase{"http://example.org/a\r\nX-Injected: 1", false, "", 0, ""}));

// Empty, "." and ".." last segments give no name. Percent escapes are left as they are.
TEST(HttpUrl, LocalNameStaysInTheFolder) {
    EXPECT_EQ(localNameForPath("/dl/kartevo.udt"), "kartevo.udt");
    EXPECT_EQ(localNameForPath("/x.udt/other"), "kartevo.udt");
    EXPECT_EQ(localNameForPath("/dl/_update"), "_update");
    EXPECT_EQ(localNameForPath("/dl/%2e%2e"), "%2e%2e");  // not decoded, so a plain name
    EXPECT_EQ(localNameForPath("/dl/"), std::nullopt);
    EXPECT_EQ(localNameForPath("/dl/.."), std::nullopt);
    EXPECT_EQ(localNameForPath("/."), std::nullopt);
}

// The request line carries the whole address with its port, while Host takes the host argument
// exactly as given. The header lines have a fixed order and end with a blank line.
TEST(RequestText, HostWithoutPortAndNoCredentials) {
    EXPECT_EQ(
        HttpClient::buildRequestText("http://example.org:8080/dl/kartevo.udt", "example.org", ""),
        "GET http://example.org:8080/dl/kartevo.udt HTTP/1.1\r\n"
        "User-Agent: Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like "
        "Gecko) Chrome/85.0.4183.83 Safari/537.36\r\n"
        "Host: example.org\r\n"
        "Accept-Language: en, mi\r\n\r\n");
    // Even the non-empty credentials "x" add no Authorization header.
    EXPECT_EQ(HttpClient::buildRequestText("http://h/", "h", "x").find("Authorization"),
              std::string::npos);
}

// 305 bytes of credentials encode to ceil(305 / 3) * 4 = 408 characters, and all of them must
// appear. The masked text swaps the encoded value for eight asterisks and keeps the following
// header intact.
TEST(RequestText, LongCredentialsAreSentWholeAndHiddenInTheTrace) {
    const std::string credentials = "user:" + std::string(300, 'p');
    const std::string request = HttpClient::buildRequestText("http://h/", "h", credentials);
    EXPECT_NE(request.find("\r\nAuthorization: Basic " + base64Encode(credentials) + "\r\n"),
              std::string::npos);
    const std::string shown = HttpClient::maskedRequestText(request);
    EXPECT_EQ(shown.find(base64Encode(credentials)), std::string::npos);
    EXPECT_NE(shown.find("Authorization: Basic ********\r\nAccept-Language"), std::string::npos);
}

TEST(errorName, NamesAndLinuxCounterparts) {
    EXPECT_EQ(errorName(0), "(scceeded)");
    EXPECT_EQ(errorName(10035), "WSAEWOULDBLOCK");
    EXPECT_EQ(errorName(10061), "WSAECONNREFUSED");
    EXPECT_EQ(errorName(10101), "WSAEDISCON");
    EXPECT_EQ(errorName(10072), "?????");
    EXPECT_EQ(errorName(-1), "?????");
    EXPECT_EQ(errorName(socketErrorCode(ECONNREFUSED)), "WSAECONNREFUSED");
    EXPECT_EQ(errorName(socketErrorCode(ECONNRESET)), "WSAECONNRESET");
    EXPECT_EQ(errorName(socketErrorCode(ETIMEDOUT)), "WSAETIMEDOUT");
    EXPECT_EQ(errorName(socketErrorCode(EDEADLK)), "?????");
}

// Empty text gives the built-in values: a folder address ending in '/', no publisher key and a
// timeout of 15 seconds.
TEST(UpdateConfig, BuiltInValuesAndSettings) {
    const UpdateConfig defaults = UpdateConfig::fromText("");
    EXPECT_EQ(defaults.downloadFolderUrl.back(), '/');
    EXPECT_FALSE(defaults.publisherKey.has_value());
    EXPECT_EQ(defaults.timeoutSeconds, 15);

    // 64 hex digits give the key bytes, so "aa" becomes the first byte 0xaa.
    const std::string key(64, 'a');
    const UpdateConfig set =
        UpdateConfig::fromText("# comment\r\nurl=http://127.0.0.1:8080/dl/\r\nkey=" + key +
                               "\r\ntimeout=2\r\nother=1\r\n");
    EXPECT_EQ(set.downloadFolderUrl, "http://127.0.0.1:8080/dl/");
    ASSERT_TRUE(set.publisherKey.has_value());
    EXPECT_EQ((*set.publisherKey)[0], 0xaa);
    EXPECT_EQ(set.timeoutSeconds, 2);

    // A key of 63 digits, or of 64 characters that are not hex, leaves no key at all.
    EXPECT_FALSE(UpdateConfig::fromText("key=" + std::string(63, 'a')).publisherKey.has_value());
    EXPECT_FALSE(UpdateConfig::fromText("key=" + std::string(64, 'g')).publisherKey.has_value());
    EXPECT_EQ(UpdateConfig::fromText("timeout=0").timeoutSeconds, 15);
    EXPECT_EQ(UpdateConfig::fromText("timeout=x").timeoutSeconds, 15);
    // The comment line and the unknown name other=1 add nothing to refused.
    EXPECT_TRUE(set.refused.empty());
}

// The three bytes EF BB BF are the UTF-8 byte order mark. Without removing them, the first name
// would not match url.
TEST(UpdateConfig, ByteOrderMarkIsNoPartOfTheFirstName) {
    const UpdateConfig config =
        UpdateConfig::fromText("\xEF\xBB\xBFurl=http://127.0.0.1:8080/dl/\r\ntimeout=2\r\n");
    EXPECT_EQ(config.downloadFolderUrl, "http://127.0.0.1:8080/dl/");
    EXPECT_EQ(config.timeoutSeconds, 2);
}

struct RefusedTimeoutCase {
    const char* text;
    const char* refusedLine;
};

class RefusedTimeout : public ::testing::TestWithParam<RefusedTimeoutCase> {};

// refused keeps the setting line exactly as written, without its line end. Spaces around '=' are
// still read as timeout, so "timeout = 3601" is refused for its value.
TEST_P(RefusedTimeout, KeepsTheBuiltInValueAndSaysSo) {
    const UpdateConfig config = UpdateConfig::fromText(GetParam().text);
    EXPECT_EQ(config.timeoutSeconds, 15);
    EXPECT_EQ(config.refused, (std::vector<std::string>{GetParam().refusedLine}));
}

INSTANTIATE_TEST_SUITE_P(Values, RefusedTimeout,
                         ::testing::Values(RefusedTimeoutCase{"timeout=0\n", "timeout=0"},
                                           RefusedTimeoutCase{"timeout = 3601\r\n",
                                                              "timeout = 3601"},
                                           RefusedTimeoutCase{"timeout=-1", "timeout=-1"},
                                           RefusedTimeoutCase{"timeout=", "timeout="}));

}  // namespace
}  // namespace kartevo::update
