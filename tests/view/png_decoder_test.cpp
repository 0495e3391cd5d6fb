#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "picture_colours.h"
#include "platform/core/errors.h"
#include "view/core/decoders.h"
#include "view/core/picture.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

// What a fixture holds: samples row by row (each sample as a number of the file's bit depth),
// and optionally a palette and a tRNS chunk.
struct PngSpec {
    int width = 4;
    int height = 2;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<int> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;  // tRNS of a palette file
    bool keyed = false;                  // tRNS of a grey or RGB file
    png_color_16 key{};
};

void appendToBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

Bytes encodePng(const PngSpec& fixture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colourType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty()) {
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    }
    if (!fixture.paletteAlpha.empty()) {
        png_set_tRNS(png, info, fixture.paletteAlpha.data(),
                     static_cast<int>(fixture.paletteAlpha.size()), nullptr);
    }
    if (fixture.keyed) png_set_tRNS(png, info, nullptr, 0, &fixture.key);
    png_write_info(png, info);

    const int channels = png_get_channels(png, info);
    const size_t perRow = static_cast<size_t>(fixture.width) * channels;
    std::vector<Bytes> rows(fixture.height, Bytes(png_get_rowbytes(png, info), 0));
    for (int y = 0; y < fixture.height; ++y) {
        for (size_t i = 0; i < perRow; ++i) {
            const int v = fixture.samples[y * perRow + i];
            if (fixture.bitDepth == 16) {
                rows[y][2 * i] = static_cast<uint8_t>(v >> 8);
                rows[y][2 * i + 1] = static_cast<uint8_t>(v);
            } else {
                // Packed depths: the leftmost sample in the high bits.
                const size_t bit = i * fixture.bitDepth;
                rows[y][bit / 8] |= static_cast<uint8_t>(v << (8 - fixture.bitDepth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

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
    badCrc[29] ^= 0x01;  // last byte of the header chunk's CRC
    Bytes garbage(200, 0x5A);
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"garbage", garbage},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut inside the image data", Bytes(good.begin(), good.end() - 100)},
        {"damaged header CRC", badCrc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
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
