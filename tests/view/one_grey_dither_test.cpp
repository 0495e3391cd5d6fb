// Rows of one grey dithered as runs are the rows GreyDither makes, pixel for pixel and state for
// state, for every grey, and a wide row of any grey takes a few runs, not a run a pixel.

#include "view/core/one_grey_dither.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/core/grey_dither.h"

namespace vantoro {
namespace {

TEST(OneGreyDither, MakesGreyDithersRowsForEveryGrey) {
    // Narrow rows, whose edges meet, and one wide enough for the halfway greys' slow start.
    for (const int width : {1, 2, 3, 8, 203}) {
        for (int grey = 0; grey < 256; ++grey) {
            const std::string what =
                "grey " + std::to_string(grey) + ", " + std::to_string(width) + " wide, row ";
            GreyDither pixels(width);
            OneGreyDither runs(width);
            std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
            std::vector<int16_t> greys(static_cast<size_t>(width));
            // Past the state's repeat, where the rows are the two before in turn.
            for (int y = 0; y < 2 * width + 8; ++y) {
                std::fill(row.begin(), row.begin() + width, static_cast<uint8_t>(grey));
                pixels.ditherRow(row.data());
                const bool repeated = runs.repeats();
                if (repeated) {
                    runs.repeatRow();
                } else {
                    ASSERT_TRUE(runs.ditherRow(static_cast<uint8_t>(grey))) << what << y;
                    runs.greys().expandInto(greys.data());
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(greys[x], row[4 * x]) << what << y << ", column " << x;
                }
                ASSERT_EQ(runs.state(), pixels.state()) << what << y;
            }
        }
    }
}

TEST(OneGreyDither, AWideRowOfAnyGreyTakesAFewRuns) {
    constexpr int kWidth = 65500;
    for (int grey = 0; grey < 256; ++grey) {
        OneGreyDither runs(kWidth);
        for (int y = 0; y < 3000 && !runs.repeats(); ++y) {
            ASSERT_TRUE(runs.ditherRow(static_cast<uint8_t>(grey))) << "grey " << grey;
            ASSERT_LE(runs.greys().runs().size(), 8u) << "grey " << grey << ", row " << y;
        }
    }
}

}  // namespace
}  // namespace vantoro
