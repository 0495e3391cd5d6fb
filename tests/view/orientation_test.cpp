// Photos stand upright: the EXIF orientation of a JPEG and the orientation tag of a TIFF turn what
// the view draws, mirrors included, and a damaged or absent tag changes nothing.

#include <gtest/gtest.h>

#include <array>

#include "exif_fixtures.h"
#include "jpeg_fixtures.h"
#include "picture_colours.h"
#include "tiff_fixtures.h"
#include "view/core/decoders.h"
#include "view/core/view_drawing.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

// The stored raster: 32 x 16, its four quadrants red, green (top), blue, yellow (bottom).
constexpr int kWidth = 32;
constexpr int kHeight = 16;
enum Quadrant { R, G, B, Y };
constexpr std::array<Colour, 4> kQuadrantColours{Colour{255, 0, 0}, Colour{0, 255, 0},
                                                 Colour{0, 0, 255}, Colour{255, 255, 0}};

Colour storedAt(int x, int y) {
    const bool right = x >= kWidth / 2;
    const bool bottom = y >= kHeight / 2;
    return kQuadrantColours[bottom ? (right ? Y : B) : (right ? G : R)];
}

// What each orientation shows in the upright top-left, top-right, bottom-left and bottom-right
// quadrants, worked out by hand from where the tag puts the stored first row and column.
struct Expected {
    int orientation;
    std::array<Quadrant, 4> quadrants;
};
constexpr Expected kOrientations[] = {
    {1, {R, G, B, Y}}, {2, {G, R, Y, B}}, {3, {Y, B, G, R}}, {4, {B, Y, R, G}},
    {5, {R, B, G, Y}}, {6, {B, R, Y, G}}, {7, {Y, G, B, R}}, {8, {G, Y, R, B}},
};

// The quadrant photo as a JPEG, with the APP1 segment given put right after the start marker.
Bytes quadrantJpeg(const Bytes& app1) {
    const Bytes plain = encodeJpeg(kWidth, kHeight, JCS_RGB, 3, [](int x, int y, uint8_t* s) {
        const Colour c = storedAt(x, y);
        s[0] = static_cast<uint8_t>(c.r);
        s[1] = static_cast<uint8_t>(c.g);
        s[2] = static_cast<uint8_t>(c.b);
    });
    return app1.empty() ? plain : withSegment(plain, app1);
}

// The quadrant photo as a TIFF with the orientation tag (none when 0).
Bytes quadrantTiff(int orientation) {
    return rgbTiff(kWidth, kHeight, storedAt, [orientation](TIFF* tif) {
        if (orientation != 0) TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
    });
}

// The nearest of the four colours (JPEG shifts them a little).
Quadrant nearest(const Colour& c) {
    int best = 0;
    long bestDistance = -1;
    for (int q = 0; q < 4; ++q) {
        const Colour& k = kQuadrantColours[q];
        const long d =
            (c.r - k.r) * (c.r - k.r) + (c.g - k.g) * (c.g - k.g) + (c.b - k.b) * (c.b - k.b);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return static_cast<Quadrant>(best);
}

// The quadrants the view shows, and its size, for a picture fitted into a view large enough.
struct Shown {
    int width = 0, height = 0;
    std::array<Quadrant, 4> quadrants{};
};

Shown shownByView(const Picture& picture, ScalingFilter filter) {
    const FittedPicture fitted = fitIntoView(picture, 100, 100, filter);
    Shown shown{fitted.rect.width, fitted.rect.height, {}};
    const int w = fitted.rect.width, h = fitted.rect.height;
    const std::pair<int, int> centres[] = {
        {w / 4, h / 4}, {w * 3 / 4, h / 4}, {w / 4, h * 3 / 4}, {w * 3 / 4, h * 3 / 4}};
    for (int q = 0; q < 4; ++q) {
        const auto [x, y] = centres[q];
        shown.quadrants[q] = nearest(pixelAt(fitted.picture, x, y));
    }
    return shown;
}

void expectUpright(const Picture& picture, const Expected& e) {
    const bool turned = e.orientation >= 5;
    for (ScalingFilter filter : {ScalingFilter::Nearest, ScalingFilter::Box}) {
        const Shown shown = shownByView(picture, filter);
        EXPECT_EQ(shown.width, turned ? kHeight : kWidth);
        EXPECT_EQ(shown.height, turned ? kWidth : kHeight);
        EXPECT_EQ(shown.quadrants, e.quadrants);
    }
}

TEST(Orientation, JpegPhotosStandUprightForEachOfTheEightExifValues) {
    for (const Expected& e : kOrientations) {
        SCOPED_TRACE("orientation " + std::to_string(e.orientation));
        const Bytes file = quadrantJpeg(exifOrientationSegment(e.orientation));
        Picture picture;
        decodeJpeg(file.data(), file.size(), picture);
        expectUpright(picture, e);
    }
}

TEST(Orientation, TiffPhotosStandUprightForEachOfTheEightTagValues) {
    for (const Expected& e : kOrientations) {
        SCOPED_TRACE("orientation " + std::to_string(e.orientation));
        const Bytes file = quadrantTiff(e.orientation);
        Picture picture;
        decodeTiff(file.data(), file.size(), picture);
        expectUpright(picture, e);
    }
}

TEST(Orientation, AMissingOddOrDamagedTagLeavesThePhotoAsStored) {
    const Bytes exifHeaderOnly{0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f', 0, 0};
    const Bytes wholeDirectory = exifOrientationSegment(6);
    // The entry cut in the middle.
    Bytes truncatedDirectory(wholeDirectory.begin(), wholeDirectory.end() - 8);
    truncatedDirectory[3] = static_cast<uint8_t>(truncatedDirectory.size() - 2);
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"JPEG without EXIF", quadrantJpeg({})},
        {"EXIF orientation 0", quadrantJpeg(exifOrientationSegment(0))},
        {"EXIF orientation 9", quadrantJpeg(exifOrientationSegment(9))},
        {"EXIF block with no directory", quadrantJpeg(exifHeaderOnly)},
        {"EXIF directory cut short", quadrantJpeg(truncatedDirectory)},
        {"TIFF without the tag", quadrantTiff(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture;
        if (c.file[0] == 0xFF) {
            decodeJpeg(c.file.data(), c.file.size(), picture);
        } else {
            decodeTiff(c.file.data(), c.file.size(), picture);
        }
        EXPECT_EQ(picture.orientation(), 1);
        expectUpright(picture, kOrientations[0]);
    }
}

}  // namespace
}  // namespace vantoro
