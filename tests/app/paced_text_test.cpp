// A counter set by a pumping loop: set at most once a frame while paced, yet always ending on the
// last text, and read back as the last text at once.

#include "app/paced_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <chrono>

#include "platform/qt/pump.h"

namespace vantoro::testing {
namespace {

// Counts the edit's text changes, as each one lays the text out again.
struct Counter {
    QLineEdit edit;
    PacedText paced{&edit};
    int changes = 0;
    Counter() {
        QObject::connect(&edit, &QLineEdit::textChanged, [this] { ++changes; });
    }
};

TEST(PacedText, WhilePacedSetsOncePerFrameAndEndsOnTheLastText) {
    Counter counter;
    counter.paced.setPaced(true);
    QElapsedTimer loop;
    loop.start();
    for (int i = 1; i <= 1000; ++i) counter.paced.set(QString::number(i));
    // A busy machine may stop the loop for more than a frame; then a second text is due.
    if (std::chrono::nanoseconds(loop.nsecsElapsed()) < displayFrame()) {
        EXPECT_EQ(counter.changes, 1);
        EXPECT_EQ(counter.edit.text(), "1");
    }
    EXPECT_LT(counter.changes, 10);

    // The frame's end shows the last text, without another set.
    const int changesBefore = counter.changes;
    QElapsedTimer waited;
    waited.start();
    while (counter.edit.text() != "1000" && waited.elapsed() < 5000) waitAndPumpEvents();
    EXPECT_EQ(counter.edit.text(), "1000");
    EXPECT_EQ(counter.changes, changesBefore + 1);

    // A text waiting for its frame is what is read, and what the edit holds once pacing ends.
    counter.paced.set("1001");
    counter.paced.set("1002");
    EXPECT_EQ(counter.paced.text(), "1002");
    counter.paced.set("1003");
    counter.paced.setPaced(false);
    EXPECT_EQ(counter.edit.text(), "1003");

    // Unpaced, every text is set at once.
    counter.paced.set("1004");
    EXPECT_EQ(counter.edit.text(), "1004");
}

}  // namespace
}  // namespace vantoro::testing
