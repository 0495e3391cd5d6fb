#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/qt/pump.h"

namespace vantoro {
namespace {

class PaintCounter : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(Pump, HandlesPendingEventsPaintingIncluded) {
    PaintCounter widget;
    widget.resize(50, 50);
    widget.show();
    pumpEvents();
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    sleepMs(50);  // a frame since the last painting
    int paintsBefore = widget.paints;
    widget.update();
    pumpEvents();
    EXPECT_TRUE(posted);
    EXPECT_GT(widget.paints, paintsBefore);
}

// A loop that pumps after every small step paints at most once a frame, and its last change is
// painted all the same, after the loop.
TEST(Pump, PaintsAtMostOnceAFrameAndTheLastChangeAfterTheLoop) {
    PaintCounter widget;
    widget.resize(50, 50);
    widget.show();
    pumpEvents();
    const uint64_t start = performanceCounter();
    int steps = 0;
    while (performanceCounter() - start < 200'000'000u) {  // 200 ms of steps
        widget.update();
        pumpEvents();
        ++steps;
    }
    const int paintsInLoop = widget.paints;
    ASSERT_GT(steps, 1000) << "too few steps to tell";
    // 200 ms is 12 frames at 60 Hz; a few more for the rounding of the frame's end.
    EXPECT_LE(paintsInLoop, 16) << steps << " steps";
    EXPECT_GE(paintsInLoop, 2) << "painting was held for the whole loop";
    // The change of the last step is painted within a frame without another pump.
    const int before = widget.paints;
    widget.update();
    pumpEvents();
    for (int i = 0; i < 10 && widget.paints == before; ++i) waitAndPumpEvents();
    EXPECT_GT(widget.paints, before);
}

// The waiting pump sleeps until something arrives instead of spinning: a few calls cover a 30 ms
// wait that a busy loop would spend thousands of calls on.
TEST(Pump, WaitingPumpBlocksUntilAnEventArrives) {
    bool fired = false;
    QTimer::singleShot(30, [&] { fired = true; });
    int calls = 0;
    while (!fired && calls < 1000) {
        waitAndPumpEvents();
        ++calls;
    }
    EXPECT_TRUE(fired);
    EXPECT_LT(calls, 20);
}

TEST(Clock, WallClockIsUniversalTimeInMilliseconds) {
    int64_t ours = wallClockMs();
    int64_t qt = QDateTime::currentMSecsSinceEpoch();
    EXPECT_LT(std::llabs(ours - qt), 1000);
}

TEST(Clock, SleepAdvancesTheCounter) {
    uint64_t before = performanceCounter();
    sleepMs(5);
    uint64_t after = performanceCounter();
    EXPECT_GE(after - before, 5'000'000u);
    sleepMs(0);
    sleepMs(-1);
    EXPECT_GE(performanceCounter(), after);
}

}  // namespace
}  // namespace vantoro
