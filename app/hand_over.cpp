#include "app/hand_over.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace vantoro {

namespace {

// A request is a connection; the owner closes it once its window is in front.
constexpr int kStartingOwnerWaitMs = 10000;
constexpr int kConnectAttemptMs = 250;
constexpr int kAnswerWaitMs = 5000;

void bringToFront(QWidget& window) {
    // Out of the task bar in whatever arrangement stands: a show stays full screen.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    // An open dialog of the program (the about box, a message) stays in front of the window.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != &window) {
        modal->raise();
        modal->activateWindow();
    }
}

}  // namespace

QString handOverSocketName() {
    const QByteArray folder = QFile::encodeName(QDir::current().canonicalPath());
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(32));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder, Qt's own place for local sockets; the socket is the user's alone
    // either way (UserAccessOption).
    const QString name = QStringLiteral("vantoro-") + key;
    return runtime.isEmpty() ? name : runtime + u'/' + name;
}

bool askOwnerToComeForward() {
    const QString name = handOverSocketName();
    QDeadlineTimer deadline(kStartingOwnerWaitMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(kConnectAttemptMs)) {
            return socket.waitForDisconnected(kAnswerWaitMs) ||
                   socket.state() == QLocalSocket::UnconnectedState;
        }
        // The owner holds the lock from its first step but listens only once its window is made.
        if (deadline.hasExpired()) return false;
        QThread::msleep(kConnectAttemptMs);
    }
}

HandOverListener::HandOverListener(QWidget& window)
    : window_(window), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = handOverSocketName();
    // This copy owns the working folder, so a socket already there was left by a copy that died.
    if (!server_->listen(name) && server_->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(name);
        server_->listen(name);
    }
    connect(server_, &QLocalServer::newConnection, this, &HandOverListener::takeRequests);
}

void HandOverListener::takeRequests() {
    while (QLocalSocket* request = server_->nextPendingConnection()) {
        bringToFront(window_);
        request->disconnectFromServer();
        request->deleteLater();
    }
}

}  // namespace vantoro
