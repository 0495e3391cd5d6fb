#include "platform/qt/close_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <utility>

namespace vantoro {

namespace {

constexpr std::array<int, 2> kCloseSignals{SIGTERM, SIGHUP};

// The pipe: the handler writes into [0], the event loop reads [1].
int pipeEnds[2] = {-1, -1};

extern "C" void onCloseSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request that is waiting to be read: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

void handleCloseSignalsWith(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A system call the signal interrupts goes on: the request is taken by the event loop.
    action.sa_flags = SA_RESTART;
    for (int number : kCloseSignals) ::sigaction(number, &action, nullptr);
}

}  // namespace

CloseSignals::CloseSignals(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), onRequest_(std::move(onRequest)) {
    // Both ends close on exec and never block: a program started from here inherits neither, and
    // the handler never waits.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipeEnds) != 0) return;
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CloseSignals::takeSignals);
    handleCloseSignalsWith(onCloseSignal);
}

CloseSignals::~CloseSignals() {
    if (notifier_ == nullptr) return;
    handleCloseSignalsWith(SIG_DFL);
    delete notifier_;
    for (int& end : pipeEnds) {
        ::close(end);
        end = -1;
    }
}

void CloseSignals::takeSignals() {
    char bytes[64];
    bool any = false;
    ssize_t got;
    while ((got = ::read(pipeEnds[1], bytes, sizeof bytes)) > 0 || (got < 0 && errno == EINTR)) {
        any = any || got > 0;
    }
    if (any) onRequest_();
}

}  // namespace vantoro
