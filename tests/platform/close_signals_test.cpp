// SIGTERM and SIGHUP as requests on the event loop, and a waiting pump woken by them.

#include "platform/qt/close_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "platform/qt/pump.h"

namespace vantoro {
namespace {

// Pumps until the condition holds or a few seconds have passed.
bool pumpUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return condition();
}

TEST(CloseSignals, EachSignalIsARequestOnTheEventLoopAndNotInTheHandler) {
    int requests = 0;
    {
        CloseSignals closeSignals([&requests] { ++requests; });
        for (int number : {SIGTERM, SIGHUP, SIGTERM}) {
            const int before = requests;
            ASSERT_EQ(::raise(number), 0);
            // The process lives on, and nothing ran inside the handler.
            EXPECT_EQ(requests, before);
            EXPECT_TRUE(pumpUntil([&] { return requests == before + 1; })) << number;
        }
    }
    EXPECT_EQ(requests, 3);
}

TEST(CloseSignals, AWaitingPumpWakesForTheRequest) {
    bool requested = false;
    CloseSignals closeSignals([&requested] { requested = true; });
    ASSERT_EQ(::raise(SIGHUP), 0);
    // The pause's pump waits for an event: the signal is one.
    waitAndPumpEvents();
    EXPECT_TRUE(pumpUntil([&] { return requested; }));
}

// Once the object has gone, the signals end the process again as they did before.
TEST(CloseSignals, AfterwardsTheSignalsEndTheProcessAgain) {
    {
        CloseSignals closeSignals([] {});
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::raise(SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

}  // namespace
}  // namespace vantoro
