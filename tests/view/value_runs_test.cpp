// A sequence held as runs reads, slices, turns round and compares as the plain sequence does.

#include "view/core/value_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vantoro {
namespace {

std::vector<int16_t> valuesOf(const ValueRuns& runs) {
    std::vector<int16_t> values(static_cast<size_t>(runs.size()));
    runs.expandInto(values.data());
    return values;
}

TEST(ValueRuns, ActAsThePlainSequence) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        // Stretches of one value and of two in turn, and single values, from a small alphabet so
        // that stretches meet and merge.
        std::vector<int16_t> plain;
        ValueRuns runs;
        while (plain.size() < 60) {
            const auto a = static_cast<int16_t>(random() % 3);
            const auto b = static_cast<int16_t>(random() % 3);
            const int count = static_cast<int>(random() % 7);
            if (random() % 2 == 0) {
                runs.pushAlternating(a, b, count);
                for (int i = 0; i < count; ++i) plain.push_back(i % 2 == 0 ? a : b);
            } else {
                runs.push(a);
                plain.push_back(a);
            }
        }
        ASSERT_EQ(valuesOf(runs), plain);
        for (int i = 0; i < runs.size(); ++i) ASSERT_EQ(runs.at(i), plain[i]);
        ASSERT_EQ(valuesOf(runs.reversed()), std::vector<int16_t>(plain.rbegin(), plain.rend()));

        const int from = static_cast<int>(random() % plain.size());
        const int count = static_cast<int>(random() % (plain.size() - from + 1));
        ValueRuns slice;
        slice.pushFrom(runs, from, count);
        ASSERT_EQ(valuesOf(slice),
                  std::vector<int16_t>(plain.begin() + from, plain.begin() + from + count));

        // Against itself shifted, which matches or not by chance.
        const int shift = static_cast<int>(random() % 4);
        const int length = static_cast<int>(plain.size()) - from - shift;
        if (length > 0) {
            ASSERT_EQ(sameValues(runs, from, runs, from + shift, length),
                      std::equal(plain.begin() + from, plain.begin() + from + length,
                                 plain.begin() + from + shift));
        }
    }
}

}  // namespace
}  // namespace vantoro
