/*
 * Checks the photo view by what it paints: a test writes small bitmaps to a scratch folder, loads
 * them with showPhoto, grabs the widget as an image and compares pixels. Pixel colours come from
 * functions of x and y, so the expected shot is computed rather than stored. Views start at 317 x
 * 317, an odd size that makes the rounding of centred and shrunk pictures show. Where the pixels
 * alone could not tell, the tests also look at the fitted rectangle and the identity of the fitted
 * image.
 */
#include "view/qt/photo_view.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/core/errors.h"
#include "tests/scratch_folder.h"
#include "view_fixtures.h"

namespace vantoro {
namespace {

using testing::ScratchFolder;

QRgb shotAt(const QImage& shot, int x, int y) {
    return shot.pixel(x, y);
}

// The view as the screen shows it.
QImage shot(PhotoView& view) {
    // grab() paints the widget off screen, so the view need not be shown first.
    return view.grab().toImage();
}

QRgb buttonFace(const PhotoView& view) {
    return view.palette().color(QPalette::Button).rgb();
}

// Every pixel of the shot: the picture's pixels (given by their colour function) inside rect,
// the colour everywhere else.
void expectShows(const QImage& shot, const QRect& rect, QRgb colour,
                 const std::function<QRgb(int, int)>& picture) {
    // Wrong pixels are all counted but only the first three are printed, so a picture off by one
    // pixel does not flood the log. An empty rect contains no point, which makes the whole shot
    // expected in the colour.
    int wrong = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb want =
                rect.contains(x, y) ? picture(x - rect.left(), y - rect.top()) : colour;
            if (shot.pixel(x, y) != want && ++wrong <= 3)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << shot.pixel(x, y)
                              << " instead of " << want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

uint32_t pattern(int x, int y) {
    // Red and blue vary and the top byte stays 0, so comparisons with a shot must add the opaque
    // 0xFF000000. At (1, 2) red is 37 + 22 = 59 and blue is 3.
    return static_cast<uint32_t>((x * 37 + y * 11) % 256 << 16 | (x + y) % 256);
}

TEST(PhotoView, ShowsThePictureFittedAndCentredOnTheViewColour) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    struct Case {
        int width, height;
        QRect rect;  // where the picture shows; empty: nowhere
    };
    // Small pictures are not enlarged: (317 - 100) / 2 = 108.5 puts the first at 108. The last
    // would shrink to 317 / 1000 of a pixel wide, which leaves nothing to draw.
    const Case cases[] = {
        {100, 100, QRect(108, 108, 100, 100)},
        {317, 317, QRect(0, 0, 317, 317)},
        {1, 1000, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        PhotoView view;
        view.resize(317, 317);
        view.showPhoto(folder.file("photo.bmp", testing::bmp24(c.width, c.height, pattern)));
        const QImage normal = shot(view);
        // The comparisons need one shot pixel for each unit of the view's size.
        ASSERT_EQ(normal.size(), QSize(317, 317));
        auto drawn = [](int x, int y) { return 0xFF000000 | pattern(x, y); };
        expectShows(normal, c.rect, buttonFace(view), drawn);
        view.setViewColour(PhotoView::ViewColour::Black);
        expectShows(shot(view), c.rect, qRgb(0, 0, 0), drawn);
    }
}

TEST(PhotoView, ShrinksWithNearestNeighbourUntilTheSetUpAndWithTheBoxFilterAfter) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    // one-pixel squares: nearest neighbour takes every other pixel, always black; the box filter
    // averages two black and two white to 127.5, rounded up
    const std::string checks = folder.file("checks.bmp", testing::bmp24(634, 634, [](int x, int y) {
                                               return (x + y) % 2 ? 0xFFFFFFu : 0u;
                                           }));
    PhotoView view;
    view.resize(317, 317);
    view.showPhoto(checks);
    EXPECT_EQ(view.scalingFilter(), ScalingFilter::Nearest);
    // The picture covers the whole view, so the surrounding colour of 0 is never compared.
    expectShows(shot(view), QRect(0, 0, 317, 317), 0, [](int, int) { return qRgb(0, 0, 0); });

    view.useBoxFilter();
    EXPECT_EQ(view.scalingFilter(), ScalingFilter::Box);
    expectShows(shot(view), QRect(0, 0, 317, 317), 0, [](int, int) { return qRgb(128, 128, 128); });

    // the filter stays for later loads that do not put it in use again
    view.showPhoto(folder.file("other.bmp", testing::bmp24(634, 634, [](int x, int y) {
                                   return (x + y) % 2 ? 0u : 0xFFFFFFu;
                               })));
    expectShows(shot(view), QRect(0, 0, 317, 317), 0, [](int, int) { return qRgb(128, 128, 128); });
}

TEST(PhotoView, WorksOutTheFittedPictureOnlyAfterAChange) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    PhotoView view;
    view.resize(317, 317);
    view.showPhoto(folder.file("a.bmp", testing::bmp24(400, 300, pattern)));
    shot(view);
    // Qt gives an image a new cache key when its contents are replaced or changed, so an equal key
    // means the same fitted image was kept. The view is painted before the key is read.
    const qint64 first = view.fittedImage().cacheKey();
    // The width limits the fit: 300 * 317 / 400 = 237.75 rounds to 238 rows, and (317 - 238) / 2 =
    // 39.5 gives a top of 39.
    EXPECT_EQ(view.fitted().rect, (FitRect{0, 39, 317, 238}));

    shot(view);
    view.update();
    shot(view);
    EXPECT_EQ(view.fittedImage().cacheKey(), first) << "repaint without a change";
    view.setViewColour(PhotoView::ViewColour::Black);
    EXPECT_EQ(shotAt(shot(view), 0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(view.fittedImage().cacheKey(), first) << "the colour lies around the picture";

    qint64 last = first;
    // Moves last on after each check, so a change is compared with the state just before it and
    // not with the first image.
    auto expectWorkedOutAgain = [&](const char* change) {
        shot(view);
        EXPECT_NE(view.fittedImage().cacheKey(), last) << change;
        last = view.fittedImage().cacheKey();
    };
    view.useBoxFilter();
    expectWorkedOutAgain("filter");
    view.resize(400, 300);
    expectWorkedOutAgain("size");
    EXPECT_EQ(view.fitted().rect, (FitRect{0, 0, 400, 300}));
    view.showPhoto(folder.file("b.bmp", testing::bmp24(40, 30, pattern)));
    expectWorkedOutAgain("picture");
    EXPECT_EQ(view.fitted().rect, (FitRect{180, 135, 40, 30}));
}

TEST(PhotoView, FailedLoadShowsWhatThePictureHoldsAfterIt) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    PhotoView view;
    view.resize(317, 317);
    view.setViewColour(PhotoView::ViewColour::Black);
    view.showPhoto(folder.file("a.bmp", testing::bmp24(10, 10, pattern)));
    EXPECT_THROW(view.showPhoto(folder / "missing.bmp"), EFOpenError);
    // The photo loaded earlier is still there. A 10 x 10 picture starts at (317 - 10) / 2 = 153,
    // so this point is its pixel (1, 2).
    EXPECT_EQ(shotAt(shot(view), 153 + 1, 153 + 2), 0xFF000000 | pattern(1, 2));

    // a 32-bit bitmap cut after its first (bottom) row: 2 x 3, one row of white
    const testing::Bytes cut =
        testing::makeBmp({.width = 2, .height = 3, .bits = 32, .pixels = testing::Bytes(8, 0xFF)});
    EXPECT_THROW(view.showPhoto(folder.file("cut.bmp", cut)), EReadError);
    // Eight bytes are one row of two 32-bit pixels, and bitmap rows run from the bottom up, so
    // only y = 2 is white. The two rows that were not read show black.
    expectShows(shot(view), QRect(157, 157, 2, 3), qRgb(0, 0, 0),
                [](int, int y) { return y == 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
}

TEST(PhotoView, DoubleClickIsSignalled) {
    PhotoView view;
    view.resize(317, 317);
    // The spy records only signals sent after it is made, so it comes before the click.
    QSignalSpy spy(&view, &PhotoView::doubleClicked);
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace vantoro
