/*
 * Runs a private Xvfb display for the desktop tests and acts on it as a user would, through Xlib
 * requests over a single connection per session. The constructor starts the server, opens the
 * connection, then optionally splits the screen and starts openbox; the other methods all rely on
 * that connection. Queries read window properties and geometry from the server, while input goes
 * out as XTest events. Xlib reports request errors through a process-wide handler that stores the
 * first unexpected one, and sync() turns it into an exception. Most public methods therefore call
 * sync() before reading or after sending. Waiting goes through waitUntil(), which stretches
 * deadlines, or holdsWithin(), which does not.
 */
#include "tests/desktop/x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/desktop/child_process.h"

namespace vantoro::desktop {

namespace {

// Gaps between input events: long enough for the toolkit to see separate events, short enough for
// a double-click.
constexpr auto kEventGap = 40ms;
// The same gap, for the server to keep itself (XTest's delay): a press and its release go in one
// request batch, so that however long the suite waits for the processor on a busy machine, a tap
// stays a tap (no key repeat sets in) and a double-click stays one.
constexpr unsigned long kServerGapMs = kEventGap.count();

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

// The program's windows come and go while the suite asks about them: a window found a moment ago
// may be destroyed before the next request names it. The server answers such a request with
// BadWindow or BadDrawable; the request then fails and its window counts as gone. Any other error
// is a fault of the suite, kept here until the next sync() throws it. Xlib's own handler would end
// the whole test process instead, without a screenshot and leaving the run's folder behind.
std::string& unexpectedXError() {
    // Xlib passes the handler no session pointer, so the store is shared by the whole process:
    // whichever session syncs next throws the error. An empty string means no error is pending.
    static std::string error;
    return error;
}

// Runs inside Xlib calls, so it only records the error and leaves the throwing to sync(). Xlib
// ignores the return value.
int recordXError(Display* display, XErrorEvent* event) {
    if (event->error_code == BadWindow || event->error_code == BadDrawable) return 0;
    // The first error is kept, since later ones are often only its consequences. Recording resumes
    // once sync() has emptied the store.
    if (!unexpectedXError().empty()) return 0;
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    unexpectedXError() = std::string("X error ") + text + " on request " +
                         std::to_string(event->request_code) + "." +
                         std::to_string(event->minor_code) + " for resource " +
                         std::to_string(event->resourceid);
    return 0;
}

// Reads the first 32-bit item of a property of any type, so it serves window ids as well as
// cardinals. A result of 0 is ambiguous on its own: found tells a stored 0 from an absent
// property, an item of another size or a vanished window.
unsigned long cardinalProperty(Display* display, Window window, const char* name, bool* found) {
    *found = false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, atom, 0, 1, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) != Success) {
        return 0;
    }
    unsigned long value = 0;
    // An absent property still returns Success, with format 0 and no items, so the call's status
    // alone does not prove that there is a value.
    if (data != nullptr && items == 1 && format == 32) {
        value = *reinterpret_cast<unsigned long*>(data);
        *found = true;
    }
    if (data != nullptr) XFree(data);
    return value;
}

// Every 32-bit item of a window's property (atoms, windows, cardinals); empty when it is absent.
std::vector<unsigned long> longsProperty(Display* display, Window window, const char* name,
                                         long maxItems = 1024) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    const Atom atom = XInternAtom(display, name, False);
    // The length is counted in 32-bit units, so maxItems is also the number of items read at most;
    // a longer property is cut short without notice. A failed request, as for a vanished window,
    // gives the same empty list as an absent property.
    if (XGetWindowProperty(display, window, atom, 0, maxItems, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* longs = reinterpret_cast<unsigned long*>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr) XFree(data);
    return values;
}

// A client message to the root window, as the window manager expects requests from other clients.
void sendToWindowManager(Display* display, Window window, const char* type,
                         std::initializer_list<long> data) {
    // Zeroing the event leaves unused data fields at 0, so callers need to pass only the values
    // they use.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    int i = 0;
    // A format 32 client message has room for five longs and nothing here checks the count. The
    // longest list passed in this file has four.
    for (long value : data) event.xclient.data.l[i++] = value;
    // The two masks deliver the event to the client that selected substructure redirection on the
    // root, which is the window manager.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Flushes the request and waits until the server has handled it. An error from it is only
    // recorded here and is thrown by the next sync().
    XSync(display, False);
}

// IsViewable requires the ancestors to be mapped too, so a mapped window inside an unmapped frame
// does not count. The attributes are filled only when the call succeeds, so that test has to come
// first.
bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// The direct children, in the server's stacking order from bottom to top. A window that has
// vanished gives an empty list, so a walk through the tree simply goes on.
std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        result.assign(children, children + count);
        if (children != nullptr) XFree(children);
    }
    return result;
}

}  // namespace

double deadlineScale() {
    // Read once, at the first call; changing the environment variable later has no effect.
    static const double scale = [] {
        const char* set = std::getenv("VANTORO_DESKTOP_DEADLINE_SCALE");
        const double value = set != nullptr ? std::atof(set) : 0;
        // Only values from 1 up are accepted, so a deadline can be stretched but not shortened.
        // With "8" the scale is 8; "0.5", or text that atof() reads as 0, falls back to 5 just as
        // an unset variable does.
        return value >= 1 ? value : 5.0;
    }();
    return scale;
}

bool holdsWithin(const std::function<bool()>& condition, std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    for (;;) {
        // The condition is tested before the clock, so it runs at least once even for a zero span,
        // and once more after the last sleep. It can thus still succeed slightly past the end, by
        // up to one 25 ms pause plus its own running time.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(25ms);
    }
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    // With the default scale of 5, a deadline of 3 s runs for up to 15 s. The product is a
    // floating-point duration, hence the cast back to whole milliseconds.
    return holdsWithin(condition, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline * deadlineScale()));
}

std::string describe(Rgb colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

// The order matters: both later steps need displayName_, which startServer() sets, and the
// monitors are in place before the window manager starts, so it finds the final layout.
XSession::XSession(ServerOptions options) : options_(options) {
    startServer();
    if (options_.twoMonitors) splitIntoTwoMonitors();
    if (options_.windowManager) startWindowManager();
}

XSession::~XSession() {
    // The connection is closed while the server still runs, because closing talks to the server
    // and Xlib ends the process when a connection breaks. The window manager, itself a client of
    // the server, is stopped before it for the same reason of order.
    if (display_ != nullptr) XCloseDisplay(display_);
    stop(windowManager_);
    stop(server_);
}

void XSession::startServer() {
    // One handler for the whole process; setting it again is harmless.
    XSetErrorHandler(recordXError);
    // The server picks a free display itself and writes its number to the pipe.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) fail("pipe failed");
    // For the default options this gives "1280x1024x24", the last number being the colour depth
    // that grab() relies on for its pixel layout.
    const std::string screen =
        std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen,
                     "-nolisten", "tcp", "-noreset"},
                    {}, pipeFds[1]);
    // A real server's input is stamped by the kernel when a person makes it; XTest's is stamped
    // when the server handles it, so on a busy machine a starved server stretches a double-click's
    // gaps past the double-click time. Where allowed (as root) the server goes before the machine's
    // other work; the program under test does not.
    setpriority(PRIO_PROCESS, server_, -10);
    // Our copy of the write end has to be closed before reading. Otherwise the pipe would never
    // reach its end if the server died without writing a number, and the read would hang.
    close(pipeFds[1]);
    const std::string number = readLine(pipeFds[0]);
    close(pipeFds[0]);
    if (number.empty()) fail("Xvfb did not start (is the xvfb package installed?)");
    displayName_ = ":" + number;
    display_ = XOpenDisplay(displayName_.c_str());
    if (display_ == nullptr) fail("cannot open display " + displayName_);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) fail("no XTest extension");
}

void XSession::startWindowManager() {
    windowManager_ =
        spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + displayName_, "HOME=/nonexistent"});
    // The window manager is ready once it announces itself on the root window.
    const bool ready = waitUntil([this] {
        // Only the presence of the property matters here, not the window id it holds.
        bool found = false;
        cardinalProperty(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", &found);
        return found;
    });
    if (!ready) fail("openbox did not start (is the openbox package installed?)");
}

void XSession::splitIntoTwoMonitors() {
    // Sizes in pixels over millimetres, places after "+"; the monitors belong to no output.
    const int half = options_.width / 2;
    // At the default size this is "640/300x1024/240"; the left monitor is placed at "+0+0" and the
    // right one at "+640+0".
    const std::string size =
        std::to_string(half) + "/300x" + std::to_string(options_.height) + "/240";
    const std::vector<std::string> display{"DISPLAY=" + displayName_};
    if (run({"xrandr", "--setmonitor", "left", size + "+0+0", "none"}, display) != 0 ||
        run({"xrandr", "--setmonitor", "right", size + "+" + std::to_string(half) + "+0", "none"},
            display) != 0) {
        fail("xrandr could not set two monitors (is x11-xserver-utils installed?)");
    }
}

// Follows the usual selection exchange: ask the owner to convert the text, wait for its
// SelectionNotify, then read the property it wrote on our window. The window is never mapped; it
// exists only to receive the answer.
std::string XSession::primarySelection() const {
    const Window requestor =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom property = XInternAtom(display_, "VANTORO_SELECTION", False);
    XConvertSelection(display_, XA_PRIMARY, utf8, property, requestor, CurrentTime);
    // Sends the request out before the wait starts. XSync is called with False there, so an answer
    // that has already arrived stays in the queue for the check below.
    sync();
    XEvent answer{};
    const bool answered = waitUntil(
        [&] { return XCheckTypedWindowEvent(display_, requestor, SelectionNotify, &answer); }, 3s);
    std::string text;
    // The property is None when there is no owner or the owner refused the conversion, so both
    // cases leave the text empty.
    if (answered && answer.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads up to 1 << 20 units of 4 bytes, that is 4 MiB. The True asks the server to delete
        // the property once it has been read to its end.
        if (XGetWindowProperty(display_, requestor, property, 0, 1 << 20, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            // Text comes in 8-bit items. Any other format, such as the INCR reply that announces a
            // transfer in pieces, gives an empty string.
            if (format == 8) text.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
    }
    XDestroyWindow(display_, requestor);
    sync();
    return text;
}

void XSession::setScreenSaverTimeout(int seconds) {
    // A timeout of 0 switches the screen saver off. The interval of 0 means no periodic change of
    // the pattern.
    XSetScreenSaver(display_, seconds, 0, DontPreferBlanking, AllowExposures);
    sync();
}

bool XSession::screenSaverOn() const {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info);
    const bool on = info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

std::chrono::milliseconds XSession::idleTime() const {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info);
    // The server reports the idle time in milliseconds, so it is taken over without conversion.
    const std::chrono::milliseconds idle(info->idle);
    XFree(info);
    return idle;
}

void XSession::sync() const {
    // The round trip makes the server handle everything sent so far, and errors from those
    // requests reach recordXError() before it returns. False keeps queued events.
    XSync(display_, False);
    if (!unexpectedXError().empty()) {
        // The store is emptied before throwing, so one error fails one call and not each later
        // sync() as well.
        const std::string error = std::exchange(unexpectedXError(), {});
        fail(error);
    }
}

// Walks down from the root with a stack of windows still to open. The order of the result follows
// that walk and is not the stacking order; use topmostWindow() for that.
std::vector<WindowId> XSession::windowsOf(pid_t pid) const {
    sync();
    std::vector<WindowId> found;
    // Clients are children of the root without a window manager, grandchildren or deeper with one.
    std::vector<std::pair<Window, int>> pending{{DefaultRootWindow(display_), 0}};
    while (!pending.empty()) {
        auto [window, depth] = pending.back();
        pending.pop_back();
        for (Window child : childrenOf(display_, window)) {
            bool hasPid = false;
            const auto owner = cardinalProperty(display_, child, "_NET_WM_PID", &hasPid);
            // A window that states a pid ends the descent, whether or not it matches, so a
            // program's inner windows are not listed beside their top-level window.
            if (hasPid) {
                if (owner == static_cast<unsigned long>(pid) && viewable(display_, child)) {
                    found.push_back(child);
                }
            } else if (depth < 3) {
                // The root has depth 0 and windows up to depth 3 are opened, so windows are
                // examined down to four levels below the root.
                pending.push_back({child, depth + 1});
            }
        }
    }
    return found;
}

std::string XSession::title(WindowId window) const {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    // Only a UTF8_STRING value is accepted; another type yields no items and so an empty title.
    // The length of 1024 units limits a title to 4096 bytes.
    if (XGetWindowProperty(display_, window, name, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
        text.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return text;
}

// Needs an exact match of the title, and returns the first hit in the order of windowsOf() when
// several windows share it.
std::optional<WindowId> XSession::windowTitled(pid_t pid, const std::string& wanted) const {
    for (WindowId window : windowsOf(pid)) {
        if (title(window) == wanted) return window;
    }
    return std::nullopt;
}

QRect XSession::clientRect(WindowId window) const {
    sync();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return {};
    int x = 0, y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which is the frame under a window
    // manager. Translating the window's own origin gives root coordinates: a client at (1, 20) in
    // a frame at (100, 100) comes out at (101, 120).
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y,
                               &child)) {
        return {};
    }
    return {x, y, attributes.width, attributes.height};
}

QRect XSession::frameRect(WindowId window) const {
    sync();
    // The ancestor just below the root is the frame (or the window itself).
    Window outer = window;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // If the window vanishes during the climb, the loop ends and clientRect() then answers for
        // the last window reached, with an empty rectangle if that one is gone too.
        if (XQueryTree(display_, outer, &root, &parent, &children, &count) == 0) break;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        outer = parent;
    }
    return clientRect(outer);
}

bool XSession::isViewable(WindowId window) const {
    sync();
    return viewable(display_, window);
}

std::vector<std::string> XSession::allowedActions(WindowId window) const {
    sync();
    std::vector<std::string> names;
    for (unsigned long atom : longsProperty(display_, window, "_NET_WM_ALLOWED_ACTIONS")) {
        // The property holds atoms, which are numbers valid only on this server, so each is turned
        // into its name. Xlib allocates that name and it has to be freed here.
        char* name = XGetAtomName(display_, atom);
        if (name == nullptr) continue;
        names.emplace_back(name);
        XFree(name);
    }
    return names;
}

std::vector<QImage> XSession::windowIcons(WindowId window) const {
    sync();
    // Image after image: width, height, then the pixels row by row, each a 32-bit ARGB value.
    const auto values = longsProperty(display_, window, "_NET_WM_ICON", 1 << 22);
    std::vector<QImage> images;
    for (std::size_t at = 0; at + 2 <= values.size();) {
        const unsigned long width = values[at], height = values[at + 1];
        at += 2;
        // Checks the header before trusting it to size an image. Dividing the remaining items by
        // the width tells whether all rows are there: for 16 x 16, 256 items give 16 rows and
        // pass, while 255 give 15 and stop the loop. Images read before that point are kept.
        if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
            (values.size() - at) / width < height) {
            break;
        }
        QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Each item sits in a long, which is 64 bits wide on 64-bit Linux, so the cast keeps
            // the low 32 bits that hold the pixel.
            for (int x = 0; x < image.width(); ++x) row[x] = static_cast<QRgb>(values[at++]);
        }
        images.push_back(image);
    }
    return images;
}

XSession::MotifHints XSession::motifHints(WindowId window) const {
    // flags, functions, decorations, input mode, status; flag 1 states the functions, 2 the
    // decorations; bit 0 of either means all.
    constexpr unsigned long kAll = 1;
    const auto hints = longsProperty(display_, window, "_MOTIF_WM_HINTS");
    MotifHints result{kAll, kAll};
    // Fewer than three items cannot hold both fields, so a missing or short property counts as
    // asking for everything.
    if (hints.size() < 3) return result;
    // Each field counts only when its flag is set. Hints of {2, 0, 0} leave functions at 1,
    // meaning all, and set decorations to 0, meaning none.
    if (hints[0] & 1) result.functions = hints[1];
    if (hints[0] & 2) result.decorations = hints[2];
    return result;
}

bool XSession::isMaximised(WindowId window) const {
    sync();
    const unsigned long horizontal = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const unsigned long vertical = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    for (unsigned long state : longsProperty(display_, window, "_NET_WM_STATE")) {
        if (state == horizontal || state == vertical) return true;
    }
    return false;
}

WindowId XSession::activeWindow() const {
    sync();
    const auto active = longsProperty(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

WindowId XSession::topmostWindow() const {
    sync();
    const auto stacking =
        longsProperty(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING");
    // The list runs from bottom to top, so the last entry is the topmost.
    return stacking.empty() ? 0 : stacking.back();
}

void XSession::askToMaximise(WindowId window) {
    constexpr long kAdd = 1, kFromUser = 2;
    // One message names both directions, so the window manager handles them as a single change
    // instead of two resizes.
    sendToWindowManager(
        display_, window, "_NET_WM_STATE",
        {kAdd, long(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
         long(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False)), kFromUser});
}

void XSession::askToClose(WindowId window) {
    constexpr long kFromUser = 2;
    sendToWindowManager(display_, window, "_NET_CLOSE_WINDOW", {CurrentTime, kFromUser});
}

void XSession::iconify(WindowId window) {
    XIconifyWindow(display_, window, DefaultScreen(display_));
    sync();
}

WindowId XSession::openOtherWindow(QRect area) {
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), area.x(),
                                              area.y(), static_cast<unsigned>(area.width()),
                                              static_cast<unsigned>(area.height()), 0,
                                              BlackPixel(display_, DefaultScreen(display_)),
                                              WhitePixel(display_, DefaultScreen(display_)));
    // Placed where asked, not where the window manager would choose.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = area.x();
    hints.y = area.y();
    hints.width = area.width();
    hints.height = area.height();
    // The hints have to be set before the window is mapped, because the window manager reads them
    // when it handles the map request.
    XSetWMNormalHints(display_, window, &hints);
    XStoreName(display_, window, "other program");
    XMapRaised(display_, window);
    sync();
    waitUntil([&] { return activeWindow() == window; }, 3s);
    return window;
}

void XSession::moveTo(QPoint point) {
    // Screen -1 means the one the pointer is on. The last argument of the XTest calls is a delay
    // in milliseconds, not a time stamp; CurrentTime is 0 and so means no delay.
    XTestFakeMotionEvent(display_, -1, point.x(), point.y(), CurrentTime);
    sync();
    std::this_thread::sleep_for(kEventGap);
}

void XSession::drag(QPoint from, QPoint to) {
    moveTo(from);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    sync();
    std::this_thread::sleep_for(kEventGap);
    constexpr int kSteps = 8;
    // Moves in eight parts with a gap after each, so the toolkit sees motion with the button held.
    // From x = 100 to 180 the stops are 110, 120 and so on; the last step is the full distance and
    // lands exactly on the target.
    for (int step = 1; step <= kSteps; ++step) moveTo(from + (to - from) * step / kSteps);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    sync();
    std::this_thread::sleep_for(kEventGap);
}

void XSession::click(QPoint point, unsigned button) {
    moveTo(point);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    // The delay is kept by the server, so the button stays down for 40 ms however late this
    // process runs next.
    XTestFakeButtonEvent(display_, button, False, kServerGapMs);
    sync();
    std::this_thread::sleep_for(kEventGap);
}

void XSession::doubleClick(QPoint point) {
    moveTo(point);
    for (int i = 0; i < 2; ++i) {
        // The first press goes out at once and each later event waits 40 ms: press at 0, release
        // at 40, press at 80, release at 120.
        XTestFakeButtonEvent(display_, 1, True, i == 0 ? CurrentTime : kServerGapMs);
        XTestFakeButtonEvent(display_, 1, False, kServerGapMs);
    }
    sync();
    std::this_thread::sleep_for(kEventGap);
}

void XSession::holding(unsigned long modifierKeysym, const std::function<void()>& action) {
    keyDown(modifierKeysym);
    action();
    keyUp(modifierKeysym);
}

// Finds the key that carries the keysym, and whether it needs Shift. For 'A' the key's plain level
// is 'a' and its second level 'A', so shifted is true; for 'a' it is false. A keysym without a key
// throws.
unsigned XSession::keycodeFor(unsigned long keysym, bool* shifted) const {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) fail("no key for keysym " + std::to_string(keysym));
    *shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym &&
               XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
    return code;
}

// Presses only the key itself and leaves it down, so each call needs a matching keyUp(). The
// shifted result is not used, as holding() passes modifiers.
void XSession::keyDown(unsigned long keysym) {
    bool shifted = false;
    XTestFakeKeyEvent(display_, keycodeFor(keysym, &shifted), True, CurrentTime);
    sync();
    std::this_thread::sleep_for(kEventGap);
}

void XSession::keyUp(unsigned long keysym) {
    bool shifted = false;
    XTestFakeKeyEvent(display_, keycodeFor(keysym, &shifted), False, CurrentTime);
    sync();
    std::this_thread::sleep_for(kEventGap);
}

void XSession::tap(unsigned long keysym) {
    bool shifted = false;
    const unsigned code = keycodeFor(keysym, &shifted);
    const unsigned shift = XKeysymToKeycode(display_, XK_Shift_L);
    // Shift goes down before the key and up after it, all in one batch, so the program sees the
    // key with Shift held for its whole press.
    if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, kServerGapMs);
    if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    sync();
    std::this_thread::sleep_for(kEventGap);
}

// Capitals and symbols get their Shift from tap(). The cast stops bytes above 127 from turning
// into huge keysyms by sign extension. A character with no key of its own keysym, such as a
// newline, throws after the text before it has been typed.
void XSession::type(const std::string& text) {
    // Latin-1 keysyms equal their characters.
    for (char c : text) tap(static_cast<unsigned char>(c));
}

Rgb XSession::pixel(QPoint point) const {
    const QRgb value = grab(QRect(point, QSize(1, 1))).pixel(0, 0);
    return {qRed(value), qGreen(value), qBlue(value)};
}

QImage XSession::grab(QRect area) const {
    sync();
    // The server refuses an image request that reaches outside the root window, so only the
    // visible part is fetched. The result still has the size asked for, with black where the area
    // leaves the screen.
    const QRect inside = area.intersected(screen());
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    if (inside.isEmpty()) return image;
    XImage* shot = XGetImage(display_, DefaultRootWindow(display_), inside.x(), inside.y(),
                             static_cast<unsigned>(inside.width()),
                             static_cast<unsigned>(inside.height()), AllPlanes, ZPixmap);
    if (shot == nullptr) return image;
    for (int y = 0; y < inside.height(); ++y) {
        for (int x = 0; x < inside.width(); ++x) {
            const unsigned long value = XGetPixel(shot, x, y);
            // Shifts from the visible part to the requested area: for an area starting at x = -10
            // the visible part starts at 0, so its first column lands in column 10. The top byte
            // is forced to opaque, as the server's pixel carries only 24 bits of colour.
            image.setPixel(inside.x() - area.x() + x, inside.y() - area.y() + y,
                           static_cast<QRgb>(0xFF000000u | (value & 0xFFFFFFu)));
        }
    }
    XDestroyImage(shot);
    return image;
}

}  // namespace vantoro::desktop
