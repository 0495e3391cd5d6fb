// Photos on scaled screens: fitted, centred and drawn in device pixels, one photo pixel to one
// screen pixel at most.

#include <X11/keysym.h>

#include <QImage>

#include "tests/desktop/desktop_test.h"
#include "view/core/fit.h"

namespace vantoro::desktop {
namespace {

class ScaledScreen : public DesktopTest {
  protected:
    explicit ScaledScreen(QSize screen)
        : DesktopTest(ServerOptions{.width = screen.width(), .height = screen.height()}) {}

    void showFullViewOf(const std::string& path, double scale) {
        program.writeList(kViewedFile, {path});
        settings({"Top=0", "Left=0", "Viewed_Photos_Enable=1"});
        program.scaleBy(scale);
        program.start();
        program.clickAt(form::entry(form::kViewedBox, 0));
        session.doubleClick(program.at(form::kPhotoCentre));
        ASSERT_TRUE(waitUntil([this] { return fullScreen(); })) << "no full view";
    }
};

// A 2x screen: a photo of one-pixel stripes as large as the screen keeps every stripe.
class DoubleScale : public ScaledScreen {
  protected:
    DoubleScale() : ScaledScreen({2560, 1600}) {}
};

TEST_F(DoubleScale, AScreenSizedPhotoOfStripesKeepsItsStripes) {
    QImage stripes(2560, 1600, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x) {
        const QRgb colour = x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        for (int y = 0; y < stripes.height(); ++y) stripes.setPixel(x, y, colour);
    }
    showFullViewOf(photo("stripes.png", stripes), 2);
    // A row through the middle of the screen: the photo's columns, one device pixel each.
    const auto row = [this] { return session.grab(QRect(1000, 800, 400, 1)); };
    EXPECT_TRUE(waitUntil([&] {
        const QImage shot = row();
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb expected = (1000 + x) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            if ((shot.pixel(x, 0) & 0xFFFFFF) != (expected & 0xFFFFFF)) return false;
        }
        return true;
    })) << "the stripes are gone: "
        << describe(session.pixel({1000, 800})) << " " << describe(session.pixel({1001, 800}));
}

// A 1.5x screen: the photo's place and size follow the fit rule in device pixels.
class OneAndAHalfScale : public ScaledScreen {
  protected:
    OneAndAHalfScale() : ScaledScreen({1920, 1200}) {}
};

TEST_F(OneAndAHalfScale, ThePhotoFillsTheRectangleTheFitRuleGivesInDevicePixels) {
    QImage wide(3000, 1000, QImage::Format_RGB32);
    wide.fill(qRgb(255, 0, 0));
    showFullViewOf(photo("wide.png", wide), 1.5);
    const FitRect expected = fitPicture(1920, 1200, 3000, 1000);
    ASSERT_EQ(expected.width, 1920);
    // The red part of the middle column is the photo's height on the screen.
    const auto redRows = [this] {
        const QImage column = session.grab(QRect(960, 0, 1, 1200));
        int first = -1, last = -1;
        for (int y = 0; y < column.height(); ++y) {
            if ((column.pixel(0, y) & 0xFFFFFF) == 0xFF0000) {
                if (first < 0) first = y;
                last = y;
            }
        }
        return std::pair{first, last};
    };
    const std::pair<int, int> wanted{expected.top, expected.top + expected.height - 1};
    EXPECT_TRUE(waitUntil([&] { return redRows() == wanted; }))
        << "red rows " << redRows().first << ".." << redRows().second << ", wanted " << wanted.first
        << ".." << wanted.second;
    EXPECT_EQ(session.pixel({0, 1199}), kBlack);
    EXPECT_EQ(session.pixel({1919, expected.top}), kRed);
}

}  // namespace
}  // namespace vantoro::desktop

namespace vantoro::desktop {
namespace {

// Fractional scales: the photo view in the normal arrangement covers its whole area on the screen,
// to the last device row and column, however the scale rounds its edges.
class FractionalScale : public ScaledScreen, public ::testing::WithParamInterface<double> {
  protected:
    FractionalScale() : ScaledScreen({1280, 1024}) {}

    // The view's area on the screen: its corners in the window, 244,45 and 561,362 in designed
    // pixels, each rounded to a device pixel.
    QRect viewArea() const {
        const double scale = GetParam();
        const QPoint topLeft(qRound(244 * scale), qRound(45 * scale));
        const QPoint end(qRound(561 * scale), qRound(362 * scale));
        return QRect(program.client().topLeft() + topLeft,
                     QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
    }

    // The first and last red pixel along a line of the screen, or -1, -1.
    static std::pair<int, int> redSpan(const QImage& line) {
        int first = -1, last = -1;
        for (int i = 0; i < line.width() * line.height(); ++i) {
            const QRgb pixel = line.width() > 1 ? line.pixel(i, 0) : line.pixel(0, i);
            if ((pixel & 0xFFFFFF) == 0xFF0000) {
                if (first < 0) first = i;
                last = i;
            }
        }
        return {first, last};
    }
};

TEST_P(FractionalScale, ThePhotoViewDrawsItsWholeArea) {
    const double scale = GetParam();
    // A tall photo reaches the view's top and bottom, a wide one its left and right.
    QImage tall(300, 3000, QImage::Format_RGB32);
    tall.fill(qRgb(255, 0, 0));
    QImage wide(3000, 300, QImage::Format_RGB32);
    wide.fill(qRgb(255, 0, 0));
    program.writeList(kViewedFile, {photo("tall.png", tall), photo("wide.png", wide)});
    settings({"Top=0", "Left=0", "Viewed_Photos_Enable=1"});
    program.scaleBy(scale);
    program.start();
    const QRect area = viewArea();

    program.clickAt(form::entry(form::kViewedBox, 0));
    // The column through the view's middle, from above the view to below it.
    const QRect column(area.center().x(), area.top() - 4, 1, area.height() + 8);
    const std::pair<int, int> rows{4, 4 + area.height() - 1};
    EXPECT_TRUE(waitUntil([&] { return redSpan(session.grab(column)) == rows; }))
        << "at " << scale << " the tall photo's rows are " << redSpan(session.grab(column)).first
        << ".." << redSpan(session.grab(column)).second << " of the view's " << rows.first << ".."
        << rows.second;
    // Below the view lies the panel it sits in, never an unpainted row.
    EXPECT_NE(session.pixel({column.x(), area.bottom() + 1}), kBlack) << "at " << scale;

    program.clickAt(form::entry(form::kViewedBox, 1));
    const QRect row(area.left() - 4, area.center().y(), area.width() + 8, 1);
    const std::pair<int, int> columns{4, 4 + area.width() - 1};
    EXPECT_TRUE(waitUntil([&] { return redSpan(session.grab(row)) == columns; }))
        << "at " << scale << " the wide photo's columns are " << redSpan(session.grab(row)).first
        << ".." << redSpan(session.grab(row)).second << " of the view's " << columns.first << ".."
        << columns.second;
    EXPECT_NE(session.pixel({area.right() + 1, row.y()}), kBlack) << "at " << scale;
}

INSTANTIATE_TEST_SUITE_P(Scales, FractionalScale, ::testing::Values(1.25, 1.5, 1.75),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Scale" + std::to_string(qRound(info.param * 100));
                         });

}  // namespace
}  // namespace vantoro::desktop
