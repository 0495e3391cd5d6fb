#include "view/core/resample.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vantoro {
namespace {

// A raster of 4-byte pixels held as 0xAARRGGBB words (bytes B, G, R, fourth byte in memory).
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Grid(int w, int h, std::vector<uint32_t> p = {}) : width(w), height(h), pixels(std::move(p)) {
        pixels.resize(static_cast<size_t>(w) * h, 0xDEADBEEF);
    }
    ConstRaster view() const {
        return {reinterpret_cast<const uint8_t*>(pixels.data()), width, height,
                static_cast<size_t>(width) * 4};
    }
    Raster target() {
        return {reinterpret_cast<uint8_t*>(pixels.data()), width, height,
                static_cast<size_t>(width) * 4};
    }
};

// One channel value repeated in all four bytes, so every channel must come out the same.
uint32_t grey(uint32_t v) {
    return v * 0x01010101u;
}

std::vector<uint32_t> greys(std::initializer_list<uint32_t> values) {
    std::vector<uint32_t> out;
    for (uint32_t v : values) out.push_back(grey(v));
    return out;
}

Grid boxed(const Grid& source, int width, int height) {
    Grid out(width, height);
    resample(ScalingFilter::Box, source.view(), out.target());
    return out;
}

Grid nearest(const Grid& source, int width, int height) {
    Grid out(width, height);
    resample(ScalingFilter::Nearest, source.view(), out.target());
    return out;
}

struct BoxCase {
    const char* what;
    Grid source;
    int width, height;
    std::vector<uint32_t> expected;
};

TEST(BoxFilter, AveragesTheSourcePixelsWhoseCentresLieInTheFootprint) {
    const BoxCase cases[] = {
        {"halving a row", Grid(4, 1, greys({10, 20, 30, 41})), 2, 1, greys({15, 36})},
        // footprints [0, 1.5] and [1.5, 3]: the middle centre lies on the shared edge and counts
        // for both; 150.5 rounds up
        {"shared edge", Grid(3, 1, greys({0, 100, 201})), 2, 1, greys({50, 151})},
        {"five into two", Grid(5, 1, greys({10, 20, 31, 40, 50})), 2, 1, greys({20, 40})},
        {"a column", Grid(1, 3, greys({0, 100, 201})), 1, 2, greys({50, 151})},
        // each 2 x 2 block, each channel on its own
        {"blocks",
         Grid(4, 2,
              {0x00000000, 0x04030201, 0x10101010, 0x10101010,  //
               0x08060402, 0x0C090603, 0x20202020, 0x30303030}),
         2,
         1,
         {0x06050302, 0x1C1C1C1C}},
        // the width is unchanged: every column maps to itself, the rows are averaged
        {"unchanged width", Grid(3, 4, greys({1, 2, 3, 5, 6, 7, 100, 0, 9, 200, 0, 11})), 3, 2,
         greys({3, 4, 5, 150, 0, 10})},
        {"unchanged height", Grid(4, 2, greys({1, 3, 5, 7, 9, 11, 13, 16})), 2, 2,
         greys({2, 6, 10, 15})},
        // a footprint of 300 rows: alternate black and white average to 127.5, rounded up
        {"long footprint",
         [] {
             Grid g(1, 600);
             for (int y = 0; y < 600; ++y) g.pixels[y] = grey(y % 2 ? 255 : 0);
             return g;
         }(),
         1, 2, greys({128, 128})},
        // an enlarged axis (which the view never draws): a footprint without a centre takes the
        // pixel under its own centre
        {"enlarged", Grid(3, 1, greys({10, 20, 30})), 5, 1, greys({10, 10, 20, 30, 30})},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boxed(c.source, c.width, c.height).pixels, c.expected);
    }
}

// The filter's own definition, pixel by pixel over the whole source with no spans or reciprocals:
// the fast paths must agree with it on awkward ratios.
Grid boxByDefinition(const Grid& source, int width, int height) {
    auto inFootprint = [](int j, int i, int s, int d) {
        const int64_t twice = (2 * int64_t{j} + 1) * d;
        return 2 * int64_t{i} * s <= twice && twice <= 2 * (int64_t{i} + 1) * s;
    };
    Grid out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint64_t sums[4] = {0, 0, 0, 0}, n = 0;
            for (int sy = 0; sy < source.height; ++sy) {
                if (!inFootprint(sy, y, source.height, height)) continue;
                for (int sx = 0; sx < source.width; ++sx) {
                    if (!inFootprint(sx, x, source.width, width)) continue;
                    const uint32_t p = source.pixels[sy * source.width + sx];
                    for (int c = 0; c < 4; ++c) sums[c] += (p >> (8 * c)) & 0xFF;
                    ++n;
                }
            }
            uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= static_cast<uint32_t>((2 * sums[c] + n) / (2 * n)) << (8 * c);
            out.pixels[y * width + x] = v;
        }
    }
    return out;
}

TEST(BoxFilter, AgreesWithItsDefinitionOnAwkwardRatios) {
    // from the usual footprints of a few pixels to ones of hundreds of columns or rows, and a
    // source large enough for its rows to be shared out among threads
    const int sizes[][4] = {{7, 5, 3, 2},   {13, 11, 5, 4},        {31, 17, 10, 17},
                            {100, 9, 7, 3}, {600, 3, 2, 1},        {40, 40, 2, 2},
                            {3, 600, 2, 2}, {4100, 2100, 977, 533}};
    for (const auto& s : sizes) {
        Grid source(s[0], s[1]);
        uint32_t state = 12345;
        for (uint32_t& p : source.pixels) p = state = state * 1664525u + 1013904223u;
        SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3]);
        EXPECT_EQ(boxed(source, s[2], s[3]).pixels, boxByDefinition(source, s[2], s[3]).pixels);
    }
}

TEST(BoxFilter, SourcesOfAll255StayAll255AtTheEdgesOfItsSpeedTiers) {
    // Its totals are packed four channels to a word up to footprints of 257 pixels, held in 32 bits
    // up to 65,536 pixels and 257 rows, and in 64 bits beyond: a lane that overflows, or a tier
    // chosen one pixel too late, shows as a wrong average of the largest values.
    const int sizes[][4] = {
        {257, 1, 1, 1},   {258, 1, 1, 1},   {1, 257, 1, 1},   {1, 258, 1, 1},
        {514, 3, 2, 3},   {516, 3, 2, 3},   {3, 514, 3, 2},   {3, 516, 3, 2},
        {256, 256, 1, 1}, {257, 256, 1, 1}, {258, 254, 1, 1}, {65537, 1, 1, 1},
    };
    for (const auto& s : sizes) {
        const Grid source(s[0], s[1], std::vector<uint32_t>(size_t(s[0]) * s[1], 0xFFFFFFFFu));
        SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3]);
        EXPECT_EQ(boxed(source, s[2], s[3]).pixels,
                  std::vector<uint32_t>(size_t(s[2]) * s[3], 0xFFFFFFFFu));
    }
}

TEST(NearestFilter, TakesTheSourceIndexWithTheFractionDropped) {
    const Grid row(5, 1, greys({0, 1, 2, 3, 4}));
    EXPECT_EQ(nearest(row, 2, 1).pixels, greys({0, 2}));     // 0, 2.5
    EXPECT_EQ(nearest(row, 3, 1).pixels, greys({0, 1, 3}));  // 0, 1.67, 3.33
    const Grid pair(2, 1, greys({7, 9}));
    EXPECT_EQ(nearest(pair, 5, 1).pixels, greys({7, 7, 7, 9, 9}));  // 0, 0.4, 0.8, 1.2, 1.6

    Grid square(4, 3);
    for (int i = 0; i < 12; ++i) square.pixels[i] = grey(i);
    // columns 0, 2 and rows 0, 1 (3 / 2 = 1.5)
    EXPECT_EQ(nearest(square, 2, 2).pixels, greys({0, 2, 4, 6}));
}

TEST(Resample, SameSizeIsAStraightCopyWhateverTheFilter) {
    const Grid source(3, 2, {1, 2, 3, 0xFF000004, 0x12345678, 0xFFFFFFFF});
    for (ScalingFilter filter : {ScalingFilter::Nearest, ScalingFilter::Box}) {
        Grid out(3, 2);
        resample(filter, source.view(), out.target());
        EXPECT_EQ(out.pixels, source.pixels);
    }
}

TEST(Resample, WritesOnlyInsideTheDestinationRowsOfAWiderStride) {
    const Grid source(4, 2, greys({10, 20, 30, 40, 50, 60, 70, 80}));
    std::vector<uint32_t> canvas(3 * 2, 0xAAAAAAAA);  // rows of 3 pixels, 2 drawn
    const Raster target{reinterpret_cast<uint8_t*>(canvas.data()), 2, 1, 3 * 4};
    resample(ScalingFilter::Box, source.view(), target);
    EXPECT_EQ(canvas, (std::vector<uint32_t>{grey(35), grey(55), 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA,
                                             0xAAAAAAAA}));
}

}  // namespace
}  // namespace vantoro
