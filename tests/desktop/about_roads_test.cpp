// The about box as a user opens it: centred on the screen, its links lit under the pointer, Enter
// closes it.

#include <X11/keysym.h>

#include <QImage>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

constexpr Rgb kLinkBlue{0, 0, 255};
constexpr Rgb kHotLight{0x00, 0x66, 0xCC};
// The donation link in the about box's client area: the panel's corner plus the link's place.
constexpr QRect kDonateLink{8 + 8, 8 + 193, 239, 16};

class AboutRoads : public DesktopTest {
  protected:
    void SetUp() override {
        settings({"Top=100", "Left=50"});
        program.start();
    }

    // Opens the box and waits until the window manager has framed and placed it.
    WindowId openAbout() {
        // As a user does, click once the main window has the focus (back): on a busy machine the
        // window manager may still be handing it back from a box just closed, and a click in that
        // moment can be lost.
        EXPECT_TRUE(waitUntil([this] { return session.activeWindow() == program.mainWindow(); }))
            << "the main window does not have the focus";
        program.clickAt(form::kKnopkaAbout);
        const WindowId about = program.waitForWindow("About");
        if (about != 0) {
            waitUntil([&] { return session.frameRect(about) != session.clientRect(about); }, 3s);
        }
        return about;
    }

    bool linkShows(WindowId about, Rgb colour) const {
        const QRect link = kDonateLink.translated(session.clientRect(about).topLeft());
        const QImage shot = session.grab(link);
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb value = shot.pixel(x, y);
                if (Rgb{qRed(value), qGreen(value), qBlue(value)} == colour) return true;
            }
        }
        return false;
    }
};

TEST_F(AboutRoads, OpensCentredEveryTimeAndEnterClosesIt) {
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        const WindowId about = openAbout();
        ASSERT_NE(about, 0u);
        expectCentred(about);
        EXPECT_EQ(session.clientRect(about).size(), QSize(272, 264));
        session.tap(XK_Return);
        ASSERT_TRUE(program.waitUntilGone("About"));
    }
}

TEST_F(AboutRoads, TheDonationLinkLightsUpUnderThePointerAndRestsBlue) {
    const WindowId about = openAbout();
    ASSERT_NE(about, 0u);
    const QPoint corner = session.clientRect(about).topLeft();
    EXPECT_TRUE(waitUntil([&] { return linkShows(about, kLinkBlue); }, 3s));
    EXPECT_FALSE(linkShows(about, kHotLight));

    session.moveTo(corner + kDonateLink.topLeft() + QPoint(30, 8));
    EXPECT_TRUE(waitUntil([&] { return linkShows(about, kHotLight); }, 3s))
        << "no hover colour " << describe(kHotLight);
    EXPECT_FALSE(linkShows(about, kLinkBlue));

    // Off the link, onto the panel's empty part.
    session.moveTo(corner + QPoint(240, 60));
    EXPECT_TRUE(waitUntil([&] { return linkShows(about, kLinkBlue); }, 3s));
    EXPECT_FALSE(linkShows(about, kHotLight));
    session.tap(XK_Return);
    EXPECT_TRUE(program.waitUntilGone("About"));
}

}  // namespace
}  // namespace vantoro::desktop
