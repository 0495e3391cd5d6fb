#include "platform/screen_awake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>

// Xlib after the toolkit's headers: its macros (Status, Bool, None) would break them.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace vantoro {

namespace {

constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kPath[] = "/org/freedesktop/ScreenSaver";
constexpr char kInterface[] = "org.freedesktop.ScreenSaver";
// A screen-saver service that does not answer must not hold up the show.
constexpr int kCallTimeoutMs = 1000;

Display* xDisplay() {
    auto* app = qGuiApp;
    if (app == nullptr) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

}  // namespace

ScreenAwake::ScreenAwake(const QString& application, const QString& reason) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without the service the bus answers the call with an error at once.
    if (bus.isConnected()) {
        QDBusMessage inhibit =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        inhibit << application << reason;
        const QDBusMessage reply = bus.call(inhibit, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
            inhibitCookie_ = reply.arguments().first().toUInt();
        }
    }
    if (Display* display = xDisplay()) {
        int event = 0, error = 0;
        if (XScreenSaverQueryExtension(display, &event, &error)) {
            XScreenSaverSuspend(display, True);
            XFlush(display);
            xSaverSuspended_ = true;
        }
    }
}

ScreenAwake::~ScreenAwake() {
    if (inhibitCookie_) {
        QDBusMessage uninhibit = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                                QStringLiteral("UnInhibit"));
        uninhibit << *inhibitCookie_;
        QDBusConnection::sessionBus().call(uninhibit, QDBus::Block, kCallTimeoutMs);
    }
    if (xSaverSuspended_) {
        if (Display* display = xDisplay()) {
            XScreenSaverSuspend(display, False);
            XFlush(display);
        }
    }
}

}  // namespace vantoro
