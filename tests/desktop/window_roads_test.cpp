// The main window as the server and the window manager place it: start-up at the stored place, the
// full view by double-click and back, closing with the place stored.

#include <X11/keysym.h>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

constexpr QPoint kStoredPlace{50, 100};
constexpr QSize kClientSize{807, 402};

class WindowRoads : public DesktopTest {
  protected:
    explicit WindowRoads(ServerOptions options = {}) : DesktopTest(options) {}

    void startWithPhotos() {
        red_ = photo("red.png", kRed);
        blue_ = photo("blue.png", kBlue);
        program.writeList(kUnviewedFile, {red_});
        program.writeList(kViewedFile, {blue_});
        settings({"Top=100", "Left=50", "Not_Viewed_Photos_Enable=1", "Viewed_Photos_Enable=1"});
        program.start();
    }

    // The normal arrangement at the stored place: the frame's corner there, the designed client.
    void expectAtStoredPlace() const {
        EXPECT_EQ(program.frame().topLeft(), kStoredPlace);
        EXPECT_EQ(program.client().size(), kClientSize);
    }

    void fullViewAndBack() {
        session.doubleClick(program.at(form::kPhotoCentre));
        ASSERT_TRUE(waitUntil([this] { return fullScreen(); })) << "no full view";
        EXPECT_TRUE(waitUntil(
            [this] {
                return session.pixel({2, 2}) == kBlack;
            },
            3s))
            << "the full view is not black at its corner";
        session.tap(XK_Escape);
        ASSERT_TRUE(waitUntil([this] { return !fullScreen(); })) << "Escape did not restore";
        // The window manager may place the frame a moment after the size is back.
        waitUntil([this] { return program.frame().topLeft() == kStoredPlace; }, 2s);
        expectAtStoredPlace();
    }

    std::string red_, blue_;
};

TEST_F(WindowRoads, StartsAtTheStoredPlaceWithItsListsShown) {
    startWithPhotos();
    expectAtStoredPlace();
    EXPECT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Text));
    EXPECT_TRUE(rowShows(form::kUnviewedBox, 1, Row::Empty));
    EXPECT_TRUE(rowShows(form::kViewedBox, 0, Row::Text));
    EXPECT_FALSE(program.hasWindow(kBoxCaption));
}

TEST_F(WindowRoads, AStartWithoutSettingsOpensAtTheCornerAndStoresNothingYet) {
    program.start();
    EXPECT_EQ(program.frame().topLeft(), QPoint(0, 0));
    EXPECT_FALSE(fs::exists(program.settingsFile()));
}

TEST_F(WindowRoads, ClosingStoresTheFramesPlaceAfterAFullView) {
    startWithPhotos();
    fullViewAndBack();
    // Alt+F4: the window manager's close.
    session.holding(XK_Alt_L, [this] { session.tap(XK_F4); });
    ASSERT_TRUE(program.waitForExit());
    EXPECT_EQ(program.setting("Top"), "100");
    EXPECT_EQ(program.setting("Left"), "50");
}

// The full view and back, twice, with and without a window manager: the frame comes back to the
// very place it left.
class FullView : public WindowRoads, public ::testing::WithParamInterface<bool> {
  protected:
    FullView() : WindowRoads(ServerOptions{.windowManager = GetParam()}) {}
};

TEST_P(FullView, ADoubleClickFillsTheScreenAndEscapeReturnsToTheSamePlace) {
    startWithPhotos();
    expectAtStoredPlace();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fullViewAndBack();
    }
    EXPECT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Text));
}

INSTANTIATE_TEST_SUITE_P(Desktop, FullView, ::testing::Bool(), [](const auto& info) {
    return info.param ? "WithWindowManager" : "WithoutWindowManager";
});

}  // namespace
}  // namespace vantoro::desktop
