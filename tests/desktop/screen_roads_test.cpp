// The show on a real screen: kept awake while it runs, on the monitor that holds the window.

#include <X11/keysym.h>

#include <optional>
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

// The session bus as the program finds it: how it gets there, and how the desktop's screen saver on
// it answers. Whatever the bus does, the show starts and ends at once and the X server's own saver
// comes back after it.
enum class BusRoad {
    Autolaunch,            // no bus address: the program autolaunches a bus (no screen saver on it)
    AutolaunchFindsNoBus,  // no bus address, and the autolaunch hands out one where nothing listens
    AutolaunchFindsTheBus,  // no bus address: the autolaunch hands out the private bus below
    Address,                // a private bus with a fake screen saver, by DBUS_SESSION_BUS_ADDRESS
};

struct BusCase {
    const char* name;
    BusRoad road;
    SaverAnswer answer = SaverAnswer::Grants;
    bool busDiesMidShow = false;
    // The screen saver lives to see the show's end and grants an inhibition: it gets it back.
    bool inhibitionGivenBack = false;
};

class ScreenSaverAfterAShow : public ScreenAwakeRoads,
                              public ::testing::WithParamInterface<BusCase> {};

// What "at once" means here: under half of the bus's default call timeout (25 s), which a show
// that waited for the bus would take at least, and under the late screen saver's answer (16 s);
// far more than a busy machine takes to start or end a show. A bound the test asserts, so it is
// not stretched as deadlines are.
constexpr auto kAtOnce = 12s;

TEST_P(ScreenSaverAfterAShow, ComesBackAndTheShowNeverWaitsForTheBus) {
    const BusCase& bus = GetParam();
    std::optional<SessionBus> privateBus;
    switch (bus.road) {
        case BusRoad::Autolaunch:
            break;
        case BusRoad::AutolaunchFindsNoBus:
            announceSessionBus(session, "unix:path=" + (program.root() / "no-bus").string());
            break;
        case BusRoad::AutolaunchFindsTheBus:
            privateBus.emplace(program.root() / "screen-saver.log", session, bus.answer);
            announceSessionBus(session, privateBus->address());
            break;
        case BusRoad::Address:
            privateBus.emplace(program.root() / "screen-saver.log", session, bus.answer);
            program.addEnvironment("DBUS_SESSION_BUS_ADDRESS=" + privateBus->address());
            break;
    }
    prepare(30);
    program.start();
    session.setScreenSaverTimeout(2);

    program.clickAt(form::kMyStart);
    EXPECT_TRUE(holdsWithin(
        [this] {
            const Rgb shown = program.photoCentre();
            return fullScreen() && (shown == kRed || shown == kGreen);
        },
        kAtOnce))
        << "the show did not start at once";
    // A slow or late screen saver writes the call down when it answers.
    if (privateBus && bus.answer != SaverAnswer::Slow && bus.answer != SaverAnswer::Late) {
        EXPECT_TRUE(waitUntil([&] { return !privateBus->calls().empty(); }))
            << "the screen saver was not asked";
    }
    if (bus.busDiesMidShow) privateBus->killDaemon();
    // Twice the saver's time without input: at no moment does the screen blank.
    EXPECT_FALSE(holdsWithin([this] { return session.screenSaverOn(); }, 4s))
        << "the screen blanked during the show";

    session.keyDown(XK_Escape);
    const bool ended = holdsWithin([this] { return !fullScreen(); }, kAtOnce);
    session.keyUp(XK_Escape);
    ASSERT_TRUE(ended) << "the show did not end at once";
    EXPECT_TRUE(waitUntil([this] { return session.screenSaverOn(); }, 8s))
        << "the screen saver stayed off after the show";
    // The window is free after the show: the full view opens and closes at once.
    session.doubleClick(program.at(form::kPhotoCentre));
    EXPECT_TRUE(holdsWithin([this] { return fullScreen(); }, kAtOnce)) << "the window is held";
    session.tap(XK_Escape);
    EXPECT_TRUE(holdsWithin([this] { return !fullScreen(); }, kAtOnce));

    if (bus.inhibitionGivenBack) {
        const auto givenBack = [&] {
            const auto calls = privateBus->calls();
            return calls.size() == 2 && calls[0].rfind("Inhibit 41 vantoro ", 0) == 0 &&
                   calls[1] == "UnInhibit 41";
        };
        EXPECT_TRUE(waitUntil(givenBack, 10s)) << "the desktop's inhibition was not given back: "
                                               << ::testing::PrintToString(privateBus->calls());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, ScreenSaverAfterAShow,
    ::testing::Values(
        BusCase{"Autolaunched", BusRoad::Autolaunch},
        BusCase{"AutolaunchFindsNoBus", BusRoad::AutolaunchFindsNoBus},
        BusCase{"AutolaunchFindsTheBus", BusRoad::AutolaunchFindsTheBus, SaverAnswer::Grants, false,
                true},
        BusCase{"SaverGrants", BusRoad::Address, SaverAnswer::Grants, false, true},
        BusCase{"SaverAnswersWithAnError", BusRoad::Address, SaverAnswer::Fails},
        BusCase{"SaverNeverAnswers", BusRoad::Address, SaverAnswer::Silent},
        BusCase{"SaverAnswersSlowly", BusRoad::Address, SaverAnswer::Slow, false, true},
        BusCase{"SaverAnswersAfterTheShow", BusRoad::Address, SaverAnswer::Late, false, true},
        BusCase{"SaverDiesMidShow", BusRoad::Address, SaverAnswer::Dies},
        BusCase{"BusDiesMidShow", BusRoad::Address, SaverAnswer::Grants, true}),
    [](const auto& info) { return std::string(info.param.name); });

// How a show ends: the desktop's inhibition is given back each way.
enum class Ending { Escape, RunningOut, CloseRequest };

class DesktopInhibition : public ScreenAwakeRoads, public ::testing::WithParamInterface<Ending> {};

TEST_P(DesktopInhibition, IsAskedForAtTheShowsStartAndGivenBackAtItsEnd) {
    SessionBus bus(program.root() / "screen-saver.log", session);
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

// Each desktop's service on the bus, alone or before others: the first of the list that is there is
// asked at the show's start and given back at its end; the others are left alone.
struct ServiceCase {
    const char* name;
    std::vector<SaverService> onTheBus;  // the first is the one to be asked
    const char* asked;                   // how its first call begins
    const char* givenBack;  // its last call; none for a desktop that wants activity instead
};

class EachDesktop : public ScreenAwakeRoads, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(EachDesktop, KeepsTheScreenAwakeThroughItsServiceAndGivesItBack) {
    const ServiceCase& desktop = GetParam();
    SessionBus bus(program.root() / "screen-saver.log", session, SaverAnswer::Grants,
                   desktop.onTheBus);
    program.addEnvironment("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
    prepare(30);
    program.start();
    startShow();
    ASSERT_TRUE(waitUntil([&] { return !bus.calls().empty(); })) << "the service was not asked";
    EXPECT_EQ(bus.calls().front().rfind(desktop.asked, 0), 0u) << bus.calls().front();
    if (desktop.givenBack == nullptr) {
        EXPECT_TRUE(waitUntil([&] { return bus.calls().size() >= 3; }, 12s))
            << "the desktop was not told again and again while the show waits";
    }

    ASSERT_TRUE(holdUntil(XK_Escape, [this] { return !fullScreen(); }));
    if (desktop.givenBack != nullptr) {
        EXPECT_TRUE(waitUntil([&] { return bus.calls().size() == 2; }, 3s));
        EXPECT_EQ(bus.calls().back(), desktop.givenBack) << ::testing::PrintToString(bus.calls());
    } else {
        // The calls stop: more than two of the show's periods (3 s) pass without one, and only a
        // call already on its way at the show's end may land after it.
        const size_t atTheEnd = bus.calls().size();
        size_t told = atTheEnd;
        auto lastCall = std::chrono::steady_clock::now();
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (bus.calls().size() != told) {
                    told = bus.calls().size();
                    lastCall = now;
                }
                return now - lastCall >= 7s;
            },
            20s))
            << "the desktop is still told after the show";
        EXPECT_LE(told, atTheEnd + 1) << ::testing::PrintToString(bus.calls());
    }
    for (size_t other = 1; other < desktop.onTheBus.size(); ++other) {
        EXPECT_EQ(bus.calls(other), std::vector<std::string>{}) << "service " << other;
    }
}

constexpr char kInhibited[] = "Inhibit 41 vantoro Slide show running";
constexpr char kUnInhibited[] = "UnInhibit 41";

INSTANTIATE_TEST_SUITE_P(
    Desktop, EachDesktop,
    ::testing::Values(
        ServiceCase{"Freedesktop", {SaverService::Freedesktop}, kInhibited, kUnInhibited},
        ServiceCase{"Mate", {SaverService::Mate}, kInhibited, kUnInhibited},
        ServiceCase{"Cinnamon", {SaverService::Cinnamon}, "SimulateUserActivity", nullptr},
        ServiceCase{"Xfce", {SaverService::Xfce}, kInhibited, kUnInhibited},
        ServiceCase{"PowerManager", {SaverService::PowerManager}, kInhibited, kUnInhibited},
        ServiceCase{
            "Portal", {SaverService::Portal}, "Inhibit 41 flags 8 Slide show running", "Close 41"},
        ServiceCase{"MateBeforeXfceAndThePortal",
                    {SaverService::Mate, SaverService::Xfce, SaverService::Portal},
                    kInhibited,
                    kUnInhibited},
        ServiceCase{"PowerManagerBeforeThePortal",
                    {SaverService::PowerManager, SaverService::Portal},
                    kInhibited,
                    kUnInhibited}),
    [](const auto& info) { return std::string(info.param.name); });

// Screen lockers that watch the X server's idle time rather than its saver: the show keeps that
// time low while it waits for no one, and gives it back to grow after.
TEST_F(ScreenAwakeRoads, TheServersIdleTimeStaysLowDuringAShowAndGrowsAfterIt) {
    prepare(30);
    program.start();
    startShow();
    // No input from here on: left alone, the idle time would reach ten seconds.
    std::chrono::milliseconds longest{0};
    for (const auto end = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(250ms)) {
        longest = std::max(longest, session.idleTime());
    }
    EXPECT_LT(longest, 6s) << "idle for " << longest.count() << " ms during the show";

    ASSERT_TRUE(holdUntil(XK_Escape, [this] { return !fullScreen(); }));
    EXPECT_TRUE(waitUntil([this] { return session.idleTime() > 8s; }, 15s))
        << "the idle time stayed low after the show: " << session.idleTime().count() << " ms";
}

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
