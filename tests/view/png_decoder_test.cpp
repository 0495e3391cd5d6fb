/*
 * Builds small PNG files in memory with libpng and checks what decodePng makes of them. A table
 * pairs each PngSpec with the colours it should give, row by row, and one test takes every entry
 * through encodePng, decodePng and pixelsOf. The other test feeds in garbage and damaged copies of
 * a valid file. It expects an EInvalidGraphic whose text names PNG, and a picture that still holds
 * the pixels it had before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_colours.h"
#include "platform/core/errors.h"
#include "png_fixtures.h"
#include "view/core/decoders.h"
#include "view/core/picture.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

struct DecodeCase {
    const char* name;
    PngSpec fixture;
    std::vector<Colour> expected;
};

std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases;
    const std::vector<int> rgb = {255, 0, 0, 0,   255, 0,   0, 0, 255, 10,  20,  30,
                                  0,   0, 0, 255, 255, 255, 1, 2, 3,   200, 100, 50};
    const std::vector<Colour> rgbColours = {{255, 0, 0},  {0, 255, 0},   {0, 0, 255},
                                            {10, 20, 30}, {0, 0, 0},     {255, 255, 255},
                                            {1, 2, 3},    {200, 100, 50}};
    {
        PngSpec s;
        s.samples = rgb;
        cases.push_back({"RGB 8 bits", s, rgbColours});
        // The first case holds its own copy of the spec, so this change affects the second case
        // only. Both expect the same colours, as interlacing changes the order in the file and not
        // the image.
        s.interlaced = true;
        cases.push_back({"RGB 8 bits interlaced", s, rgbColours});
    }
    {
        // Alpha plays no part: fully transparent and half transparent pixels keep their colour.
        PngSpec s;
        s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        s.width = 3;
        s.height = 1;
        s.samples = {10, 20, 30, 0, 200, 100, 50, 128, 7, 8, 9, 255};
        cases.push_back({"RGBA colours as stored", s, {{10, 20, 30}, {200, 100, 50}, {7, 8, 9}}});
    }
    {
        PngSpec s;
        s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        s.width = 2;
        s.height = 1;
        s.samples = {90, 0, 180, 255};
        cases.push_back({"grey with alpha as grey", s, {{90, 90, 90}, {180, 180, 180}}});
    }
    {
        PngSpec s;
        s.colourType = PNG_COLOR_TYPE_GRAY;
        s.width = 3;
        s.height = 1;
        s.samples = {99, 100, 101};
        s.keyed = true;
        // Only an exact match is keyed out: 100 turns black while its neighbours 99 and 101 stay.
        s.key.gray = 100;
        cases.push_back(
            {"grey transparent colour black", s, {{99, 99, 99}, {0, 0, 0}, {101, 101, 101}}});
    }
    {
        PngSpec s;
        s.colourType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 2;
        s.width = 4;
        s.height = 1;
        // The largest 2-bit sample is 3, so widening multiplies by 255 / 3 = 85: sample 2 becomes
        // 170.
        s.samples = {0, 1, 2, 3};
        cases.push_back({"grey 2 bits widened",
                         s,
                         {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}});
    }
    {
        // The key is compared on all 16 bits: a pixel that differs only in its low byte stays.
        PngSpec s;
        s.bitDepth = 16;
        s.width = 2;
        s.height = 1;
        // 0x1234 and 0x1235 both shrink to 0x12, so a comparison made after narrowing to 8 bits
        // would turn the second pixel black too.
        s.samples = {0x1234, 0x5678, 0x9ABC, 0x1235, 0x5678, 0x9ABC};
        s.keyed = true;
        s.key.red = 0x1234;
        s.key.green = 0x5678;
        s.key.blue = 0x9ABC;
        cases.push_back(
            {"RGB 16 bits transparent colour black", s, {{0, 0, 0}, {0x12, 0x56, 0x9A}}});
    }
    {
        // Palette transparency is not drawn: the entry shows in its own colour.
        PngSpec s;
        s.colourType = PNG_COLOR_TYPE_PALETTE;
        s.bitDepth = 4;
        s.width = 3;
        s.height = 1;
        s.palette = {{255, 0, 0}, {0, 128, 255}, {7, 7, 7}};
        // Shorter than the palette, which PNG allows: entry 1 has alpha 0, and entry 2, with no
        // alpha given, counts as opaque.
        s.paletteAlpha = {255, 0};
        s.samples = {0, 1, 2};
        cases.push_back({"palette with tRNS opaque", s, {{255, 0, 0}, {0, 128, 255}, {7, 7, 7}}});
    }
    return cases;
}

TEST(PngDecoder, DecodesAsTheViewDrawsIt) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        const Bytes file = encodePng(c.fixture);
        Picture picture;
        decodePng(file.data(), file.size(), picture);
        // A failed ASSERT leaves the whole test, so a wrong size also skips the cases that follow.
        ASSERT_EQ(picture.width(), c.fixture.width);
        ASSERT_EQ(picture.height(), c.fixture.height);
        EXPECT_EQ(pixelsOf(picture), c.expected);
    }
}

TEST(PngDecoder, RejectedFileLeavesThePictureAsItWasAndNamesTheFormat) {
    PngSpec fixture;
    fixture.width = 64;
    fixture.height = 64;
    for (int i = 0; i < 64 * 64 * 3; ++i) fixture.samples.push_back(i * 7 % 251);
    const Bytes good = encodePng(fixture);
    Bytes badCrc = good;
    // Signature 8, chunk length 4, chunk type 4 and header data 13 make 29 bytes, so the CRC
    // starts at index 29. The header fields stay valid and only the checksum disagrees.
    badCrc[29] ^= 0x01;  // last byte of the header chunk's CRC
    Bytes garbage(200, 0x5A);
    struct Case {
        const char* name;
        Bytes file;
    };
    // Dropping 100 bytes takes off more than the closing 12-byte IEND chunk, so the cut reaches
    // into the compressed pixels.
    const Case cases[] = {
        {"garbage", garbage},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut inside the image data", Bytes(good.begin(), good.end() - 100)},
        {"damaged header CRC", badCrc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        // Each case gets a new picture with known pixels, so a resize or a partly decoded row left
        // by a failed decode shows in the comparison below.
        picture.setSize(2, 1);
        picture.fill(0xFF102030);
        try {
            decodePng(c.file.data(), c.file.size(), picture);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()).find("PNG"), std::string::npos) << e.what();
        }
        EXPECT_EQ(pixelsOf(picture), (std::vector<Colour>{{0x10, 0x20, 0x30}, {0x10, 0x20, 0x30}}));
    }
}

}  // namespace
}  // namespace vantoro
