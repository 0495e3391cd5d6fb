#include "platform/qt/screen_awake.h"

#include <QGuiApplication>

#include "platform/qt/desktop_inhibition.h"

// Xlib after the toolkit's headers: its macros (Status, Bool, None) would break them.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace vantoro {

namespace {

// Well inside the shortest idle time a desktop lets its user set (a minute), and rare enough to
// cost nothing.
constexpr int kStillHereMs = 3000;

Display* xDisplay() {
    auto* app = qGuiApp;
    if (app == nullptr) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

bool suspendXSaver(bool suspend) {
    Display* display = xDisplay();
    if (display == nullptr) return false;
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(display, &event, &error)) return false;
    XScreenSaverSuspend(display, suspend ? True : False);
    XFlush(display);
    return true;
}

// The core protocol's reset of the screen saver, which also starts the server's idle time afresh:
// lockers that read the idle time (through the screen-saver extension) see a user who is there.
// No input is made up, so nothing reaches a window, and the server needs no input extension.
void resetXIdleTime() {
    Display* display = xDisplay();
    if (display == nullptr) return;
    XResetScreenSaver(display);
    XFlush(display);
}

}  // namespace

ScreenAwake::ScreenAwake(const QString& application, const QString& reason)
    : xSaverSuspended_(suspendXSaver(true)),
      inhibition_(DesktopInhibition::ask(application, reason)) {
    QObject::connect(&stillHere_, &QTimer::timeout, [this] {
        resetXIdleTime();
        if (inhibition_) inhibition_->poke();
    });
    stillHere_.start(kStillHereMs);
}

ScreenAwake::~ScreenAwake() {
    stillHere_.stop();
    if (xSaverSuspended_) suspendXSaver(false);
    if (inhibition_) inhibition_->end();
}

}  // namespace vantoro
