#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/core/errors.h"
#include "view/core/view_drawing.h"
#include "view_fixtures.h"

namespace vantoro {
namespace {

TEST(Picture, SizeBeyondWhatTheMachineCanGiveLeavesItEmpty) {
    const std::pair<int, int> sizes[] = {
        {INT_MAX, INT_MAX},  // the byte count does not fit in 64 bits
        {1 << 30, 1 << 20},  // it fits, but no machine has that much memory
    };
    for (auto [width, height] : sizes) {
        Picture picture = testing::makePicture(3, 2, [](int, int) { return 0xFF00FF00u; });
        try {
            picture.setSize(width, height);
            ADD_FAILURE() << width << " x " << height << " accepted";
        } catch (const EOutOfResources& e) {
            EXPECT_STREQ(e.what(), "Can't allocate the DIB handle");
        }
        EXPECT_TRUE(picture.empty());
        EXPECT_EQ(picture.width(), 0);
        EXPECT_EQ(picture.height(), 0);
    }
}

TEST(Picture, FillsAndResizes) {
    Picture picture;
    EXPECT_TRUE(picture.empty());
    picture.setSize(3, 2);
    picture.fill(0x80FF0102);
    EXPECT_EQ(testing::allPixels(picture), std::vector<uint32_t>(6, 0x80FF0102));
    picture.setSize(2, 3);  // same bytes, other shape
    EXPECT_EQ(picture.width(), 2);
    EXPECT_EQ(picture.bytesPerLine(), 8u);
    picture.setSize(0, 5);
    EXPECT_TRUE(picture.empty());
    // a raster large enough to be mapped on its own works like any other
    picture.setSize(1500, 1000);
    picture.fill(0xFFFFFFFF);
    EXPECT_EQ(testing::argbAt(picture, 1499, 999), 0xFFFFFFFFu);
}

// The same photo, 50 x 64, with some rows held only as their colour (`filled`) and with every row
// held (`held`): both turned as `orientation` says, they must hold the same pixels and draw the
// same, through both filters, whichever rows the view's footprints take.
void expectDrawnAlike(Picture filled, Picture held, int orientation, const std::string& what) {
    held.setOrientation(orientation);
    filled.setOrientation(orientation);
    ASSERT_EQ(testing::allPixels(filled), testing::allPixels(held)) << what;
    for (const ScalingFilter filter : {ScalingFilter::Nearest, ScalingFilter::Box}) {
        for (const auto& [w, h] : {std::pair{50, 64}, {17, 23}, {5, 3}, {1, 1}}) {
            EXPECT_EQ(testing::allPixels(fitIntoView(filled, w, h, filter).picture),
                      testing::allPixels(fitIntoView(held, w, h, filter).picture))
                << what << ", orientation " << orientation << ", " << w << " x " << h
                << (filter == ScalingFilter::Box ? " box" : " nearest");
        }
    }
}

uint32_t photoPixel(int x, int y) {
    return 0xFF000000u | (x * 37 + y * 11) % 256 << 8 | y;
}

// Lower rows, upper rows or both of one colour.
TEST(Picture, RowsHeldAsOneColourDrawAsStoredRows) {
    constexpr uint32_t kFill = 0xFF808080u, kTop = 0xFF5AA0C8u;
    const std::pair<int, int> topAndStored[] = {{0, 0},  {0, 1},  {0, 7},   {0, 30},  {0, 64},
                                                {1, 64}, {7, 30}, {30, 31}, {63, 64}, {20, 20}};
    for (const auto& [topRows, storedRows] : topAndStored) {
        // Plain variables for the lambda below: clang before 16 cannot capture structured bindings.
        const int top = topRows, stored = storedRows;
        for (const int orientation : {1, 6}) {
            Picture filled = testing::makePicture(50, 64, photoPixel);
            filled.fillFrom(stored, kFill);
            filled.setTopRows(top, kTop);
            ASSERT_EQ(filled.storedRows(), stored);
            ASSERT_EQ(filled.topRows(), std::min(top, stored));
            expectDrawnAlike(std::move(filled),
                             testing::makePicture(50, 64,
                                                  [&](int x, int y) {
                                                      return y >= stored ? kFill
                                                             : y < top   ? kTop
                                                                         : photoPixel(x, y);
                                                  }),
                             orientation,
                             "top " + std::to_string(top) + ", stored " + std::to_string(stored));
        }
    }
}

// Runs of rows among the stored ones held apart as one colour each, beside top rows and a fill,
// and cut back where the top rows or the fill are set over them afterwards.
TEST(Picture, BlankRunsAmongTheStoredRowsDrawAsStoredRows) {
    constexpr uint32_t kBlank = 0x00000000u, kOther = 0xFF204060u, kFill = 0xFF808080u,
                       kTop = 0xFF5AA0C8u;
    struct Run {
        int first, end;
        uint32_t colour;
    };
    struct Case {
        std::vector<Run> runs;
        int top = 0, stored = 64;
        bool holdApartFirst = true;  // the runs before the top rows and the fill, or after
    };
    const Case cases[] = {
        {{{5, 9, kBlank}}},
        {{{0, 3, kBlank}, {3, 4, kOther}, {63, 64, kBlank}}},
        {{{10, 20, kBlank}, {30, 31, kOther}, {40, 64, kBlank}}},
        {{{1, 2, kBlank}, {4, 60, kOther}}, 3, 50, true},
        {{{1, 2, kBlank}, {4, 60, kOther}}, 3, 50, false},
        {{{8, 12, kOther}, {12, 16, kBlank}, {20, 40, kOther}}, 10, 30, true},
        {{{0, 64, kOther}}, 0, 64},
    };
    for (const Case& c : cases) {
        std::string what = "top " + std::to_string(c.top) + ", stored " + std::to_string(c.stored) +
                           (c.holdApartFirst ? ", runs first:" : ", runs last:");
        for (const Run& run : c.runs)
            what += " " + std::to_string(run.first) + "-" + std::to_string(run.end);
        const auto expected = [&](int x, int y) {
            if (y >= c.stored) return kFill;
            // Runs given after the top rows are cut to below them.
            if (y < c.top) return kTop;
            for (const Run& run : c.runs)
                if (y >= run.first && y < run.end) return run.colour;
            return photoPixel(x, y);
        };
        for (const int orientation : {1, 6}) {
            Picture blank = testing::makePicture(50, 64, photoPixel);
            const auto holdRuns = [&] {
                for (const Run& run : c.runs) blank.setBlankRows(run.first, run.end, run.colour);
            };
            if (c.holdApartFirst) holdRuns();
            if (c.stored < 64) blank.fillFrom(c.stored, kFill);
            if (c.top > 0) blank.setTopRows(c.top, kTop);
            if (!c.holdApartFirst) holdRuns();
            for (const BlankRows::Run& run : blank.blankRows().runs) {
                EXPECT_GE(run.first, blank.topRows()) << what;
                EXPECT_LE(run.end, blank.storedRows()) << what;
            }
            expectDrawnAlike(std::move(blank), testing::makePicture(50, 64, expected), orientation,
                             what);
        }
    }
}

// Top rows held apart as a few rows, then two in turn, and a fill of two rows in turn: a dithered
// grey's.
TEST(Picture, RowsHeldAsRepeatingRowsDrawAsStoredRows) {
    const auto pattern = [](int x, int y) { return (x + y) % 3 == 0 ? 0xFF7F7F7Fu : 0xFF808080u; };
    const Picture twoRows = testing::makePicture(50, 2, pattern);
    // Three rows of their own, then two in turn.
    const auto topPixel = [](int x, int y) {
        return y < 3 ? 0xFF000000u + static_cast<uint32_t>(x * 5 + y * 70)
                     : 0xFF102030u + static_cast<uint32_t>((x + (y - 3) % 2) % 2) * 0x0F0F0F;
    };
    const Picture topBlock = testing::makePicture(50, 5, topPixel);
    const std::pair<int, int> topAndStored[] = {{0, 0},  {0, 1},  {0, 2},  {0, 7},  {0, 30},
                                                {0, 63}, {2, 30}, {3, 30}, {4, 64}, {40, 41}};
    for (const auto& [topRows, storedRows] : topAndStored) {
        // Plain variables for the lambda below: clang before 16 cannot capture structured bindings.
        const int top = topRows, stored = storedRows;
        for (const int orientation : {1, 6}) {
            Picture filled = testing::makePicture(50, 64, photoPixel);
            filled.fillFromRows(stored, twoRows.bits(), 2);
            if (top > 0) filled.setTopRows(top, topBlock.bits(), 3, 2);
            ASSERT_EQ(filled.storedRows(), stored);
            expectDrawnAlike(
                std::move(filled),
                testing::makePicture(50, 64,
                                     [&](int x, int y) {
                                         if (y >= stored) return pattern(x, (y - stored) % 2);
                                         return y < top ? topPixel(x, y) : photoPixel(x, y);
                                     }),
                orientation, "top " + std::to_string(top) + ", stored " + std::to_string(stored));
        }
    }
}

// Top rows held apart overlapping in their block, each starting two pixels on from the one
// before, the last two then in turn: a dithered grey's that repeats late.
TEST(Picture, RowsHeldOverlappingInTheirBlockDrawAsStoredRows) {
    constexpr int kOwnRows = 20;  // then the last two of them in turn
    const auto stripPixel = [](int i) { return 0xFF000000u | static_cast<uint32_t>(i * 7919); };
    const auto topPixel = [&](int x, int y) {
        const int at = y < kOwnRows ? y : kOwnRows - 2 + (y - kOwnRows) % 2;
        return stripPixel(2 * at + x);
    };
    const std::pair<int, int> topAndStored[] = {{1, 64}, {10, 30}, {21, 40}, {45, 64}, {64, 64}};
    for (const auto& [topRows, storedRows] : topAndStored) {
        // Plain variables for the lambda below: clang before 16 cannot capture structured bindings.
        const int top = topRows, stored = storedRows;
        RowsApart above;
        for (int i = 0; i < 50 + 2 * kOwnRows; ++i) {
            const uint32_t pixel = stripPixel(i);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&pixel);
            above.block.insert(above.block.end(), bytes, bytes + 4);
        }
        for (int i = 0; i < kOwnRows; ++i) above.starts.push_back(static_cast<size_t>(i) * 8);
        above.period = 2;
        for (const int orientation : {1, 6}) {
            Picture filled = testing::makePicture(50, 64, photoPixel);
            filled.fillFrom(stored, 0xFF808080u);
            filled.setTopRows(top, above);
            ASSERT_EQ(filled.topRows(), top);
            expectDrawnAlike(
                std::move(filled),
                testing::makePicture(50, 64,
                                     [&](int x, int y) {
                                         if (y >= stored) return 0xFF808080u;
                                         return y < top ? topPixel(x, y) : photoPixel(x, y);
                                     }),
                orientation, "top " + std::to_string(top) + ", stored " + std::to_string(stored));
        }
    }
}

// One colour throughout needs no raster; the picture keeps its size and draws as that colour.
TEST(Picture, OneColourHoldsNoRaster) {
    Picture picture;
    picture.setSize(4000, 3000);
    picture.fill(0xFFFFFFFFu);
    EXPECT_EQ(picture.bits(), nullptr);
    EXPECT_EQ(picture.width(), 4000);
    EXPECT_EQ(picture.height(), 3000);
    EXPECT_EQ(picture.pixel(3999, 2999), 0xFFFFFFFFu);
    const FittedPicture fitted = fitIntoView(picture, 317, 317, ScalingFilter::Box);
    EXPECT_EQ(fitted.rect, (FitRect{0, 39, 317, 238}));
    EXPECT_EQ(testing::allPixels(fitted.picture), std::vector<uint32_t>(317 * 238, 0xFFFFFFFFu));
}

}  // namespace
}  // namespace vantoro
