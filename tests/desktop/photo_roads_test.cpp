// Photos as phones write them: a JPEG stored on its side with an EXIF orientation stands upright in
// the preview and in the full view.

#include <X11/keysym.h>

#include <QBuffer>
#include <QImage>
#include <array>
#include <fstream>

#include "tests/desktop/desktop_test.h"
#include "tests/view/exif_fixtures.h"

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

}  // namespace
}  // namespace vantoro::desktop
