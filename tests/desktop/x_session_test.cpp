// The suite's own X session: a window that vanishes while the suite asks about it counts as gone,
// and any other X error fails the test that caused it, instead of ending the whole test process.

#include "tests/desktop/x_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

// Xlib after the test framework: its macro None would rename one of the framework's types.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

namespace vantoro::desktop {
namespace {

// A client of its own on the session's server, as the program under test is.
class Client {
  public:
    explicit Client(const XSession& session)
        : display_(XOpenDisplay(session.displayName().c_str())) {}
    ~Client() { XCloseDisplay(display_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // A mapped top-level window that names this process as its owner.
    Window openWindow(const char* title) {
        const Window window =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 200, 100, 0, 0, 0);
        const long pid = getpid();
        XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                        XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title),
                        static_cast<int>(std::strlen(title)));
        XMapWindow(display_, window);
        XSync(display_, False);
        return window;
    }

    void destroy(Window window) {
        XDestroyWindow(display_, window);
        XSync(display_, False);
    }

  private:
    Display* display_;
};

TEST(XSession, AWindowDestroyedCountsAsGoneInEveryQuery) {
    XSession session(ServerOptions{.windowManager = false});
    Client client(session);
    const Window window = client.openWindow("Short-lived");
    ASSERT_TRUE(
        waitUntil([&] { return session.windowTitled(getpid(), "Short-lived").has_value(); }));
    EXPECT_EQ(session.clientRect(window), QRect(10, 10, 200, 100));

    client.destroy(window);
    EXPECT_EQ(session.title(window), "");
    EXPECT_TRUE(session.clientRect(window).isEmpty());
    EXPECT_TRUE(session.frameRect(window).isEmpty());
    EXPECT_TRUE(session.windowsOf(getpid()).empty());
    EXPECT_FALSE(session.windowTitled(getpid(), "Short-lived"));
}

TEST(XSession, AnotherXErrorFailsTheNextRequestOfTheSuite) {
    XSession session(ServerOptions{.windowManager = false});
    // No pixmap has this id: BadPixmap, which no vanished window explains.
    XFreePixmap(session.display(), 0x1fffffff);
    EXPECT_THROW(session.windowsOf(getpid()), std::runtime_error);
    // Reported once: the session goes on working.
    EXPECT_NO_THROW(session.windowsOf(getpid()));
}

}  // namespace
}  // namespace vantoro::desktop
