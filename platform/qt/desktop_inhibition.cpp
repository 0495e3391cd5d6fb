#include "platform/qt/desktop_inhibition.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <functional>

namespace vantoro {

// How a service keeps the screen awake and how it is given back.
enum class Keeping {
    Cookie,  // Inhibit(application, reason) gives a cookie; UnInhibit(cookie) gives it back
    Portal,  // Inhibit(window, flags, options) gives a request handle; Close on it gives it back
    Poke,    // no inhibitions: SimulateUserActivity while the show runs, nothing to give back
};

struct DesktopInhibition::Service {
    const char* name;
    const char* path;
    const char* interface;
    Keeping keeping;
};

namespace {

// In the order asked: the freedesktop name first (most desktops), then the desktops' own names,
// then the power manager's, and the desktop portal last, for sessions where only it answers.
const DesktopInhibition::Service kServices[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     Keeping::Cookie},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver", Keeping::Cookie},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver", "org.cinnamon.ScreenSaver",
     Keeping::Poke},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver", "org.xfce.ScreenSaver", Keeping::Cookie},
    // The power manager owns the bus name without ".Inhibit"; its object speaks the interface.
    {"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
     "org.freedesktop.PowerManagement.Inhibit", Keeping::Cookie},
    {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
     "org.freedesktop.portal.Inhibit", Keeping::Portal},
};
const DesktopInhibition::Service& kPortal = std::end(kServices)[-1];

// The portal's flag for "the session going idle".
constexpr uint kPortalIdle = 8;

// No one waits for an answer, and a grant that comes however late must still be given back: the
// calls never time out.
constexpr int kNoTimeout = 0x7fffffff;

// Calls without waiting; the answer goes to the handler when it comes. The watcher goes with its
// answer, or with the program.
void callThen(const QDBusMessage& call, std::function<void(const QDBusMessage&)> handler) {
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, kNoTimeout), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [handler = std::move(handler)](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         handler(answered->reply());
                     });
}

QDBusMessage callOf(const DesktopInhibition::Service& service, const QString& method) {
    return QDBusMessage::createMethodCall(service.name, service.path, service.interface, method);
}

}  // namespace

std::shared_ptr<DesktopInhibition> DesktopInhibition::ask(const QString& application,
                                                          const QString& reason) {
    if (!QDBusConnection::sessionBus().isConnected()) return nullptr;
    auto inhibition = std::make_shared<DesktopInhibition>(application, reason);
    const QDBusMessage listNames = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames");
    callThen(listNames, [inhibition](const QDBusMessage& answer) {
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()) {
            inhibition->choose(answer.arguments().front().toStringList());
        }
    });
    return inhibition;
}

void DesktopInhibition::choose(const QStringList& namesOnTheBus) {
    // A show that ended before the bus answered has nothing to ask for.
    if (ended_) return;
    service_ = &kPortal;
    for (const Service& service : kServices) {
        if (namesOnTheBus.contains(QLatin1String(service.name))) {
            service_ = &service;
            break;
        }
    }
    inhibit();
}

void DesktopInhibition::inhibit() {
    QDBusMessage call = callOf(*service_, QStringLiteral("Inhibit"));
    switch (service_->keeping) {
        case Keeping::Cookie:
            call << application_ << reason_;
            break;
        case Keeping::Portal:
            call << QString() << kPortalIdle << QVariantMap{{QStringLiteral("reason"), reason_}};
            break;
        case Keeping::Poke:
            poke();
            return;
    }
    callThen(call, [self = shared_from_this()](const QDBusMessage& answer) {
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()) {
            self->granted(answer.arguments().front());
        }
    });
}

void DesktopInhibition::poke() {
    if (ended_ || service_ == nullptr || service_->keeping != Keeping::Poke) return;
    QDBusConnection::sessionBus().send(callOf(*service_, QStringLiteral("SimulateUserActivity")));
}

void DesktopInhibition::end() {
    ended_ = true;
    giveBackWhenDone();
}

void DesktopInhibition::granted(QVariant grant) {
    grant_ = std::move(grant);
    giveBackWhenDone();
}

void DesktopInhibition::giveBackWhenDone() {
    if (!ended_ || !grant_.isValid()) return;
    QDBusMessage giveBack;
    if (service_->keeping == Keeping::Portal) {
        giveBack = QDBusMessage::createMethodCall(
            service_->name, grant_.value<QDBusObjectPath>().path(),
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
    } else {
        giveBack = callOf(*service_, QStringLiteral("UnInhibit"));
        giveBack << grant_.toUInt();
    }
    // Sent without waiting for the answer: the show's end does not wait on the bus, and a failure
    // would leave nothing to do.
    QDBusConnection::sessionBus().send(giveBack);
    grant_ = QVariant();
}

}  // namespace vantoro
