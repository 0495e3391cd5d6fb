// A stand-in for the desktop's screen saver on a private session bus: it owns
// org.freedesktop.ScreenSaver and writes every Inhibit and UnInhibit it receives, one line each, to
// the file named by its first argument. It writes "ready" once it owns the name. Like a desktop's
// screen saver, it keeps the X server's saver (of its DISPLAY) suspended while it holds an
// inhibition; the X server drops that suspension when the fake ends, as it does with its bus.
//
// The second argument, when given, is how it answers Inhibit:
//   grants   with a cookie (the default)
//   fails    with an error
//   silent   never
//   slow     with a cookie, 3 seconds after the call
//   late     with a cookie, 7 seconds after the call
//   dies     with a cookie, then the service exits a moment later (UnInhibit then finds nobody)
// An Inhibit is written down when it is granted, or when it is refused or left unanswered.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <map>

// Xlib after the toolkit's headers: its macros would break them.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// The answers the fake knows, each with how long it takes to grant (0: at once).
const std::map<QString, int> kAnswerDelayMs{{"grants", 0},  {"fails", 0},   {"silent", 0},
                                            {"slow", 3000}, {"late", 7000}, {"dies", 0}};

}  // namespace

class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
  public:
    FakeScreenSaver(const QString& record, const QString& answer)
        : record_(record), answer_(answer), display_(XOpenDisplay(nullptr)) {}
    ~FakeScreenSaver() override {
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    void note(const QString& line) {
        QFile file(record_);
        if (file.open(QIODevice::Append)) file.write((line + "\n").toUtf8());
    }

  public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        const uint cookie = ++lastCookie_;
        const QString line =
            QStringLiteral("Inhibit %1 %2 %3").arg(cookie).arg(application, reason);
        if (answer_ == QLatin1String("fails")) {
            note(line);
            sendErrorReply(QDBusError::Failed, QStringLiteral("inhibition refused"));
            return 0;
        }
        if (answer_ == QLatin1String("silent")) {
            note(line);
            setDelayedReply(true);
            return 0;
        }
        if (const int delay = kAnswerDelayMs.at(answer_); delay > 0) {
            setDelayedReply(true);
            QTimer::singleShot(
                delay, this,
                [this, line, cookie, reply = message().createReply(cookie), bus = connection()] {
                    grant(cookie, line);
                    bus.send(reply);
                });
            return 0;
        }
        if (answer_ == QLatin1String("dies")) {
            QTimer::singleShot(300, qApp, &QCoreApplication::quit);
        }
        grant(cookie, line);
        return cookie;
    }

    void UnInhibit(uint cookie) {
        note(QStringLiteral("UnInhibit %1").arg(cookie));
        if (held_.remove(cookie) && held_.isEmpty()) suspendXSaver(false);
    }

  private:
    void grant(uint cookie, const QString& line) {
        note(line);
        if (held_.isEmpty()) suspendXSaver(true);
        held_.insert(cookie);
    }

    void suspendXSaver(bool suspend) {
        if (display_ == nullptr) return;
        XScreenSaverSuspend(display_, suspend ? True : False);
        XFlush(display_);
    }

    QString record_;
    QString answer_;
    Display* display_;
    QSet<uint> held_;
    uint lastCookie_ = 40;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) return 2;
    const QString answer = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("grants");
    if (!kAnswerDelayMs.contains(answer)) return 2;
    FakeScreenSaver saver(QString::fromLocal8Bit(argv[1]), answer);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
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

#include "fake_screen_saver.moc"
