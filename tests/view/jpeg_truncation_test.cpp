// A JPEG whose data end early, or whose rows are one colour, shows what libjpeg itself makes of
// it, to the pixel, although the decoder stops asking for rows once only the library's fill is
// left and holds rows of one colour only as their colour; and a grey JPEG is dithered as libjpeg
// dithers it.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "jpeg_fixtures.h"
#include "view/core/decoders.h"
#include "view_fixtures.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

void ignoreMessage(j_common_ptr, int) {}

// Every pixel as libjpeg decodes the file on its own with the view's settings, as 0xAARRGGBB: a
// colour file straight into the picture's byte order, a grey one through a palette of 236 levels,
// dithered.
std::vector<uint32_t> libraryPixels(const Bytes& file) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    errors.emit_message = ignoreMessage;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    cinfo.do_block_smoothing = TRUE;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    cinfo.quantize_colors = grey ? TRUE : FALSE;
    cinfo.desired_number_of_colors = 236;
    jpeg_start_decompress(&cinfo);
    std::vector<uint32_t> pixels(static_cast<size_t>(cinfo.output_width) * cinfo.output_height);
    std::vector<JSAMPLE> indices(cinfo.output_width);
    while (cinfo.output_scanline < cinfo.output_height) {
        uint32_t* out = &pixels[cinfo.output_scanline * cinfo.output_width];
        JSAMPROW row = grey ? indices.data() : reinterpret_cast<JSAMPROW>(out);
        jpeg_read_scanlines(&cinfo, &row, 1);
        for (size_t x = 0; grey && x < indices.size(); ++x)
            out[x] = 0xFF000000u | 0x010101u * cinfo.colormap[0][indices[x]];
    }
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

// The offset of the start-of-frame marker.
size_t startOfFrame(const Bytes& file) {
    for (size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) return i;
    return 0;
}

struct Case {
    const char* name;
    bool progressive;
    JpegLayout layout;
};

TEST(JpegTruncation, TheFillIsTheLibrarysOwnToThePixel) {
    const Case cases[] = {
        {"baseline 4:2:0", false, {2, 2, 0}},
        {"baseline 4:2:2", false, {2, 1, 0}},
        {"baseline 4:4:4", false, {1, 1, 0}},
        {"baseline 4:2:0, restart every row", false, {2, 2, 1}},
        {"progressive 4:2:0", true, {2, 2, 0}},
        {"progressive 4:4:4", true, {1, 1, 0}},
        {"progressive 4:2:0, restart every row", true, {2, 2, 1}},
    };
    constexpr int kWidth = 96, kHeight = 400;
    for (const Case& c : cases) {
        const Bytes whole =
            encodeJpeg(kWidth, kHeight, JCS_RGB, 3, cameraLikeSamples(kWidth, kHeight),
                       c.progressive, {}, 90, c.layout);
        const size_t data = firstScanData(whole);
        ASSERT_GT(data, 0u) << c.name;
        // Cut at the data's start, a little into them, and further on.
        bool filled = false;
        for (const size_t cut : {data, data + 40, data + 400, data + 3000}) {
            const Bytes file(whole.begin(),
                             whole.begin() + static_cast<long>(std::min(cut, whole.size())));
            const std::string what = std::string(c.name) + ", cut at " + std::to_string(cut);
            Picture picture;
            try {
                decodeJpeg(file.data(), file.size(), picture);
            } catch (const std::exception& e) {
                ADD_FAILURE() << what << ": " << e.what();
                continue;
            }
            ASSERT_EQ(picture.width(), kWidth) << what;
            EXPECT_EQ(testing::allPixels(picture), libraryPixels(file)) << what;
            filled = filled || picture.storedRows() < kHeight;
        }
        // Whole, but claiming four times its height: the data end at the end-of-image marker.
        Bytes tall = whole;
        const size_t frame = startOfFrame(tall);
        ASSERT_GT(frame, 0u) << c.name;
        tall[frame + 5] = static_cast<uint8_t>((kHeight * 4) >> 8);
        tall[frame + 6] = static_cast<uint8_t>(kHeight * 4);
        Picture picture;
        decodeJpeg(tall.data(), tall.size(), picture);
        ASSERT_EQ(picture.height(), kHeight * 4) << c.name;
        EXPECT_EQ(testing::allPixels(picture), libraryPixels(tall))
            << c.name << ", claiming more rows";
        EXPECT_LT(picture.storedRows(), kHeight * 2) << c.name << ", claiming more rows";
        // The decoder did stop early somewhere, or the comparison proves nothing about the fill.
        EXPECT_TRUE(filled) << c.name;
    }
}

TEST(JpegGrey, IsDitheredAsLibjpegDithersIt) {
    // Noise reaches every sample value, the extremes too, where the errors are clipped.
    const std::function<void(int, int, uint8_t*)> contents[] = {
        [](int x, int, uint8_t* s) { s[0] = static_cast<uint8_t>(x); },
        [grain = uint32_t{7}](int, int, uint8_t* s) mutable {
            grain = grain * 1664525u + 1013904223u;
            s[0] = static_cast<uint8_t>(grain >> 24);
        },
    };
    for (const auto& content : contents) {
        for (const auto& [width, height] : {std::pair{1, 40}, {2, 33}, {255, 17}, {1000, 40}}) {
            const Bytes file = encodeJpeg(width, height, JCS_GRAYSCALE, 1, content);
            Picture picture;
            decodeJpeg(file.data(), file.size(), picture);
            EXPECT_EQ(testing::allPixels(picture), libraryPixels(file)) << width << " x " << height;
        }
    }
}

// The dithering of the library's fill carries on the errors of the rows above it: the fill is no
// one colour, but soon the same two rows in turn, which the picture then holds as its fill.
TEST(JpegGrey, AGreyPhotoCutShortIsTheLibrarysOwnDitheredFill) {
    for (const auto& [width, height] :
         {std::pair{1, 400}, {3, 400}, {8, 400}, {96, 400}, {1500, 900}}) {
        const auto photo = cameraLikeSamples(width, height);
        const Bytes whole =
            encodeJpeg(width, height, JCS_GRAYSCALE, 1, [photo](int x, int y, uint8_t* s) mutable {
                uint8_t rgb[3];
                photo(x, y, rgb);
                s[0] = rgb[0];
            });
        const size_t data = firstScanData(whole);
        bool filled = false;
        for (const size_t cut : {data, data + 40, data + 400}) {
            const Bytes file(whole.begin(),
                             whole.begin() + static_cast<long>(std::min(cut, whole.size())));
            Picture picture;
            decodeJpeg(file.data(), file.size(), picture);
            EXPECT_EQ(testing::allPixels(picture), libraryPixels(file))
                << width << " wide, cut at " << cut;
            filled = filled || picture.rowsBelow().period == 2;
        }
        EXPECT_TRUE(filled) << width << " wide: the fill was never held as two rows";
    }
}

// The offset just past the first scan's data: its first marker other than a restart marker.
size_t firstScanEnd(const Bytes& file) {
    for (size_t i = firstScanData(file); i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] != 0 && (file[i + 1] < 0xD0 || file[i + 1] > 0xD7))
            return i;
    return file.size();
}

// An arithmetic-coded scan cut short goes on decoding noise in libjpeg: the decoder shows the rows
// the library made up to the iMCU row after the data end, and below them what a Huffman-coded
// file shows where its data end, blocks without data (grey 128), held as a fill, not in the raster.
TEST(JpegTruncation, AnArithmeticCodedPhotoCutShortShowsBlocksWithoutDataBelowItsDataEnd) {
    constexpr int kWidth = 160, kHeight = 480;
    const auto photo = cameraLikeSamples(kWidth, kHeight);
    struct ArithmeticCase {
        const char* name;
        bool grey;
        bool progressive;
        JpegLayout layout;
    };
    const ArithmeticCase cases[] = {
        {"colour 4:2:0", false, false, {2, 2, 0, true}},
        {"colour 4:4:4, restart every row", false, false, {1, 1, 1, true}},
        {"colour 4:2:0, progressive", false, true, {2, 2, 0, true}},
        {"grey", true, false, {1, 1, 0, true}},
        {"grey, progressive", true, true, {1, 1, 0, true}},
    };
    for (const ArithmeticCase& c : cases) {
        const Bytes whole = c.grey ? encodeJpeg(
                                         kWidth, kHeight, JCS_GRAYSCALE, 1,
                                         [photo](int x, int y, uint8_t* s) mutable {
                                             uint8_t rgb[3];
                                             photo(x, y, rgb);
                                             s[0] = rgb[1];
                                         },
                                         c.progressive, {}, 90, c.layout)
                                   : encodeJpeg(kWidth, kHeight, JCS_RGB, 3, photo, c.progressive,
                                                {}, 90, c.layout);
        const size_t data = firstScanData(whole);
        // Within the first scan: a later one cut short leaves the image of the scans before it.
        for (const size_t cut :
             {data + 100, std::min(data + 2000, (data + firstScanEnd(whole)) / 2)}) {
            const std::string what = std::string(c.name) + ", cut at " + std::to_string(cut);
            const Bytes file(whole.begin(), whole.begin() + static_cast<long>(cut));
            Picture picture;
            decodeJpeg(file.data(), file.size(), picture);
            ASSERT_EQ(picture.height(), kHeight) << what;
            // Held as a fill, not as rows of the raster.
            ASSERT_LT(picture.storedRows(), kHeight) << what;
            const std::vector<uint32_t> library = libraryPixels(file);
            const std::vector<uint32_t> shown = testing::allPixels(picture);
            // A grey fill is dithered on from the rows above, and begins with an iMCU row of 8.
            const int made = c.grey ? 8 : picture.storedRows();
            EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + made * kWidth, library.begin()))
                << what << ": the rows the data made";
            // The last row is grey 128, one of the grey levels; dithered, the errors carried from
            // above make some pixels the level beside it.
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t pixel = picture.pixel(x, kHeight - 1);
                const int level = static_cast<int>(pixel & 0xFF);
                EXPECT_EQ(pixel, 0xFF000000u | 0x010101u * level) << what << ", column " << x;
                EXPECT_LE(std::abs(level - 128), c.grey ? 1 : 0) << what << ", column " << x;
            }
        }
    }
}

// A grey photo whose first rows have the same samples (one grey, its top): the dithered rows soon
// repeat every second row, and are held apart, not in the raster, as libjpeg shows them.
TEST(JpegGrey, RowsOfTheSameSamplesAreHeldApartAsLibjpegShowsThem) {
    constexpr int kWidth = 300, kHeight = 400;
    const auto photo = cameraLikeSamples(kWidth, kHeight);
    struct GreyCase {
        const char* name;
        int grey;         // the samples of the rows above `photoFrom`
        int photoFrom;    // where the photo begins
        bool cutHalfWay;  // through its data
        int topRows;      // held apart (up to the block row the photo begins in)
        bool filled;      // the fill held as two rows
    };
    // Several greys, so that the rows repeat from rows of either parity.
    const GreyCase cases[] = {
        {"one grey", 128, kHeight, false, kHeight, false},
        {"grey 128 above the photo", 128, 150, false, 144, false},
        {"grey 77 above the photo", 77, 150, false, 144, false},
        {"grey 200 above the photo", 200, 150, false, 144, false},
        {"grey 13 above the photo", 13, 150, false, 144, false},
        {"one grey, cut half way", 128, kHeight, true, -1, true},
    };
    for (const GreyCase& c : cases) {
        Bytes file = encodeJpeg(kWidth, kHeight, JCS_GRAYSCALE, 1,
                                [&c, photo](int x, int y, uint8_t* s) mutable {
                                    uint8_t rgb[3];
                                    photo(x, y, rgb);
                                    s[0] = y < c.photoFrom ? static_cast<uint8_t>(c.grey) : rgb[1];
                                });
        if (c.cutHalfWay) file.resize((firstScanData(file) + firstScanEnd(file)) / 2);
        Picture picture;
        decodeJpeg(file.data(), file.size(), picture);
        ASSERT_EQ(picture.height(), kHeight) << c.name;
        EXPECT_EQ(testing::allPixels(picture), libraryPixels(file)) << c.name;
        if (c.topRows >= 0) {
            EXPECT_EQ(picture.topRows(), c.topRows) << c.name;
        } else {
            EXPECT_GT(picture.topRows(), 32) << c.name;
        }
        EXPECT_EQ(picture.storedRows() < kHeight && picture.rowsBelow().period == 2, c.filled)
            << c.name;
    }
}

// For the greys halfway between two levels the dithering repeats only after about as many rows as
// the photo is wide; until then each row continues the one two before it, and the rows are held
// apart all the same, in a few rows' worth of memory, as libjpeg shows them.
TEST(JpegGrey, RowsOfAGreyHalfwayBetweenLevelsAreHeldApartAsLibjpegShowsThem) {
    constexpr int kWidth = 1500, kHeight = 1700;
    const auto photo = cameraLikeSamples(kWidth, kHeight);
    struct HalfwayCase {
        int grey;
        int photoFrom;  // where the photo begins below the grey
        int topRows;    // held apart (up to the block row the photo begins in)
    };
    const HalfwayCase cases[] = {
        {6, kHeight, kHeight}, {121, kHeight, kHeight}, {249, kHeight, kHeight},
        {57, 1300, 1296},      {198, 1600, 1600},
    };
    for (const HalfwayCase& c : cases) {
        const std::string what = "grey " + std::to_string(c.grey) + ", the photo from row " +
                                 std::to_string(c.photoFrom);
        const Bytes file = encodeJpeg(kWidth, kHeight, JCS_GRAYSCALE, 1,
                                      [&c, photo](int x, int y, uint8_t* s) mutable {
                                          uint8_t rgb[3];
                                          photo(x, y, rgb);
                                          s[0] = y < c.photoFrom ? uint8_t(c.grey) : rgb[1];
                                      });
        Picture picture;
        decodeJpeg(file.data(), file.size(), picture);
        ASSERT_EQ(picture.height(), kHeight) << what;
        EXPECT_EQ(testing::allPixels(picture), libraryPixels(file)) << what;
        EXPECT_EQ(picture.topRows(), c.topRows) << what;
        EXPECT_LT(picture.rowsAbove().block.size(), picture.bytesPerLine() * 64) << what;
    }
}

TEST(JpegOneColour, RowsOfOneColourAreTheLibrarysOwnAndTakeNoMemory) {
    constexpr int kWidth = 200, kHeight = 300;
    const auto photo = cameraLikeSamples(kWidth, kHeight);
    const auto grey = [](int, int, uint8_t* s) { s[0] = s[1] = s[2] = 128; };
    const auto blackAbove = [photo](int x, int y, uint8_t* s) mutable {
        photo(x, y, s);
        if (y < 37) s[0] = s[1] = s[2] = 0;
    };
    const auto greyBelow = [photo](int x, int y, uint8_t* s) mutable {
        photo(x, y, s);
        if (y >= 150) s[0] = s[1] = s[2] = 128;
    };
    const auto oneWhitePixel = [](int x, int y, uint8_t* s) {
        s[0] = s[1] = s[2] = x == 50 && y == kHeight - 1 ? 255 : 128;
    };
    struct OneColourCase {
        const char* name;
        std::function<void(int, int, uint8_t*)> samples;
        bool progressive;
        bool cutHalfWay;  // through its first scan's data
        bool held;        // whether the picture keeps a raster
        bool top;         // whether it holds its first rows as their colour
    };
    const OneColourCase cases[] = {
        {"grey", grey, false, false, false, false},
        {"grey, progressive", grey, true, false, false, false},
        // The rows up to the cut are grey, then libjpeg decodes a few rows of noise.
        {"grey, cut half way", grey, false, true, true, true},
        // Its first scan has only the average of each block, and the rest of it is that grey.
        {"grey, progressive, cut half way", grey, true, true, false, false},
        {"black above the photo", blackAbove, false, false, true, true},
        {"black above the photo, progressive", blackAbove, true, false, true, true},
        {"the photo above grey", greyBelow, false, false, true, false},
        {"the photo above grey, progressive", greyBelow, true, false, true, false},
        {"grey but for one white pixel in the last row", oneWhitePixel, false, false, true, true},
        {"grey but for one white pixel, progressive", oneWhitePixel, true, false, true, true},
    };
    for (const OneColourCase& c : cases) {
        Bytes file = encodeJpeg(kWidth, kHeight, JCS_RGB, 3, c.samples, c.progressive, {}, 90);
        if (c.cutHalfWay) file.resize((firstScanData(file) + firstScanEnd(file)) / 2);
        Picture picture;
        decodeJpeg(file.data(), file.size(), picture);
        ASSERT_EQ(picture.height(), kHeight) << c.name;
        EXPECT_EQ(testing::allPixels(picture), libraryPixels(file)) << c.name;
        EXPECT_EQ(picture.bits() != nullptr, c.held) << c.name;
        EXPECT_EQ(picture.topRows() > 0, c.top) << c.name;
    }
}

}  // namespace
}  // namespace vantoro
