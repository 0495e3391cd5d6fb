#include "show/pause.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/show/fake_show_window.h"

namespace vantoro::testing {
namespace {

TEST(PauseReleaseRule, ReleasesByModeAndTheKeysItQueries) {
    using VK = VirtualKey;
    struct Case {
        bool pauseKeyMode;
        int key;
        bool released;
        std::vector<VK> queries;
        bool waiting = true;  // a pause waits
    };
    const int escape = static_cast<int>(VK::Escape);
    const int left = static_cast<int>(VK::Left);
    const int pause = static_cast<int>(VK::Pause);
    const Case cases[] = {
        {false, escape, true, {}},
        {false, left, true, {}},
        {false, kSpaceKey, true, {}},
        {false, pause, true, {}},
        {true, escape, false, {VK::Escape}},
        {true, left, false, {VK::Escape, VK::Left}},
        {true, kSpaceKey, true, {VK::Escape, VK::Left}},
        {true, pause, true, {VK::Escape, VK::Left}},
        // The rest of a cycle that paused for the Pause key: its load and delay. The presses of
        // Escape and Left arrow are left for the show.
        {true, escape, true, {}, false},
        {true, left, true, {}, false},
        {true, kSpaceKey, true, {}, false},
    };
    for (const Case& c : cases) {
        FormState state;
        state.PauseKeyMode = c.pauseKeyMode;
        state.PauseActive = c.waiting;
        FakeKeys keys;
        keys.down(c.key);
        PauseReleaseRule(state, keys);
        EXPECT_EQ(!state.PauseActive, c.released)
            << "Pause key mode " << c.pauseKeyMode << ", key " << c.key;
        EXPECT_EQ(keys.queries, c.queries)
            << "Pause key mode " << c.pauseKeyMode << ", key " << c.key;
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
    EXPECT_FALSE(state.PauseActive);
    // Each wait returns after an event; a loop pumping without waiting would have pumped here.
    EXPECT_EQ(window.waits, 2);
    EXPECT_EQ(window.pumps, 0);
    // The pause queries no key; the key handler's rule needs none in a pause of mode 0.
    EXPECT_TRUE(window.keyboard.queries.empty());
}

TEST(InfinityPause, EndsWhenTheWindowIsAskedToClose) {
    FormState state;
    FakeShowWindow window(state);
    window.requestClose(5000);
    Infinity_Pause(window, state);
    EXPECT_EQ(window.now, 5000);
}

}  // namespace
}  // namespace vantoro::testing
