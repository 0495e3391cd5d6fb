// A stand-in for the desktop's screen saver on a private session bus: it owns the bus name of one
// of the services desktops keep the screen awake with, and writes every call it receives, one line
// each, to the file named by its first argument. It writes "ready" once it owns the name. Like a
// desktop's screen saver, it keeps the X server's saver (of its DISPLAY) suspended while it holds
// an inhibition; the X server drops that suspension when the fake ends, as it does with its bus.
//
// The second argument, when given, is how it answers Inhibit:
//   grants   with a cookie or request handle (the default)
//   fails    with an error
//   silent   never
//   slow     with a grant, 3 seconds after the call
//   late     with a grant, 16 seconds after the call
//   dies     with a grant, then the service exits a moment later (the give-back then finds nobody)
// An Inhibit is written down when it is granted, or when it is refused or left unanswered.
//
// The third, when given, is the service it is (the default: freedesktop):
//   freedesktop, mate, xfce, power   Inhibit(application, reason) -> cookie, UnInhibit(cookie);
//                                    written "Inhibit <cookie> <application> <reason>",
//                                    "UnInhibit <cookie>"
//   portal   Inhibit(window, flags, options) -> request handle, Close on the handle; written
//            "Inhibit <number> flags <flags> <reason>", "Close <number>"
//   cinnamon no inhibitions; written "SimulateUserActivity" for each such call

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <map>

// Xlib after the toolkit's headers: its macros would break them.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// The answers the fake knows, each with how long it takes to grant (0: at once).
const std::map<QString, int> kAnswerDelayMs{{"grants", 0},  {"fails", 0},    {"silent", 0},
                                            {"slow", 3000}, {"late", 16000}, {"dies", 0}};

struct Service {
    QString busName;
    QString path;
    QString interface;
};

const std::map<QString, Service> kServices{
    {"freedesktop",
     {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
      "org.freedesktop.ScreenSaver"}},
    {"mate", {"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver"}},
    {"cinnamon",
     {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver", "org.cinnamon.ScreenSaver"}},
    {"xfce", {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver", "org.xfce.ScreenSaver"}},
    {"power",
     {"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
      "org.freedesktop.PowerManagement.Inhibit"}},
    {"portal",
     {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.portal.Inhibit"}},
};

const QString kRequestFolder = QStringLiteral("/org/freedesktop/portal/desktop/request/");

}  // namespace

class FakeScreenSaver : public QDBusVirtualObject {
  public:
    FakeScreenSaver(const QString& record, const QString& answer, const Service& service)
        : record_(record), answer_(answer), service_(service), display_(XOpenDisplay(nullptr)) {}
    ~FakeScreenSaver() override {
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    void note(const QString& line) {
        QFile file(record_);
        if (file.open(QIODevice::Append)) file.write((line + "\n").toUtf8());
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        const QString method = message.member();
        const QVariantList arguments = message.arguments();
        if (message.interface() == "org.freedesktop.portal.Request" && method == "Close" &&
            message.path().startsWith(kRequestFolder)) {
            const uint number = message.path().section('/', -1).mid(1).toUInt();
            note(QStringLiteral("Close %1").arg(number));
            release(number);
            bus.send(message.createReply());
            return true;
        }
        if (message.interface() != service_.interface || message.path() != service_.path) {
            return false;
        }
        if (method == "SimulateUserActivity" && arguments.isEmpty()) {
            note(method);
            bus.send(message.createReply());
            return true;
        }
        if (method == "UnInhibit" && message.signature() == "u") {
            note(QStringLiteral("UnInhibit %1").arg(arguments[0].toUInt()));
            release(arguments[0].toUInt());
            bus.send(message.createReply());
            return true;
        }
        if (method == "Inhibit" && message.signature() == "ss" && !isPortal()) {
            inhibit(message, bus,
                    QStringLiteral("%1 %2").arg(arguments[0].toString(), arguments[1].toString()));
            return true;
        }
        if (method == "Inhibit" && message.signature() == "sua{sv}" && isPortal()) {
            const QString reason = qdbus_cast<QVariantMap>(arguments[2]).value("reason").toString();
            inhibit(message, bus,
                    QStringLiteral("flags %1 %2").arg(arguments[1].toUInt()).arg(reason));
            return true;
        }
        return false;
    }

  private:
    bool isPortal() const { return service_.interface == "org.freedesktop.portal.Inhibit"; }

    void inhibit(const QDBusMessage& message, const QDBusConnection& bus, const QString& what) {
        const uint number = ++lastNumber_;
        const QString line = QStringLiteral("Inhibit %1 %2").arg(number).arg(what);
        if (answer_ == QLatin1String("fails")) {
            note(line);
            bus.send(message.createErrorReply(QDBusError::Failed, "inhibition refused"));
            return;
        }
        if (answer_ == QLatin1String("silent")) {
            note(line);
            return;
        }
        QVariant handle = number;
        if (isPortal()) {
            // The portal's handle: the caller's unique name without ':' and with '_' for '.',
            // then a token.
            const QString sender = message.service().mid(1).replace('.', '_');
            handle = QVariant::fromValue(
                QDBusObjectPath(kRequestFolder + sender + "/t" + QString::number(number)));
        }
        const QDBusMessage reply = message.createReply(handle);
        const int delay = kAnswerDelayMs.at(answer_);
        QTimer::singleShot(delay, qApp, [this, line, number, reply, bus] {
            grant(number, line);
            bus.send(reply);
        });
        if (answer_ == QLatin1String("dies")) {
            QTimer::singleShot(300, qApp, &QCoreApplication::quit);
        }
    }

    void grant(uint number, const QString& line) {
        note(line);
        if (held_.isEmpty()) suspendXSaver(true);
        held_.insert(number);
    }

    void release(uint number) {
        if (held_.remove(number) && held_.isEmpty()) suspendXSaver(false);
    }

    void suspendXSaver(bool suspend) {
        if (display_ == nullptr) return;
        XScreenSaverSuspend(display_, suspend ? True : False);
        XFlush(display_);
    }

    QString record_;
    QString answer_;
    Service service_;
    Display* display_;
    QSet<uint> held_;
    uint lastNumber_ = 40;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 4) return 2;
    const QString answer = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("grants");
    const QString serviceName =
        argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("freedesktop");
    if (!kAnswerDelayMs.contains(answer) || !kServices.contains(serviceName)) return 2;
    const Service& service = kServices.at(serviceName);
    FakeScreenSaver saver(QString::fromLocal8Bit(argv[1]), answer, service);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The portal's request handles lie below its object.
    if (!bus.registerVirtualObject(service.path, &saver, QDBusConnection::SubPath) ||
        !bus.registerService(service.busName)) {
        return 1;
    }
    saver.note(QStringLiteral("ready"));
    // Like a desktop's service, it ends with its bus.
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, [&bus] {
        if (!bus.isConnected()) QCoreApplication::quit();
    });
    busWatch.start(100);
    return app.exec();
}
