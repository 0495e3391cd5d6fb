// The main window as the server and the window manager place it: start-up at the stored place, the
// full view by double-click and back, closing with the place stored, the frame's buttons and what
// the window manager may do with it.

#include <X11/keysym.h>

#include <algorithm>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

constexpr QPoint kStoredPlace{50, 100};
constexpr QSize kClientSize{807, 402};

// The Motif hints' bits: all, minimise and maximise as functions and as title-bar buttons.
constexpr unsigned long kMotifAll = 1;
constexpr unsigned long kMotifMinimise = 1 << 3, kMotifMaximise = 1 << 4;
constexpr unsigned long kMotifMinimiseButton = 1 << 5, kMotifMaximiseButton = 1 << 6;

bool allows(const std::vector<std::string>& actions, const std::string& action) {
    return std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_" + action) != actions.end();
}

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
        // The window manager may place the frame and size the client a moment after the full
        // screen state is gone, each in its own step.
        waitUntil(
            [this] {
                return program.frame().topLeft() == kStoredPlace &&
                       program.client().size() == kClientSize;
            },
            2s);
        expectAtStoredPlace();
    }

    // The window asks for the close button alone: no minimise or maximise, as function or button.
    void expectCloseButtonAlone(WindowId window) const {
        const XSession::MotifHints hints = session.motifHints(window);
        EXPECT_EQ(hints.functions & (kMotifAll | kMotifMinimise | kMotifMaximise), 0u);
        EXPECT_EQ(hints.decorations & (kMotifAll | kMotifMinimiseButton | kMotifMaximiseButton),
                  0u);
    }

    // What the window manager lets the user do: resize only when sizeable; maximise only where the
    // window manager ties it to resizing, and never while the window is fixed.
    void expectResizing(WindowId window, bool sizeable) const {
        const std::vector<std::string> actions = session.allowedActions(window);
        ASSERT_TRUE(allows(actions, "CLOSE"));
        EXPECT_EQ(allows(actions, "RESIZE"), sizeable);
        if (!sizeable) {
            EXPECT_FALSE(allows(actions, "MAXIMIZE_HORZ"));
            EXPECT_FALSE(allows(actions, "MAXIMIZE_VERT"));
        }
    }

    // A maximise request, as a double-click on the title bar makes it, leaves the window as it was.
    void expectMaximiseRefused() {
        session.askToMaximise(program.mainWindow());
        // The request may show for a moment before the window takes it back.
        waitUntil([this] { return session.isMaximised(program.mainWindow()); }, 1s);
        EXPECT_TRUE(waitUntil([this] {
            return !session.isMaximised(program.mainWindow()) &&
                   program.frame().topLeft() == kStoredPlace &&
                   program.client().size() == kClientSize;
        })) << "maximised to "
            << program.client().width() << " x " << program.client().height();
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

TEST_F(WindowRoads, BothWindowsHaveTheCloseButtonAloneAndTheMainWindowIsNeverMaximised) {
    startWithPhotos();
    {
        SCOPED_TRACE("at start-up: fixed");
        expectCloseButtonAlone(program.mainWindow());
        expectResizing(program.mainWindow(), false);
        expectMaximiseRefused();
    }
    {
        SCOPED_TRACE("the about box: fixed");
        program.clickAt(form::kKnopkaAbout);
        const WindowId about = program.waitForWindow("About");
        ASSERT_NE(about, 0u);
        waitUntil([&] { return !session.allowedActions(about).empty(); }, 3s);
        expectCloseButtonAlone(about);
        expectResizing(about, false);
        session.tap(XK_Return);
        ASSERT_TRUE(program.waitUntilGone("About"));
    }
    {
        SCOPED_TRACE("after a full view: sizeable");
        fullViewAndBack();
        expectCloseButtonAlone(program.mainWindow());
        expectResizing(program.mainWindow(), true);
        expectMaximiseRefused();
    }
}

// The window manager and the task bar are offered the program's icon in every size of the artwork,
// each the artwork's own image, by the main window and by the about box.
TEST_F(WindowRoads, BothWindowsOfferTheIconInEverySize) {
    program.start();
    auto expectArtwork = [this](WindowId window) {
        std::vector<QImage> icons;
        waitUntil([&] { return !(icons = session.windowIcons(window)).empty(); }, 3s);
        const std::vector<int> sides = {16, 24, 32, 48, 64, 96, 128, 256};
        ASSERT_EQ(icons.size(), sides.size());
        for (int side : sides) {
            SCOPED_TRACE(std::to_string(side) + " px");
            const auto icon = std::find_if(icons.begin(), icons.end(), [&](const QImage& image) {
                return image.size() == QSize(side, side);
            });
            ASSERT_NE(icon, icons.end());
            const QImage artwork(
                QStringLiteral(VANTORO_ASSETS_FOLDER "/icons/icon-%1.png").arg(side));
            EXPECT_EQ(*icon, artwork.convertToFormat(QImage::Format_ARGB32));
        }
    };
    {
        SCOPED_TRACE("the main window");
        expectArtwork(program.mainWindow());
    }
    {
        SCOPED_TRACE("the about box");
        program.clickAt(form::kKnopkaAbout);
        const WindowId about = program.waitForWindow("About");
        ASSERT_NE(about, 0u);
        expectArtwork(about);
        session.tap(XK_Return);
        EXPECT_TRUE(program.waitUntilGone("About"));
    }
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
