/*
 * Runs WaitDelay on a scripted window whose virtual clock advances by the length of each sleep, so
 * that delays of up to a day are measured exactly without real waiting. runDelay turns both a
 * finished wait and a conversion error into an Outcome that the tables can compare. For waits cut
 * short, the events are scheduled before WaitDelay is called, because the pumps inside it handle
 * them. Each case has its own state and window, so clock and call counts begin at zero.
 */
#include "show/delay.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/errors.h"
#include "tests/show/fake_show_window.h"

namespace vantoro::testing {
namespace {

// Expected for a negative delay and for one of a day or more, given in milliseconds or in seconds.
constexpr char kTimeEncode[] = "Invalid argument to time encode";

// How long WaitDelay held the window, or the error it threw.
struct Outcome {
    std::optional<int64_t> elapsed;
    std::string error;
};

// Takes a function instead of a number so that the delay is computed inside the try: an error
// thrown by the conversion from seconds is recorded just as one thrown by WaitDelay.
Outcome runDelay(FakeShowWindow& window, const std::function<int32_t()>& delayMs) {
    const int64_t start = window.now;
    try {
        WaitDelay(window, delayMs());
    } catch (const EConvertError& error) {
        return {std::nullopt, error.what()};
    }
    return {window.now - start, ""};
}

// The wait lasts whole passes of 50 ms: 1000 ms end with the sleep of the pass at 950, while 1001
// ms need the pass at 1000 as well and end at 1050.
TEST(WaitDelay, HoldsUntilTheEndMomentAndRejectsDelaysOutsideOneDay) {
    struct Case {
        int32_t ms;
        std::optional<int64_t> elapsed;  // none: fails without waiting
    };
    const Case cases[] = {
        {0, 50},  // every delay makes one pass, sleep included
        {1, 50},
        {1000, 1000},
        {1001, 1050},
        {86'399'999, 86'400'000},
        {86'400'000, std::nullopt},
        {-1000, std::nullopt},
        {-1, std::nullopt},
        {INT32_MAX, std::nullopt},
        {INT32_MIN, std::nullopt},
    };
    for (const Case& c : cases) {
        FormState state;
        FakeShowWindow window(state);
        const Outcome outcome = runDelay(window, [&] { return c.ms; });
        EXPECT_EQ(outcome.elapsed, c.elapsed) << c.ms << " ms";
        if (!c.elapsed) {
            EXPECT_EQ(outcome.error, kTimeEncode) << c.ms << " ms";
            // Neither count ever falls, so a sum of 0 means that the delay was rejected before its
            // first pass.
            EXPECT_EQ(window.pumps + window.sleeps, 0) << c.ms << " ms";
        }
    }
}

TEST(WaitDelay, ZeroMakesOnePassOfPumpLeftEscapeAndSleep) {
    FormState state;
    FakeShowWindow window(state);
    WaitDelay(window, 0);
    EXPECT_EQ(window.pumps, 1);
    EXPECT_EQ(window.sleeps, 1);
    EXPECT_EQ(window.keyboard.queries,
              (std::vector<VirtualKey>{VirtualKey::Left, VirtualKey::Escape}));
}

// The delay box holds seconds; the product with 1000 must not wrap round into an accepted delay
// (4294968 s would wrap to 704 ms).
TEST(WaitDelay, SecondsOfTheDelayBoxFailLikeAnyOutOfRangeDelay) {
    struct Case {
        int32_t seconds;
        std::optional<int64_t> elapsed;
    };
    const Case cases[] = {
        {0, 50},
        {2, 2000},
        {86399, 86'399'000},
        {86400, std::nullopt},
        {-1, std::nullopt},
        {2147483, std::nullopt},  // fits 32 bits as ms, but longer than a day
        {2147484, std::nullopt},  // does not fit 32 bits
        {4294968, std::nullopt},
        {-2147484, std::nullopt},
        {INT32_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        FormState state;
        FakeShowWindow window(state);
        // The case holds whether the conversion or WaitDelay throws, as long as the window was not
        // touched before.
        const Outcome outcome = runDelay(window, [&] { return delayMsFromSeconds(c.seconds); });
        EXPECT_EQ(outcome.elapsed, c.elapsed) << c.seconds << " s";
        if (!c.elapsed) {
            EXPECT_EQ(outcome.error, kTimeEncode) << c.seconds << " s";
            EXPECT_EQ(window.pumps + window.sleeps, 0) << c.seconds << " s";
        }
    }
}

// Passes start at 0, 50, 100, 150...; an event at 120 is handled by the pump of the pass at 150.
TEST(WaitDelay, EndsEarlyOnLeftArrowEscapeAClockChangeOrAClose) {
    struct Case {
        const char* what;
        std::function<void(FakeShowWindow&)> script;
        int64_t elapsed;
        // None: the last query is not checked.
        std::optional<VirtualKey> lastQuery;
        std::optional<VirtualKey> endedBy;  // what the delay tells its caller
    };
    // A key or a close request ends the wait within the pass at 150. A clock change shows after
    // that pass's sleep, so the hour forward ends it at 200; the minute back adds 60'000 ms to the
    // 10'000.
    const Case cases[] = {
        {"Left arrow held", [](FakeShowWindow& w) { w.keyPress(120, VirtualKey::Left, 500); }, 150,
         VirtualKey::Left, VirtualKey::Left},  // Escape is not queried once Left was reported
        {"Left arrow tapped", [](FakeShowWindow& w) { w.keyPress(120, VirtualKey::Left); }, 150,
         VirtualKey::Left, VirtualKey::Left},
        {"Escape held", [](FakeShowWindow& w) { w.keyPress(120, VirtualKey::Escape, 500); }, 150,
         VirtualKey::Escape, VirtualKey::Escape},
        {"Escape tapped", [](FakeShowWindow& w) { w.keyPress(120, VirtualKey::Escape, 20); }, 150,
         VirtualKey::Escape, VirtualKey::Escape},
        {"Escape and Left arrow tapped",
         [](FakeShowWindow& w) {
             // Both keys are up by 140, but their marks last until queried; the pass at 150 asks
             // for Left first and ends there.
             w.keyPress(110, VirtualKey::Escape, 20);
             w.keyPress(120, VirtualKey::Left, 20);
         },
         150, VirtualKey::Left, VirtualKey::Left},
        {"clock set an hour forward",
         [](FakeShowWindow& w) { w.at(120, [&w] { w.clockOffset += 3'600'000; }); }, 200,
         std::nullopt, std::nullopt},
        {"clock set a minute back",
         [](FakeShowWindow& w) { w.at(120, [&w] { w.clockOffset -= 60'000; }); }, 70'000,
         std::nullopt, std::nullopt},
        {"close request", [](FakeShowWindow& w) { w.requestClose(120); }, 150, std::nullopt,
         std::nullopt},
        {"Pause pressed", [](FakeShowWindow& w) { w.keyPress(120, VirtualKey::Pause); }, 10'000,
         std::nullopt, std::nullopt},
        {"space held", [](FakeShowWindow& w) { w.keyPress(120, kSpaceKey, 500); }, 10'000,
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        FormState state;
        FakeShowWindow window(state);
        c.script(window);
        const std::optional<VirtualKey> endedBy = WaitDelay(window, 10'000);
        EXPECT_EQ(window.now, c.elapsed) << c.what;
        EXPECT_EQ(endedBy, c.endedBy) << c.what;
        if (c.lastQuery) {
            // back() on an empty vector is undefined, so the test stops here instead.
            ASSERT_FALSE(window.keyboard.queries.empty()) << c.what;
            EXPECT_EQ(window.keyboard.queries.back(), *c.lastQuery) << c.what;
        }
    }
}

}  // namespace
}  // namespace vantoro::testing
