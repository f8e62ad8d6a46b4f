// The hand-over between the update check and the timer: each address is fetched once, and a
// wait never outlasts its limit, whether the timer never takes the address or the download
// never ends.
#include <gtest/gtest.h>

#include <thread>

#include "update/download_exchange.h"

namespace kartevo::update {
namespace {

using namespace std::chrono_literals;

TEST(DownloadExchange, AddressIsTakenOnceAndTheResultHandedBack) {
    DownloadExchange exchange;
    std::thread timer([&] {
        std::optional<std::string> url;
        while (!(url = exchange.takePendingUrl())) std::this_thread::sleep_for(1ms);
        EXPECT_FALSE(exchange.takePendingUrl().has_value());
        exchange.updateBusy(true, {});
        EXPECT_TRUE(exchange.busyCopy());
        DownloadResult result;
        result.ok = true;
        result.localName = *url;
        exchange.updateBusy(false, result);
    });
    const auto result = exchange.fetch("http://h/a", 5000ms);
    timer.join();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.localName, "http://h/a");
    EXPECT_FALSE(exchange.busyCopy());
}

TEST(DownloadExchange, AddressNobodyTakesIsWithdrawnAfterTheLimit) {
    DownloadExchange exchange;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(exchange.fetch("http://h/a", 50ms).ok);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2000ms);
    EXPECT_FALSE(exchange.takePendingUrl().has_value());  // not fetched later behind its back
}

TEST(DownloadExchange, DownloadThatNeverEndsIsClosedAndItsResultDropped) {
    DownloadExchange exchange;
    std::thread worker([&] { EXPECT_FALSE(exchange.fetch("http://h/a", 100ms).ok); });
    std::optional<std::string> url;
    while (!(url = exchange.takePendingUrl())) std::this_thread::sleep_for(1ms);
    exchange.updateBusy(true, {});
    worker.join();
    EXPECT_TRUE(exchange.takeCloseRequest());
    DownloadResult late;
    late.ok = true;
    exchange.updateBusy(false, late);
    EXPECT_FALSE(exchange.takeCloseRequest());
    // The next fetch starts afresh and does not receive the dropped result.
    std::thread timer([&] {
        std::optional<std::string> next;
        while (!(next = exchange.takePendingUrl())) std::this_thread::sleep_for(1ms);
        DownloadResult result;
        result.localName = *next;
        exchange.updateBusy(false, result);
    });
    const auto result = exchange.fetch("http://h/b", 5000ms);
    timer.join();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.localName, "http://h/b");
}

TEST(DownloadExchange, CancelEndsAWaitAtOnce) {
    DownloadExchange exchange;
    std::thread canceller([&] {
        std::this_thread::sleep_for(20ms);
        exchange.cancel();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(exchange.fetch("http://h/a", 60000ms).ok);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5000ms);
    canceller.join();
}

}  // namespace
}  // namespace kartevo::update
