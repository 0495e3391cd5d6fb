#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "jpeg_fixtures.h"
#include "picture_colours.h"
#include "platform/core/errors.h"
#include "previous_photo.h"
#include "view/core/decoders.h"
#include "view/core/picture.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

using testing::expectPreviousPhoto;
using testing::previousPhoto;

// A smooth colour field: JPEG keeps it close, so a decoder's mistakes stand out.
Colour fieldAt(int x, int y) {
    return {x * 2 % 256, y * 3 % 256, (x + y) % 256};
}

Bytes colourPhoto(int width, int height, bool progressive = false) {
    return encodeJpeg(
        width, height, JCS_RGB, 3,
        [](int x, int y, uint8_t* s) {
            const Colour c = fieldAt(x, y);
            s[0] = c.r;
            s[1] = c.g;
            s[2] = c.b;
        },
        progressive);
}

void expectClose(const Picture& picture, int rows, int tolerance) {
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Colour want = fieldAt(x, y);
            const Colour got = pixelAt(picture, x, y);
            ASSERT_NEAR(got.r, want.r, tolerance) << x << "," << y;
            ASSERT_NEAR(got.g, want.g, tolerance) << x << "," << y;
            ASSERT_NEAR(got.b, want.b, tolerance) << x << "," << y;
        }
    }
}

void expectAllWhite(const Picture& picture, int width, int height) {
    ASSERT_EQ(picture.width(), width);
    ASSERT_EQ(picture.height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = pixelAt(picture, x, y);
            ASSERT_TRUE(c.r == 255 && c.g == 255 && c.b == 255) << x << "," << y;
        }
    }
}

TEST(JpegDecoder, ColourPhotoDecodesCloseToItsSource) {
    // Odd sizes exercise the partial blocks at the right and bottom edges.
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const Bytes file = colourPhoto(67, 45, progressive);
        Picture picture;
        decodeJpeg(file.data(), file.size(), picture);
        ASSERT_EQ(picture.width(), 67);
        ASSERT_EQ(picture.height(), 45);
        expectClose(picture, 45, 12);
    }
}

TEST(JpegDecoder, GreyPhotoShowsAtMost236GreyLevels) {
    // A ramp through all 256 levels: the palette must cut it down without losing its shape.
    const Bytes file = encodeJpeg(256, 8, JCS_GRAYSCALE, 1,
                                  [](int x, int, uint8_t* s) { s[0] = static_cast<uint8_t>(x); });
    Picture picture;
    decodeJpeg(file.data(), file.size(), picture);
    ASSERT_EQ(picture.width(), 256);
    ASSERT_EQ(picture.height(), 8);
    std::set<int> levels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 256; ++x) {
            const Colour c = pixelAt(picture, x, y);
            ASSERT_EQ(c.r, c.g);
            ASSERT_EQ(c.g, c.b);
            ASSERT_NEAR(c.r, x, 8) << x << "," << y;
            levels.insert(c.r);
        }
    }
    EXPECT_LE(levels.size(), 236u);
    EXPECT_GT(levels.size(), 150u);
}

TEST(JpegDecoder, CmykPhotoWithAdobeMarkerShowsItsColours) {
    // Written the way Photoshop does: inks inverted, an Adobe marker saying so.
    struct Ink {
        int c, m, y, k;
        Colour want;
    };
    const Ink inks[] = {
        {0, 255, 255, 0, {255, 0, 0}},  // red
        {255, 0, 255, 0, {0, 255, 0}},  // green
        {0, 0, 0, 0, {255, 255, 255}},  // paper
        {0, 0, 0, 255, {0, 0, 0}},      // black ink
    };
    const Bytes file = encodeJpeg(32, 16, JCS_CMYK, 4, [&](int x, int, uint8_t* s) {
        const Ink& ink = inks[x / 8];
        s[0] = 255 - ink.c;
        s[1] = 255 - ink.m;
        s[2] = 255 - ink.y;
        s[3] = 255 - ink.k;
    });
    Picture picture;
    decodeJpeg(file.data(), file.size(), picture);
    ASSERT_EQ(picture.width(), 32);
    for (int i = 0; i < 4; ++i) {
        const Colour got = pixelAt(picture, i * 8 + 4, 8);
        EXPECT_NEAR(got.r, inks[i].want.r, 12) << i;
        EXPECT_NEAR(got.g, inks[i].want.g, 12) << i;
        EXPECT_NEAR(got.b, inks[i].want.b, 12) << i;
    }
}

TEST(JpegDecoder, RejectedHeaderLeavesThePictureAsItWas) {
    const uint8_t pngStart[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                'I',  'H', 'D', 'R', 0,    0,    0,    1,    0, 0, 0, 1};
    Bytes png(pngStart, pngStart + sizeof pngStart);
    png.resize(64, 0);
    const Bytes whole = colourPhoto(16, 16);
    // Start-of-image and nothing that makes a frame: the header never completes.
    const Bytes soiOnly = {0xFF, 0xD8, 0xFF, 0xD9};
    struct Case {
        const char* name;
        Bytes file;
        int code;
    };
    const Case cases[] = {
        {"PNG data", png, JERR_NO_SOI},
        {"no frame", soiOnly, JERR_NO_IMAGE},
        {"cut inside the header", Bytes(whole.begin(), whole.begin() + 30), JERR_NO_IMAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture = previousPhoto();
        try {
            decodeJpeg(c.file.data(), c.file.size(), picture);
            ADD_FAILURE() << "no error";
        } catch (const EJPEG& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(c.code));
        }
        expectPreviousPhoto(picture);
    }
}

// Offset of the n-th (0-based) start-of-scan marker.
size_t startOfScan(const Bytes& file, int n) {
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xDA && n-- == 0) return i;
    }
    return 0;
}

TEST(JpegDecoder, DamagedImageDataAfterAGoodHeaderGivesAWhitePictureAndTheError) {
    // A progressive file's header ends at its first scan; the second scan claims coefficients
    // beyond the block, which the library refuses as an error, not a warning.
    Bytes file = colourPhoto(40, 24, true);
    const size_t sos = startOfScan(file, 1);
    ASSERT_GT(sos, 0u);
    const size_t components = file[sos + 4];
    const size_t se = sos + 5 + 2 * components + 1;
    file[se] = 64;

    Picture picture = previousPhoto();
    try {
        decodeJpeg(file.data(), file.size(), picture);
        FAIL() << "no error";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.code(), JERR_BAD_PROGRESSION);
    }
    expectAllWhite(picture, 40, 24);
}

TEST(JpegDecoder, EndlesslyRepeatedScansAreRefusedAtTheLimit) {
    // Each scan of a progressive file costs a pass over the whole image; a file repeating its last
    // scan hundreds of times is refused like damaged image data, not decoded for ever. It is
    // refused at the 501st scan: the scans after it would be refused as damaged, were they read.
    const Bytes photo = colourPhoto(40, 24, true);
    int scans = 0;
    while (startOfScan(photo, scans) > 0) ++scans;
    const size_t lastScan = startOfScan(photo, scans - 1);
    const Bytes scan(photo.begin() + static_cast<long>(lastScan), photo.end() - 2);
    Bytes damaged = scan;
    damaged[5 + 2 * size_t{scan[4]} + 1] = 64;  // coefficients beyond the block
    Bytes file(photo.begin(), photo.end() - 2);
    for (int i = scans; i < 505; ++i) file.insert(file.end(), scan.begin(), scan.end());
    for (int i = 0; i < 100; ++i) file.insert(file.end(), damaged.begin(), damaged.end());
    file.insert(file.end(), {0xFF, 0xD9});

    Picture picture;
    try {
        decodeJpeg(file.data(), file.size(), picture);
        FAIL() << "no error";
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.code(), JERR_EOI_EXPECTED);
    }
    expectAllWhite(picture, 40, 24);
}

TEST(JpegDecoder, TruncatedDataDecodeAsFarAsTheyGo) {
    // Cut half way through the image data: the upper rows are there, the library makes up the rest.
    const Bytes whole = colourPhoto(64, 64);
    const size_t sos = startOfScan(whole, 0);
    ASSERT_GT(sos, 0u);
    const Bytes cut(whole.begin(),
                    whole.begin() + static_cast<long>(sos + (whole.size() - sos) / 2));
    Picture picture = previousPhoto();
    decodeJpeg(cut.data(), cut.size(), picture);
    ASSERT_EQ(picture.width(), 64);
    ASSERT_EQ(picture.height(), 64);
    expectClose(picture, 16, 12);
}

}  // namespace
}  // namespace vantoro
