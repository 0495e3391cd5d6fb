#include "show/pause.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/show/fake_show_window.h"

namespace vantoro::show_test {
namespace {

TEST(PauseReleaseRule, ReleasesByModeAndTheKeysItQueries) {
    using VK = VirtualKey;
    struct Case {
        uint8_t mode;
        int key;
        bool released;
        std::vector<VK> queries;
    };
    const int escape = static_cast<int>(VK::Escape);
    const int left = static_cast<int>(VK::Left);
    const int pause = static_cast<int>(VK::Pause);
    const Case cases[] = {
        {0, escape, true, {}},
        {0, left, true, {}},
        {0, kSpaceKey, true, {}},
        {0, pause, true, {}},
        {1, escape, false, {VK::Escape}},
        {1, left, false, {VK::Escape, VK::Left}},
        {1, kSpaceKey, true, {VK::Escape, VK::Left}},
        {1, pause, true, {VK::Escape, VK::Left}},
    };
    for (const Case& c : cases) {
        FormState state;
        state.PauseKeyMode = c.mode;
        state.PauseActive = 1;
        FakeKeys keys;
        keys.down(c.key);
        PauseReleaseRule(state, keys);
        EXPECT_EQ(state.PauseActive == 0, c.released)
            << "mode " << int(c.mode) << ", key " << c.key;
        EXPECT_EQ(keys.queries, c.queries) << "mode " << int(c.mode) << ", key " << c.key;
    }
}

TEST(InfinityPause, SleepsInTheEventWaitUntilAKeyDownReleasesIt) {
    FormState state;
    FakeShowWindow window(state);
    bool mouseHandled = false;
    window.at(100, [&] { mouseHandled = true; });  // mouse input does not end a pause
    window.keyPress(600'000, kSpaceKey);
    Infinity_Pause(window, state);
    EXPECT_TRUE(mouseHandled);
    EXPECT_EQ(window.now, 600'000);
    EXPECT_EQ(state.PauseActive, 0);
    // Each wait returns after an event; a loop pumping without waiting would have pumped here.
    EXPECT_EQ(window.waits, 2);
    EXPECT_EQ(window.pumps, 0);
    EXPECT_EQ(window.keyboard.queries.size(), 1u);  // only the key handler's Escape query
}

TEST(InfinityPause, EndsWhenTheWindowIsAskedToClose) {
    FormState state;
    FakeShowWindow window(state);
    window.requestClose(5000);
    Infinity_Pause(window, state);
    EXPECT_EQ(window.now, 5000);
}

}  // namespace
}  // namespace vantoro::show_test
