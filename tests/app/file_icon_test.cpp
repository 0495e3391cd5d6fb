// The icon of image files read on demand (app/file_icon.h), and the program's icon made of it.

#include "app/file_icon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <string>
#include <vector>

#include "app/program_look.h"
#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

using testing::ScratchFolder;

// Writes a square PNG of one colour.
void writeSquare(const std::string& path, int side, QColor colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

// The colour at the centre, as "#rrggbb".
std::string centreOf(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2).name().toStdString();
}

std::string nameOf(Qt::GlobalColor colour) {
    return QColor(colour).name().toStdString();
}

QImage argb(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(FileIcon, ReadsAFileWhenItsSizeIsFirstAskedForAndKeepsIt) {
    const ScratchFolder folder{ScratchFolder::Use::Aside};
    writeSquare(folder / "16.png", 16, Qt::red);
    writeSquare(folder / "32.png", 32, Qt::red);
    const QIcon icon = iconFromFiles({{QString::fromStdString(folder / "16.png"), QSize(16, 16)},
                                      {QString::fromStdString(folder / "32.png"), QSize(32, 32)}});
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));

    // Nothing was read while the icon was made: what the files hold when a size is asked for shows.
    writeSquare(folder / "16.png", 16, Qt::blue);
    writeSquare(folder / "32.png", 32, Qt::green);
    const QPixmap small = icon.pixmap(QSize(16, 16));
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(centreOf(small), nameOf(Qt::blue));

    // A size read once is kept; the other is read at its own first request.
    writeSquare(folder / "16.png", 16, Qt::yellow);
    EXPECT_EQ(centreOf(icon.pixmap(QSize(16, 16))), nameOf(Qt::blue));
    EXPECT_EQ(centreOf(icon.pixmap(QSize(32, 32))), nameOf(Qt::green));
}

// Every size and mode asked for gives what QIcon's own engine gives from the same images: the
// smallest image at least as large, else the largest, scaled down and never up; the disabled look
// made from it.
TEST(FileIcon, PicksAndScalesAsQtsOwnIcon) {
    const ScratchFolder folder{ScratchFolder::Use::Aside};
    const std::vector<std::pair<int, QColor>> images = {
        {16, Qt::red}, {24, Qt::green}, {48, Qt::blue}, {128, QColor(200, 120, 40)}};
    std::vector<IconFile> files;
    QIcon reference;
    for (const auto& [side, colour] : images) {
        const std::string path = folder / (std::to_string(side) + ".png");
        writeSquare(path, side, colour);
        files.push_back({QString::fromStdString(path), QSize(side, side)});
        reference.addPixmap(QPixmap(QString::fromStdString(path)));
    }
    const QIcon icon = iconFromFiles(files);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        for (int side : {8, 16, 20, 24, 25, 47, 48, 100, 128, 256}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(side) + " px");
            const QSize size(side, side);
            EXPECT_EQ(icon.actualSize(size, mode), reference.actualSize(size, mode));
            const QPixmap got = icon.pixmap(size, mode);
            const QPixmap wanted = reference.pixmap(size, mode);
            ASSERT_EQ(got.size(), wanted.size());
            EXPECT_EQ(argb(got), argb(wanted));
        }
    }
}

TEST(FileIcon, AFileThatCannotBeReadDropsItsSize) {
    const ScratchFolder folder{ScratchFolder::Use::Aside};
    writeSquare(folder / "32.png", 32, Qt::green);
    testing::writeBytes(folder / "16.png", "not a picture");
    const QIcon icon = iconFromFiles({{QString::fromStdString(folder / "16.png"), QSize(16, 16)},
                                      {QString::fromStdString(folder / "32.png"), QSize(32, 32)},
                                      {QString::fromStdString(folder / "none.png"), QSize(8, 8)}});
    EXPECT_EQ(icon.availableSizes().size(), 3);
    // The 16's file fails; the 32 stands in, scaled down.
    const QPixmap small = icon.pixmap(QSize(16, 16));
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(centreOf(small), nameOf(Qt::green));
    EXPECT_EQ(icon.pixmap(QSize(8, 8)).size(), QSize(8, 8));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(32, 32)}));

    const QIcon nothing =
        iconFromFiles({{QString::fromStdString(folder / "none.png"), QSize(8, 8)}});
    EXPECT_TRUE(nothing.pixmap(QSize(8, 8)).isNull());
}

// The program's icon: every size the window system is offered is the artwork's own image of that
// size, pixel for pixel.
TEST(FileIcon, TheProgramIconOffersEachSizeOfTheArtwork) {
    const QIcon icon = programIcon();
    const QList<int> sides = {16, 24, 32, 48, 64, 96, 128, 256};
    ASSERT_EQ(icon.availableSizes().size(), sides.size());
    for (int side : sides) {
        SCOPED_TRACE(std::to_string(side) + " px");
        ASSERT_TRUE(icon.availableSizes().contains(QSize(side, side)));
        const QImage artwork(QStringLiteral(VANTORO_ASSETS_FOLDER "/icons/icon-%1.png").arg(side));
        ASSERT_EQ(artwork.size(), QSize(side, side));
        EXPECT_EQ(argb(icon.pixmap(QSize(side, side), 1.0)),
                  artwork.convertToFormat(QImage::Format_ARGB32));
    }
}

}  // namespace
}  // namespace vantoro
