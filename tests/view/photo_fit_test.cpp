/*
 * Runs the program at PHOTO_FIT_PATH as a separate process and checks its exit code, its standard
 * error and the picture file it writes. Without that macro the tests are compiled out. Each test
 * puts its input in a scratch folder and starts the program through photoFit; written pictures are
 * then read back, PPM by the small reader here and PNG by Qt.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <fstream>
#include <sstream>

#include "tests/scratch_folder.h"
#include "view_fixtures.h"

#ifdef PHOTO_FIT_PATH

namespace vantoro {
namespace {

using testing::ScratchFolder;

struct ToolRun {
    int exitCode = -1;
    std::string errors;
};

ToolRun photoFit(const QStringList& arguments) {
    QProcess process;
    process.start(PHOTO_FIT_PATH, arguments);
    process.waitForFinished(60000);
    // A crash gives -1, which matches neither the 0 nor the 1 that the tests expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

// Reads a binary PPM as 0xFFRRGGBB pixels.
QImage readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Takes the single whitespace byte after the maximum value, where the formatted reads stop.
    // Left in, it would shift every sample by one byte.
    in.get();
    // A header that fails to parse leaves zeros or a wrong magic, so it ends here as a null image.
    if (magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char rgb[3];
            in.read(reinterpret_cast<char*>(rgb), 3);
            image.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    }
    // A file with too few pixels puts the stream in a failed state and gives a null image, which
    // the caller's size check catches.
    return in ? image : QImage();
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

TEST(PhotoFit, WritesWhatAViewOfTheGivenSizeShows) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    // 4 x 2 halves: left red and blue columns, right all green; fitted into 2 x 2 it is 2 x 1 at
    // 0, 0 (the top row of the view), the rest is the view's colour
    const std::string photo = folder.file("photo.bmp", testing::bmp24(4, 2, [](int x, int y) {
                                              if (x >= 2) return 0x00FF00u;
                                              return y == 0 ? 0xFF0000u : 0x0000FFu;
                                          }));
    const std::string ppm = folder / "out.ppm", png = folder / "out.png";

    // Each view pixel covers 2 x 2 photo pixels, so the left one mixes two red with two blue.
    ASSERT_EQ(photoFit({q(photo), "2", "2", q(ppm), "--background", "102030"}).exitCode, 0);
    const QImage boxed = readPpm(ppm);
    ASSERT_EQ(boxed.size(), QSize(2, 2));
    EXPECT_EQ(boxed.pixel(0, 0), qRgb(128, 0, 128));  // red and blue averaged, 127.5 up
    EXPECT_EQ(boxed.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(boxed.pixel(0, 1), qRgb(0x10, 0x20, 0x30));

    ASSERT_EQ(photoFit({q(photo), "2", "2", q(png), "--nearest"}).exitCode, 0);
    // Converted so that pixel() gives opaque values comparable with qRgb, whatever format the PNG
    // loads as.
    const QImage nearest = QImage(q(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(nearest.size(), QSize(2, 2));
    EXPECT_EQ(nearest.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(nearest.pixel(1, 0), qRgb(0, 255, 0));
    // without --background: the button face, as the view in its normal layout
    EXPECT_EQ(nearest.pixel(1, 1), QApplication::palette().color(QPalette::Button).rgb());
}

TEST(PhotoFit, LoadErrorIsPrintedAsTheErrorBoxShowsIt) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    const std::string missing = folder / "missing.jpg";
    const std::string notes = folder.file("notes.txt", testing::Bytes(60, 'a'));
    const std::pair<std::string, std::string> cases[] = {
        {missing, "Cannot open file \"" + missing + "\". No such file or directory.\n"},
        {notes, "Unknown picture file extension (.txt)\n"},  // ends in ")", so no full stop
    };
    // Standard error is compared whole, final newline included, so any extra output fails the
    // test.
    for (const auto& [path, message] : cases) {
        const ToolRun run = photoFit({q(path), "10", "10", q(folder / "out.png")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, message);
    }
}

}  // namespace
}  // namespace vantoro

#endif
