// A stand-in for the desktop's screen saver on a private session bus: it owns
// org.freedesktop.ScreenSaver and writes every Inhibit and UnInhibit it receives, one line each, to
// the file named by its argument. It writes "ready" once it owns the name.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
  public:
    explicit FakeScreenSaver(const QString& record) : record_(record) {}

    void note(const QString& line) {
        QFile file(record_);
        if (file.open(QIODevice::Append)) file.write((line + "\n").toUtf8());
    }

  public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        ++lastCookie_;
        note(QStringLiteral("Inhibit %1 %2 %3").arg(lastCookie_).arg(application, reason));
        return lastCookie_;
    }
    void UnInhibit(uint cookie) { note(QStringLiteral("UnInhibit %1").arg(cookie)); }

  private:
    QString record_;
    uint lastCookie_ = 40;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    FakeScreenSaver saver(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        return 1;
    }
    saver.note(QStringLiteral("ready"));
    return app.exec();
}

#include "fake_screen_saver.moc"
