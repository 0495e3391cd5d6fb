#include "show/random_pick.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/show/fake_show_window.h"

namespace vantoro {
namespace {

struct PickCase {
    uint64_t counter;
    int count;
    int position;
};

// Positions worked out by hand from state = seed * 134775813 + 1 (mod 2^32) and state * count /
// 2^32.
TEST(RandomPick, FollowsTheGeneratorOnKnownSeeds) {
    const PickCase cases[] = {
        {0, 100, 0},                 // state 1
        {1, 100, 3},                 // state 134775814
        {0xFFFFFFFFu, 100, 96},      // state 4160191484
        {0xFFFFFFFFu, 1, 0},         // a single entry is always the one
        {0x80000000u, 3, 1},         // state 2147483649
        {0xDEADBEEFu, 7, 2},         // state 1599076012
        {123456789, 100000, 54372},  // state 2335298922
        {0xFFFFFFFFu, 2147483647, 2080095741},
        // Only the counter's low 32 bits seed the generator.
        {0x123400000001ull, 100, 3},
        {0xFFFFFFFF00000000ull, 100, 0},
    };
    for (const PickCase& c : cases) {
        EXPECT_EQ(randomPick(c.counter, c.count), c.position)
            << "counter " << c.counter << ", count " << c.count;
    }
}

TEST(RandomPick, StaysWithinTheList) {
    const int counts[] = {1, 2, 3, 1000, 100000, 2147483647};
    for (int count : counts) {
        for (uint64_t counter = 0xFFFFFF00u; counter <= 0x1000000FFull; counter += 7) {
            const int position = randomPick(counter, count);
            ASSERT_GE(position, 0) << counter;
            ASSERT_LT(position, count) << counter;
        }
    }
}

// The show's tests script its picks as positions, through the seed that makes each.
TEST(RandomPick, EveryScriptedPositionComesBackFromItsSeed) {
    for (int count : {1, 2, 3, 5, 7, 1000, 100000, 2147483647}) {
        for (int position : {0, 1, 2, count / 3, count / 2, count - 2, count - 1}) {
            if (position < 0 || position >= count) continue;
            EXPECT_EQ(randomPick(testing::seedPicking(position, count), count), position)
                << "position " << position << " of " << count;
        }
    }
}

}  // namespace
}  // namespace vantoro
