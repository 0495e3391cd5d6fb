#pragma once
// A private X server (Xvfb) with a real window manager (openbox), and what a user does on it: real
// input through the XTest extension, window geometry as the server knows it, and the pixels on the
// screen. Nothing here talks to the program under test except through the server.

#include <sys/types.h>

#include <QImage>
#include <QRect>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace vantoro::desktop {

// An X window id; Xlib itself stays out of the headers, its macros clash with the toolkit's.
using WindowId = unsigned long;

using namespace std::chrono_literals;

// The suite's one way of waiting: polls until the condition holds, and returns at once when it
// does. The deadline is a safety net, not a measure: it is stretched by deadlineScale(), so that a
// machine busy with other work never fails a test by its clock. True when the condition held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = 10s);
// For a span the test itself asserts, and so never stretched: whether the condition came to hold
// within it (a box that must not come up, a show that must start before a bus call could time out).
bool holdsWithin(const std::function<bool()>& condition, std::chrono::milliseconds span);
// How much longer than on a quiet machine a deadline runs: VANTORO_DESKTOP_DEADLINE_SCALE, 5 when
// unset. Set in this one place.
double deadlineScale();

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};
std::string describe(Rgb colour);

struct ServerOptions {
    int width = 1280;
    int height = 1024;
    bool windowManager = true;
    // The screen cut into two monitors side by side, each half its width (RandR monitors).
    bool twoMonitors = false;
};

class XSession {
  public:
    explicit XSession(ServerOptions options = {});
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // ":N", for the DISPLAY of programs started on this server.
    const std::string& displayName() const { return displayName_; }
    _XDisplay* display() const { return display_; }
    QRect screen() const { return {0, 0, options_.width, options_.height}; }

    // --- Windows. A window may vanish while the suite asks about it; it then counts as gone (left
    // out of a list, an empty title or rectangle). Any other X error is thrown.
    // Viewable client windows whose _NET_WM_PID is pid (a window manager's frames looked through).
    std::vector<WindowId> windowsOf(pid_t pid) const;
    std::string title(WindowId window) const;
    std::optional<WindowId> windowTitled(pid_t pid, const std::string& title) const;
    // The client area in root coordinates.
    QRect clientRect(WindowId window) const;
    // The outer rectangle: the window manager's frame, or the window itself without one.
    QRect frameRect(WindowId window) const;
    // Mapped and not iconified.
    bool isViewable(WindowId window) const;
    // What the window manager lets the user do with the window (_NET_WM_ALLOWED_ACTIONS), as atom
    // names: "_NET_WM_ACTION_RESIZE", ...
    std::vector<std::string> allowedActions(WindowId window) const;
    // The icon the window offers the window manager (_NET_WM_ICON), one image for each size, as
    // 32-bit ARGB; none when it offers none.
    std::vector<QImage> windowIcons(WindowId window) const;
    // What the window asks of the window manager through its Motif hints: the functions and the
    // decorations it wants (all when it states none).
    struct MotifHints {
        unsigned long functions = 0, decorations = 0;
    };
    MotifHints motifHints(WindowId window) const;
    // The window manager keeps the window maximised, in either direction (_NET_WM_STATE).
    bool isMaximised(WindowId window) const;
    // The window that has the focus as the window manager announces it (_NET_ACTIVE_WINDOW); 0 when
    // none.
    WindowId activeWindow() const;
    // The topmost managed window (the last of _NET_CLIENT_LIST_STACKING); 0 when none.
    WindowId topmostWindow() const;

    // --- What a user asks of the window manager.
    // Maximises the window as a double-click on its title bar or the maximise button does: a
    // _NET_WM_STATE request for both maximised states.
    void askToMaximise(WindowId window);
    // Iconifies the window as its minimise button does (ICCCM WM_CHANGE_STATE).
    void iconify(WindowId window);
    // Asks the window manager to close the window, as a task bar's close does
    // (_NET_CLOSE_WINDOW): the window manager sends it WM_DELETE_WINDOW, as for its close button.
    void askToClose(WindowId window);
    // Maps a window of another program over the area (the test's own connection owns it), and
    // waits until the window manager has made it the active window.
    WindowId openOtherWindow(QRect area);

    // --- Input: real device events through the server.
    void moveTo(QPoint point);
    void click(QPoint point, unsigned button = 1);
    void doubleClick(QPoint point);
    // Presses the left button at one point, moves to the other in steps and releases it there.
    void drag(QPoint from, QPoint to);
    // Holds the key (a keysym) while the action runs, as with Ctrl+click.
    void holding(unsigned long modifierKeysym, const std::function<void()>& action);
    void tap(unsigned long keysym);
    void keyDown(unsigned long keysym);
    void keyUp(unsigned long keysym);
    // Types printable ASCII as on a US keyboard.
    void type(const std::string& text);

    // --- Selections.
    // The text of the PRIMARY selection (what was last selected with the mouse), as UTF-8; empty
    // when nobody holds it or its owner did not answer.
    std::string primarySelection() const;

    // --- The server's own screen saver.
    void setScreenSaverTimeout(int seconds);
    bool screenSaverOn() const;
    // How long the server has seen no input, as screen lockers read it.
    std::chrono::milliseconds idleTime() const;

    // --- The screen.
    Rgb pixel(QPoint point) const;
    QImage grab(QRect area) const;
    QImage grabScreen() const { return grab(screen()); }

  private:
    void startServer();
    void startWindowManager();
    void splitIntoTwoMonitors();
    void sync() const;
    unsigned keycodeFor(unsigned long keysym, bool* shifted) const;

    ServerOptions options_;
    std::string displayName_;
    _XDisplay* display_ = nullptr;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
};

}  // namespace vantoro::desktop
