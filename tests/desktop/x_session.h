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

// Polls until the condition holds or the timeout passes; true when it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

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

    // --- Input: real device events through the server.
    void moveTo(QPoint point);
    void click(QPoint point, unsigned button = 1);
    void doubleClick(QPoint point);
    // Holds the key (a keysym) while the action runs, as with Ctrl+click.
    void holding(unsigned long modifierKeysym, const std::function<void()>& action);
    void tap(unsigned long keysym);
    void keyDown(unsigned long keysym);
    void keyUp(unsigned long keysym);
    // Types printable ASCII as on a US keyboard.
    void type(const std::string& text);

    // --- The server's own screen saver.
    void setScreenSaverTimeout(int seconds);
    bool screenSaverOn() const;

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
