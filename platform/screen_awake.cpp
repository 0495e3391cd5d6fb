#include "platform/screen_awake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <optional>

// Xlib after the toolkit's headers: its macros (Status, Bool, None) would break them.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace vantoro {

namespace {

constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kPath[] = "/org/freedesktop/ScreenSaver";
constexpr char kInterface[] = "org.freedesktop.ScreenSaver";
// No one waits for the answer to Inhibit, and a cookie that comes however late must still be given
// back: the call never times out.
constexpr int kNoTimeout = 0x7fffffff;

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

}  // namespace

// The desktop's inhibition for one show: asked for without waiting, and given back when the show
// has ended and the cookie is known, whichever comes last.
class DesktopInhibition {
  public:
    static std::shared_ptr<DesktopInhibition> ask(const QString& application,
                                                  const QString& reason) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return nullptr;
        QDBusMessage inhibit =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        inhibit << application << reason;
        auto inhibition = std::make_shared<DesktopInhibition>();
        // The watcher goes with its answer, or with the program.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(inhibit, kNoTimeout),
                                                    QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                         [inhibition](QDBusPendingCallWatcher* answered) {
                             const QDBusPendingReply<uint> reply = *answered;
                             answered->deleteLater();
                             if (reply.isValid()) inhibition->granted(reply.value());
                         });
        return inhibition;
    }

    void end() {
        ended_ = true;
        giveBackWhenDone();
    }

  private:
    void granted(uint cookie) {
        cookie_ = cookie;
        giveBackWhenDone();
    }

    void giveBackWhenDone() {
        if (!ended_ || !cookie_) return;
        QDBusMessage uninhibit = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                                QStringLiteral("UnInhibit"));
        uninhibit << *cookie_;
        // Sent without waiting for the answer: the show's end does not wait on the bus, and a
        // failure would leave nothing to do.
        QDBusConnection::sessionBus().send(uninhibit);
        cookie_.reset();
    }

    std::optional<uint> cookie_;
    bool ended_ = false;
};

ScreenAwake::ScreenAwake(const QString& application, const QString& reason)
    : xSaverSuspended_(suspendXSaver(true)),
      inhibition_(DesktopInhibition::ask(application, reason)) {}

ScreenAwake::~ScreenAwake() {
    if (xSaverSuspended_) suspendXSaver(false);
    if (inhibition_) inhibition_->end();
}

}  // namespace vantoro
