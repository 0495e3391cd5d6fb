// A stand-in for the desktop's accessibility services on a private session bus, and a screen
// reader's look at what a program shows them.
//
//   serve RECORD     owns org.a11y.Bus, as a desktop with a screen reader running does: its
//                    GetAddress names the session bus itself as the accessibility bus, and its
//                    org.a11y.Status says that a screen reader is on. It also owns the registry
//                    (org.a11y.atspi.Registry), which each program that comes up on that bus
//                    embeds its tree into; RECORD gets "ready" once both names are owned, then
//                    "embedded <bus name>" for each program.
//   tree NAME OUTPUT walks the tree of the program at the bus name as a screen reader does
//                    (org.a11y.atspi.Accessible: GetChildren, Name, GetRole, GetState) and
//                    writes it to OUTPUT, one object a line, indented by two blanks a level:
//                    <role> "<name>" followed by its states among focused, selected, checked,
//                    showing. Exits 1 when the program does not answer.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTimer>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

void append(const QString& file, const QString& line) {
    QFile out(file);
    if (out.open(QIODevice::Append)) out.write((line + "\n").toUtf8());
}

class Services : public QDBusVirtualObject {
  public:
    explicit Services(QString record) : record_(std::move(record)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        const QString member = message.member();
        if (message.path() == kBusPath && message.interface() == "org.a11y.Bus" &&
            member == "GetAddress") {
            // The session bus serves as the accessibility bus too.
            bus.send(
                message.createReply(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"))));
            return true;
        }
        if (message.path() == kBusPath && message.interface() == kProperties) {
            // org.a11y.Status: IsEnabled and ScreenReaderEnabled are both true.
            if (member == "Get") {
                bus.send(message.createReply(QVariant::fromValue(QDBusVariant(true))));
                return true;
            }
            if (member == "GetAll") {
                const QVariantMap all{{"IsEnabled", true}, {"ScreenReaderEnabled", true}};
                bus.send(message.createReply(all));
                return true;
            }
            return false;
        }
        if (message.path() == kRootPath && message.interface() == "org.a11y.atspi.Socket" &&
            member == "Embed") {
            append(record_, "embedded " + message.service());
            // The registry's own root is what the program is embedded into.
            QDBusArgument desktop;
            desktop.beginStructure();
            desktop << bus.baseService() << QDBusObjectPath(kRootPath);
            desktop.endStructure();
            bus.send(message.createReply(QVariant::fromValue(desktop)));
            return true;
        }
        // Anything else a program asks the registry (the events screen readers listen to, say)
        // gets an error at once, so that it waits for nothing.
        return false;
    }

  private:
    QString record_;
};

int serve(const QString& record) {
    Services services(record);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(kBusPath, &services) ||
        !bus.registerVirtualObject(kRootPath, &services) ||
        !bus.registerService("org.a11y.atspi.Registry") || !bus.registerService("org.a11y.Bus")) {
        return 1;
    }
    append(record, "ready");
    // It ends with its bus.
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, [&bus] {
        if (!bus.isConnected()) QCoreApplication::quit();
    });
    busWatch.start(100);
    return QCoreApplication::exec();
}

// The AT-SPI roles a screen reader names, by their numbers (AtspiRole).
const std::pair<uint, const char*> kRoles[] = {
    {7, "check box"},   {16, "dialog"}, {20, "filler"},    {23, "frame"},      {27, "image"},
    {29, "label"},      {31, "list"},   {32, "list item"}, {39, "panel"},      {43, "push button"},
    {48, "scroll bar"}, {61, "text"},   {69, "window"},    {75, "application"}};

QString roleName(uint role) {
    for (const auto& [number, name] : kRoles) {
        if (number == role) return QString::fromLatin1(name);
    }
    return QStringLiteral("role %1").arg(role);
}

// The AT-SPI states the tree shows, by their bit numbers.
const std::pair<int, const char*> kStates[] = {
    {12, "focused"}, {23, "selected"}, {4, "checked"}, {25, "showing"}};

class Walker {
  public:
    Walker(QDBusConnection bus, QString service)
        : bus_(std::move(bus)), service_(std::move(service)) {}

    bool walk(const QString& path, int depth, QStringList& lines) {
        QDBusMessage name = call(path, kProperties, "Get", {kAccessible, QStringLiteral("Name")});
        QDBusMessage role = call(path, kAccessible, "GetRole", {});
        QDBusMessage state = call(path, kAccessible, "GetState", {});
        QDBusMessage children = call(path, kAccessible, "GetChildren", {});
        for (const QDBusMessage* reply : {&name, &role, &state, &children}) {
            if (reply->type() != QDBusMessage::ReplyMessage || reply->arguments().isEmpty())
                return false;
        }
        QString line(depth * 2, u' ');
        line += roleName(role.arguments()[0].toUInt()) + " \"" +
                qvariant_cast<QDBusVariant>(name.arguments()[0]).variant().toString() + "\"";
        const auto words = qdbus_cast<QList<uint>>(state.arguments()[0]);
        for (const auto& [bit, word] : kStates) {
            const int index = bit / 32;
            if (index < words.size() && (words[index] & (1u << (bit % 32))) != 0)
                line += QStringLiteral(" ") + word;
        }
        lines << line;

        const QDBusArgument list = qvariant_cast<QDBusArgument>(children.arguments()[0]);
        std::vector<QString> paths;
        list.beginArray();
        while (!list.atEnd()) {
            QString owner;
            QDBusObjectPath child;
            list.beginStructure();
            list >> owner >> child;
            list.endStructure();
            paths.push_back(child.path());
        }
        list.endArray();
        for (const QString& child : paths) {
            if (!walk(child, depth + 1, lines)) return false;
        }
        return true;
    }

  private:
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(service_, path, interface, method);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, 5000);
    }

    QDBusConnection bus_;
    QString service_;
};

int tree(const QString& service, const QString& output) {
    Walker walker(QDBusConnection::sessionBus(), service);
    QStringList lines;
    if (!walker.walk(kRootPath, 0, lines)) return 1;
    QFile out(output);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == "serve") return serve(arguments[2]);
    if (arguments.size() == 4 && arguments[1] == "tree") return tree(arguments[2], arguments[3]);
    return 2;
}
