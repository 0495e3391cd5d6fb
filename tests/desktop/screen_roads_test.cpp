// The show on a real screen: kept awake while it runs, on the monitor that holds the window.

#include <X11/keysym.h>

#include <thread>

#include "tests/desktop/desktop_test.h"
#include "tests/desktop/session_bus.h"

namespace vantoro::desktop {
namespace {

class ScreenAwakeRoads : public DesktopTest {
  protected:
    void prepare(int delaySeconds) {
        program.writeList(kUnviewedFile, {photo("red.png", kRed), photo("green.png", kGreen)});
        settings({"Top=100", "Left=50", "Zaderjka=" + std::to_string(delaySeconds)});
    }

    void startShow() {
        program.clickAt(form::kMyStart);
        ASSERT_TRUE(waitUntil([this] { return fullScreen(); })) << "the show did not start";
    }
};

TEST_F(ScreenAwakeRoads, TheServersScreenSaverStaysOffThroughAShowAndWorksAgainAfterIt) {
    prepare(30);
    program.start();
    session.setScreenSaverTimeout(2);
    startShow();
    std::this_thread::sleep_for(4s);
    EXPECT_FALSE(session.screenSaverOn()) << "the screen blanked during the show";
    ASSERT_TRUE(holdUntil(XK_Escape, [this] { return !fullScreen(); }));
    EXPECT_TRUE(waitUntil([this] { return session.screenSaverOn(); }, 8s))
        << "the screen saver stayed off after the show";
}

// How a show ends: the desktop's inhibition is given back each way.
enum class Ending { Escape, RunningOut, CloseRequest };

class DesktopInhibition : public ScreenAwakeRoads, public ::testing::WithParamInterface<Ending> {};

TEST_P(DesktopInhibition, IsAskedForAtTheShowsStartAndGivenBackAtItsEnd) {
    SessionBus bus(program.root() / "screen-saver.log");
    program.addEnvironment("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
    prepare(GetParam() == Ending::RunningOut ? 0 : 30);
    program.start();

    // The full view is no show: it asks for nothing.
    session.doubleClick(program.at(form::kPhotoCentre));
    ASSERT_TRUE(waitUntil([this] { return fullScreen(); }));
    session.tap(XK_Escape);
    ASSERT_TRUE(waitUntil([this] { return !fullScreen(); }));
    EXPECT_TRUE(bus.calls().empty());

    startShow();
    ASSERT_TRUE(waitUntil([&] { return !bus.calls().empty(); }));
    const std::string inhibit = bus.calls().front();
    EXPECT_EQ(inhibit.rfind("Inhibit 41 vantoro ", 0), 0u) << inhibit;

    switch (GetParam()) {
        case Ending::Escape:
            ASSERT_TRUE(holdUntil(XK_Escape, [this] { return !fullScreen(); }));
            break;
        case Ending::RunningOut:
            ASSERT_TRUE(waitUntil([this] { return !fullScreen(); }));
            break;
        case Ending::CloseRequest:
            session.holding(XK_Alt_L, [this] { session.tap(XK_F4); });
            ASSERT_TRUE(program.waitForExit());
            break;
    }
    EXPECT_TRUE(waitUntil([&] { return bus.calls().size() == 2; }, 3s));
    EXPECT_EQ(bus.calls(), (std::vector<std::string>{inhibit, "UnInhibit 41"}));
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopInhibition,
                         ::testing::Values(Ending::Escape, Ending::RunningOut,
                                           Ending::CloseRequest),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Ending::Escape:
                                     return "EndedByEscape";
                                 case Ending::RunningOut:
                                     return "RunOutOfPhotos";
                                 case Ending::CloseRequest:
                                     return "EndedByClosing";
                             }
                             return "";
                         });

// Two monitors side by side; the window placed so that most of it lies on one of them.
struct MonitorCase {
    int left;
    QRect monitor;
};

class TwoMonitors : public DesktopTest, public ::testing::WithParamInterface<MonitorCase> {
  protected:
    TwoMonitors()
        : DesktopTest(ServerOptions{.width = 2560, .height = 1024, .twoMonitors = true}) {}
};

TEST_P(TwoMonitors, FullScreenCoversTheMonitorHoldingMostOfTheWindowAndTheWindowComesBack) {
    const QRect monitor = GetParam().monitor;
    const QPoint place(GetParam().left, 100);
    program.writeList(kUnviewedFile, {photo("red.png", kRed), photo("green.png", kGreen)});
    settings({"Top=100", "Left=" + std::to_string(place.x()), "Zaderjka=30"});
    program.start();
    ASSERT_EQ(program.frame().topLeft(), place);
    const auto onMonitor = [&] { return program.client() == monitor; };

    session.doubleClick(program.at(form::kPhotoCentre));
    EXPECT_TRUE(waitUntil(onMonitor))
        << "full view at " << program.client().x() << "," << program.client().y() << " "
        << program.client().width() << "x" << program.client().height();
    session.tap(XK_Escape);
    EXPECT_TRUE(waitUntil([&] { return program.frame().topLeft() == place; }));

    program.clickAt(form::kMyStart);
    EXPECT_TRUE(waitUntil(onMonitor));
    EXPECT_TRUE(waitUntil([&] {
        const Rgb shown = program.photoCentre();
        return shown == kRed || shown == kGreen;
    }));
    ASSERT_TRUE(holdUntil(XK_Escape, [&] { return !onMonitor(); }));
    EXPECT_TRUE(waitUntil([&] { return program.frame().topLeft() == place; }));
}

constexpr QRect kLeftMonitor{0, 0, 1280, 1024};
constexpr QRect kRightMonitor{1280, 0, 1280, 1024};

INSTANTIATE_TEST_SUITE_P(Desktop, TwoMonitors,
                         ::testing::Values(MonitorCase{1500, kRightMonitor},
                                           MonitorCase{1000, kRightMonitor},
                                           MonitorCase{400, kLeftMonitor}),
                         [](const auto& info) { return "Left" + std::to_string(info.param.left); });

}  // namespace
}  // namespace vantoro::desktop
