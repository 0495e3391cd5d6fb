// Photos as phones and cameras write them: a JPEG stored on its side with an EXIF orientation
// stands upright in the preview, the full view and the show, and one with a wide-gamut colour
// profile shows its colours converted to the screen's sRGB.

#include <X11/keysym.h>
#include <lcms2.h>

#include <QBuffer>
#include <QImage>
#include <array>
#include <fstream>

#include "tests/desktop/desktop_test.h"
#include "tests/view/exif_fixtures.h"
#include "tests/view/jpeg_fixtures.h"
#include "tests/view/profile_fixtures.h"

namespace vantoro::desktop {
namespace {

// A phone held upright: the raster is landscape, 64 x 32, and the tag says to turn it a quarter
// clockwise (6). Stored quadrants: red, green on top, blue, yellow below.
QImage storedQuadrants() {
    QImage image(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool right = x >= 32, bottom = y >= 16;
            image.setPixel(x, y,
                           bottom ? (right ? qRgb(255, 255, 0) : qRgb(0, 0, 255))
                                  : (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0)));
        }
    }
    return image;
}

// The JPEG with an EXIF block holding the orientation, right after the start marker.
std::string writeTaggedJpeg(const fs::path& path, int orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    storedQuadrants().save(&buffer, "JPG", 100);
    const std::vector<uint8_t> file = withSegment(std::vector<uint8_t>(jpeg.begin(), jpeg.end()),
                                                  exifOrientationSegment(orientation));
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return path.string();
}

// The nearest of the four quadrant colours.
char quadrantColour(Rgb c) {
    const std::array<std::pair<char, Rgb>, 4> colours{
        {{'R', kRed}, {'G', kGreen}, {'B', kBlue}, {'Y', kYellow}}};
    char best = '?';
    int bestDistance = 1 << 30;
    for (const auto& [name, k] : colours) {
        const int d = (c.red - k.red) * (c.red - k.red) +
                      (c.green - k.green) * (c.green - k.green) +
                      (c.blue - k.blue) * (c.blue - k.blue);
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

// The colours of a camera's wide-gamut space as sRGB, perceptual intent, by lcms2.
std::vector<Rgb> toSrgb(const std::vector<Rgb>& colours, const std::vector<uint8_t>& profile) {
    cmsHPROFILE from =
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(from, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::vector<Rgb> converted;
    for (const Rgb& c : colours) {
        const uint8_t in[3] = {uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue)};
        uint8_t out[3];
        cmsDoTransform(transform, in, out, 1);
        converted.push_back({out[0], out[1], out[2]});
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(from);
    return converted;
}

// How far apart two colours are: the largest difference of a channel.
int distance(Rgb a, Rgb b) {
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

class PhotoRoads : public DesktopTest {
  protected:
    // The quadrants around a centre, for an upright 32 x 64 photo: top left, top right, bottom
    // left, bottom right.
    std::string quadrantsAround(QPoint centre) const {
        std::string shown;
        for (QPoint offset : {QPoint(-8, -16), QPoint(8, -16), QPoint(-8, 16), QPoint(8, 16)}) {
            shown += quadrantColour(session.pixel(centre + offset));
        }
        return shown;
    }
};

TEST_F(PhotoRoads, APhotoTakenUprightStandsUprightInThePreviewAndTheFullView) {
    const std::string path = writeTaggedJpeg(program.work() / "photos/upright.jpg", 6);
    program.writeList(kViewedFile, {path});
    settings({"Top=100", "Left=50", "Viewed_Photos_Enable=1"});
    program.start();
    // Turned a quarter clockwise, the stored left column (red over blue) becomes the top row.
    const std::string upright = "BRYG";

    program.clickAt(form::entry(form::kViewedBox, 0));
    EXPECT_TRUE(waitUntil([&] {
        return quadrantsAround(program.at(form::kPhotoCentre)) == upright;
    })) << "preview shows "
        << quadrantsAround(program.at(form::kPhotoCentre));
    // Upright, the photo is 64 pixels high: its top edge lies 32 above the centre.
    EXPECT_EQ(quadrantColour(session.pixel(program.at(form::kPhotoCentre) + QPoint(-8, -30))), 'B');

    session.doubleClick(program.at(form::kPhotoCentre));
    ASSERT_TRUE(waitUntil([this] { return fullScreen(); }));
    EXPECT_TRUE(waitUntil([&] { return quadrantsAround(session.screen().center()) == upright; }))
        << "full view shows " << quadrantsAround(session.screen().center());
    session.tap(XK_Escape);
}

TEST_F(PhotoRoads, AProfiledPhotoTakenUprightShowsUprightInItsTrueColoursInTheShow) {
    // Stored quadrants in the camera's space, 64 x 32: top left, top right, bottom left, bottom
    // right; 4:4:4 at the best quality, so that the colours come through the JPEG nearly whole.
    const std::vector<Rgb> stored = {{200, 60, 60}, {60, 160, 60}, {30, 120, 200}, {220, 80, 40}};
    const std::vector<uint8_t> profile = wideGamutProfile();
    const std::vector<Rgb> expected = toSrgb(stored, profile);
    for (size_t i = 0; i < stored.size(); ++i)
        ASSERT_GT(distance(stored[i], expected[i]), 12) << "a colour the profile leaves as it is";
    const Bytes jpeg = encodeJpeg(
        64, 32, JCS_RGB, 3,
        [&](int x, int y, uint8_t* out) {
            const Rgb c = stored[(y >= 16 ? 2 : 0) + (x >= 32 ? 1 : 0)];
            out[0] = uint8_t(c.red);
            out[1] = uint8_t(c.green);
            out[2] = uint8_t(c.blue);
        },
        false, profile, 100, JpegLayout{1, 1, 0});
    const Bytes file = withSegment(jpeg, exifOrientationSegment(6));
    const fs::path path = program.work() / "photos/profiled.jpg";
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    program.writeList(kUnviewedFile, {path.string()});
    settings({"Top=100", "Left=50", "Zaderjka=30", "Not_Viewed_Photos_Enable=1"});
    program.start();

    program.clickAt(form::kMyStart);
    ASSERT_TRUE(waitUntil([this] { return fullScreen(); })) << "the show did not start";
    // Turned a quarter clockwise, the stored left column (the first over the third) becomes the
    // top row: upright the quadrants are third, first, fourth, second.
    const std::vector<Rgb> upright = {expected[2], expected[0], expected[3], expected[1]};
    const QPoint centre = session.screen().center();
    const std::vector<QPoint> offsets = {{-8, -16}, {8, -16}, {-8, 16}, {8, 16}};
    const auto showsUpright = [&] {
        for (size_t i = 0; i < offsets.size(); ++i)
            if (distance(session.pixel(centre + offsets[i]), upright[i]) > 6) return false;
        return true;
    };
    EXPECT_TRUE(waitUntil(showsUpright))
        << "the show's top left shows " << describe(session.pixel(centre + offsets[0]))
        << ", converted " << describe(upright[0]);
    EXPECT_TRUE(holdUntil(XK_Escape, [this] { return !fullScreen(); }));
}

}  // namespace
}  // namespace vantoro::desktop
