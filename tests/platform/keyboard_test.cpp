#include "platform/qt/keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace vantoro {
namespace {

// The main window installs the service as it is made; a press made after that and before the
// first query counts.
TEST(KeyState, WatchesFromItsInstallationNotFromTheFirstQuery) {
    QWidget window;
    ApplicationKeyboard& keyboard = ApplicationKeyboard::instance();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(keyboard.isKeyReported(VirtualKey::Escape));
    EXPECT_FALSE(keyboard.isKeyReported(VirtualKey::Escape));
}

const VirtualKey kAllKeys[] = {VirtualKey::Pause, VirtualKey::Escape, VirtualKey::Left,
                               VirtualKey::Right, VirtualKey::Delete};

class KeyStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        keyboard().isKeyReported(VirtualKey::Escape);  // installs the filter before any key
        window.resize(200, 100);
        window.show();
        drain();
    }
    void TearDown() override { drain(); }

    static ApplicationKeyboard& keyboard() { return ApplicationKeyboard::instance(); }

    // Releases every key and uses up every mark, so tests do not see each other's keys.
    static void drain() {
        QWidget probe;
        for (Qt::Key key :
             {Qt::Key_Pause, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Right, Qt::Key_Delete}) {
            QTest::keyRelease(&probe, key);
        }
        for (VirtualKey key : kAllKeys) keyboard().isKeyReported(key);
    }

    QWidget window;
};

TEST_F(KeyStateTest, NothingPressedReportsNothing) {
    for (VirtualKey key : kAllKeys) EXPECT_FALSE(keyboard().isKeyReported(key));
}

TEST_F(KeyStateTest, HeldKeyIsReportedAtEveryQueryUntilReleased) {
    QTest::keyPress(&window, Qt::Key_Left);
    EXPECT_TRUE(keyboard().isKeyReported(VirtualKey::Left));
    EXPECT_TRUE(keyboard().isKeyReported(VirtualKey::Left));
    EXPECT_FALSE(keyboard().isKeyReported(VirtualKey::Right));
    QTest::keyRelease(&window, Qt::Key_Left);
    EXPECT_FALSE(keyboard().isKeyReported(VirtualKey::Left));
}

TEST_F(KeyStateTest, PressSinceTheLastQueryIsReportedOnce) {
    const std::pair<Qt::Key, VirtualKey> keys[] = {{Qt::Key_Pause, VirtualKey::Pause},
                                                   {Qt::Key_Escape, VirtualKey::Escape},
                                                   {Qt::Key_Left, VirtualKey::Left},
                                                   {Qt::Key_Right, VirtualKey::Right},
                                                   {Qt::Key_Delete, VirtualKey::Delete}};
    for (const auto& [qtKey, key] : keys) {
        QTest::keyClick(&window, qtKey);
        QTest::keyClick(&window, qtKey);  // two presses still leave one mark
        for (VirtualKey other : kAllKeys) {
            if (other != key) {
                EXPECT_FALSE(keyboard().isKeyReported(other)) << int(key);
            }
        }
        EXPECT_TRUE(keyboard().isKeyReported(key)) << int(key);
        EXPECT_FALSE(keyboard().isKeyReported(key)) << int(key);
    }
}

TEST_F(KeyStateTest, OtherKeysAreIgnored) {
    QTest::keyPress(&window, Qt::Key_Space);
    QTest::keyPress(&window, Qt::Key_Up);
    for (VirtualKey key : kAllKeys) EXPECT_FALSE(keyboard().isKeyReported(key));
    QTest::keyRelease(&window, Qt::Key_Space);
    QTest::keyRelease(&window, Qt::Key_Up);
}

TEST_F(KeyStateTest, AutorepeatIsNotANewPress) {
    QTest::keyPress(&window, Qt::Key_Right);
    EXPECT_TRUE(keyboard().isKeyReported(VirtualKey::Right));
    for (int i = 0; i < 3; ++i) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&window, &release);
        EXPECT_TRUE(keyboard().isKeyReported(VirtualKey::Right)) << "still held";
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&window, &press);
    }
    QTest::keyRelease(&window, Qt::Key_Right);
    EXPECT_FALSE(keyboard().isKeyReported(VirtualKey::Right));
}

TEST_F(KeyStateTest, AutorepeatOfAnUnseenPressCountsAsThePress) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Pause, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&window, &press);
    QTest::keyRelease(&window, Qt::Key_Pause);
    EXPECT_TRUE(keyboard().isKeyReported(VirtualKey::Pause));
    EXPECT_FALSE(keyboard().isKeyReported(VirtualKey::Pause));
}

// The application losing the focus forgets keys held down (their release goes elsewhere), but a
// press not yet queried is still reported once.
TEST_F(KeyStateTest, FocusLossClearsDownButNotThePressMark) {
    const std::function<void()> focusLosses[] = {
        [] {
            QEvent deactivate(QEvent::ApplicationDeactivate);
            QApplication::sendEvent(qApp, &deactivate);
        },
        [] {
            QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
            QApplication::sendEvent(qApp, &inactive);
        },
    };
    for (const auto& loseFocus : focusLosses) {
        QTest::keyPress(&window, Qt::Key_Escape);
        QTest::keyPress(&window, Qt::Key_Delete);
        EXPECT_TRUE(keyboard().isKeyReported(VirtualKey::Escape));
        loseFocus();
        EXPECT_FALSE(keyboard().isKeyReported(VirtualKey::Escape));
        EXPECT_TRUE(keyboard().isKeyReported(VirtualKey::Delete));
        EXPECT_FALSE(keyboard().isKeyReported(VirtualKey::Delete));
        drain();
    }
}

// A widget that queries the key in its own key-down and leaves the key to its parent, as the list
// boxes do with Delete.
class QueryingChild : public QWidget {
  public:
    using QWidget::QWidget;
    bool reportedAtKeyDown = false;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        reportedAtKeyDown = ApplicationKeyboard::instance().isKeyReported(VirtualKey::Delete);
        event->ignore();
    }
};

// The press travels on to the parent after the query used up its mark; it must not set the mark
// again, or the next query would report a Delete nobody pressed.
TEST_F(KeyStateTest, OnePressIsCountedOnceOnItsWayThroughTheWidgets) {
    QWidget* middle = new QWidget(&window);
    auto* child = new QueryingChild(middle);
    child->setFocusPolicy(Qt::StrongFocus);
    window.activateWindow();
    child->setFocus();
    drain();

    // Straight to the widget, and through the window as the system delivers keys.
    const std::function<void()> deliveries[] = {
        [&] { QTest::keyClick(child, Qt::Key_Delete); },
        [&] { QTest::keyClick(window.windowHandle(), Qt::Key_Delete); },
    };
    for (const auto& deliver : deliveries) {
        child->reportedAtKeyDown = false;
        deliver();
        EXPECT_TRUE(child->reportedAtKeyDown);
        EXPECT_FALSE(keyboard().isKeyReported(VirtualKey::Delete));
    }
}

}  // namespace
}  // namespace vantoro
