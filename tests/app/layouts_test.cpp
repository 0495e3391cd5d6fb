// The two arrangements of the main window on the real window offscreen: the full view by
// double-click and its Escape, the sizeable frame after a restore, and where keys and focus go.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/form1.h"
#include "app/list_box.h"
#include "form_controls.h"
#include "platform/qt/keyboard.h"
#include "view/qt/photo_view.h"
#include "window_fixture.h"

namespace vantoro::testing {
namespace {

// Starts each test from a shown, active window with known settings and lists. Being a member of
// the derived class, the form is destroyed before WindowTest's own members are.
class LayoutTest : public WindowTest {
  protected:
    void SetUp() override {
        // The files are written before startWindow, since the window takes its position from them.
        // Top and Left differ, so swapping them would show in the checks for 30 and 40.
        writeSettings(
            {"Top=30", "Left=40", "Not_Viewed_Photos_Enable=1", "Viewed_Photos_Enable=1"});
        writeLists({"/photos/a.jpg", "/photos/a rather longer name than the first.jpg"},
                   {"/photos/seen.jpg"});
        form = startWindow();
        form->show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks need this wait. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Nothing may linger from an earlier test.
        ApplicationKeyboard::instance().isKeyReported(VirtualKey::Escape);
    }

    // The controls that the full view hides and the restore shows again. Panel1 and My_Fotka are
    // left out because they stay and are enlarged. The pointers belong to the form and are valid
    // as long as it lives.
    std::vector<QWidget*> hideable() const {
        return {controlsOf(*form).List_Unviewed_Photos,
                controlsOf(*form).List_Viewed_Photos,
                controlsOf(*form).CheckBox1,
                controlsOf(*form).CheckBox2,
                controlsOf(*form).Edit1,
                controlsOf(*form).Edit2,
                controlsOf(*form).Edit3,
                controlsOf(*form).Zaderjka,
                controlsOf(*form).MyStart,
                controlsOf(*form).DelStatistik,
                controlsOf(*form).AddPhotos,
                controlsOf(*form).Knopka_About};
    }

    // Holds for a window that entered the full view from SetUp's position: a test that moves it
    // first would fail on SavedTop and SavedLeft.
    void expectFullView() const {
        EXPECT_TRUE(form->state().FullViewMode);
        EXPECT_EQ(form->state().SavedTop, 30);
        EXPECT_EQ(form->state().SavedLeft, 40);
        for (QWidget* control : hideable()) EXPECT_TRUE(control->isHidden());
        EXPECT_TRUE(form->windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(controlsOf(*form).Panel1->size(), form->size());
        // Equality with rect(), whose corner is (0, 0), means the photo covers the whole panel
        // without a margin.
        EXPECT_EQ(controlsOf(*form).My_Fotka->geometry(), controlsOf(*form).Panel1->rect());
        EXPECT_EQ(controlsOf(*form).My_Fotka->viewColour(), PhotoView::ViewColour::Black);
        EXPECT_EQ(QApplication::focusWidget(), form.get());
    }

    void doubleClickPhoto() { QTest::mouseDClick(controlsOf(*form).My_Fotka, Qt::LeftButton); }

    std::unique_ptr<TForm1> form;
};

TEST_F(LayoutTest, DoubleClickEntersTheFullViewAndEscapeRestoresTheNormalArrangement) {
    doubleClickPhoto();
    expectFullView();

    // Other keys, and a second double-click, leave the full view as it is.
    QTest::keyClick(form.get(), Qt::Key_A);
    QTest::keyClick(form.get(), Qt::Key_Left);
    // (Saving the position again would store the full-screen corner.)
    doubleClickPhoto();
    // The saved position must still be 30 and 40 here, which shows that the second double-click
    // did not save again.
    expectFullView();

    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->state().FullViewMode);
    for (QWidget* control : hideable()) EXPECT_FALSE(control->isHidden());
    EXPECT_FALSE(form->windowState() & Qt::WindowFullScreen);
    // QPoint takes x first, so Left=40 and Top=30 become (40, 30).
    EXPECT_EQ(form->pos(), QPoint(40, 30));
    EXPECT_EQ(form->size(), QSize(807, 402));
    EXPECT_EQ(controlsOf(*form).Panel1->geometry(), QRect(239, 40, 330, 330));
    EXPECT_EQ(controlsOf(*form).My_Fotka->geometry(), QRect(5, 5, 317, 317));
    EXPECT_EQ(controlsOf(*form).My_Fotka->viewColour(), PhotoView::ViewColour::ButtonFace);
    EXPECT_TRUE(controlsOf(*form).MyStart->hasFocus());
    for (QLineEdit* edit : {controlsOf(*form).Edit1, controlsOf(*form).Edit2,
                            controlsOf(*form).Edit3, controlsOf(*form).Zaderjka}) {
        EXPECT_TRUE(edit->alignment() & Qt::AlignHCenter);
    }
    for (ListBox* box :
         {controlsOf(*form).List_Unviewed_Photos, controlsOf(*form).List_Viewed_Photos}) {
        // The same rule as FitListExtent's, widest entry plus two pixels, must hold for both boxes
        // after the restore.
        EXPECT_EQ(box->horizontalExtent(), box->widestEntryWidth() + 2);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(LayoutTest, AfterARestoreTheFrameIsSizeableAndTheContentScrolls) {
    EXPECT_EQ(form->minimumSize(), form->maximumSize());  // fixed at start-up
    doubleClickPhoto();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_NE(form->minimumSize(), form->maximumSize());

    // Found by type alone, as the scroll area has no row in the control table.
    auto* scroller = form->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    // Smaller than the designed 807 by 402 in both directions, so both scroll bars are needed. The
    // controls keep their designed places: List_Viewed_Photos still ends at 573 + 230 = 803, far
    // beyond the 400 visible.
    form->resize(400, 200);
    QApplication::processEvents();
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    EXPECT_EQ(controlsOf(*form).AddPhotos->geometry(), QRect(34, 8, 177, 25));
    EXPECT_EQ(controlsOf(*form).List_Viewed_Photos->geometry(), QRect(573, 40, 230, 330));

    // The next arrangement change brings the designed size back.
    doubleClickPhoto();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->size(), QSize(807, 402));
    QApplication::processEvents();
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
}

TEST_F(LayoutTest, AMaximiseOfTheSizeableWindowIsTakenBack) {
    doubleClickPhoto();
    QTest::keyClick(form.get(), Qt::Key_Escape);  // sizeable from now on
    form->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->size(), QSize(807, 402));
}

// EnterFullScreenLayout is called directly here, without the double-click, so FullViewMode stays
// false although the controls are hidden. That flag tells the two uses of the arrangement apart.
TEST_F(LayoutTest, TheShowsArrangementLeavesTheFocusWithTheWindowAndKeepsThePosition) {
    form->move(-50, 7000);  // partly off every screen
    form->EnterFullScreenLayout();
    EXPECT_FALSE(form->state().FullViewMode);
    // The position is saved as it is, not moved onto a screen, and the restore below must bring
    // back the same values.
    EXPECT_EQ(form->state().SavedLeft, -50);
    EXPECT_EQ(form->state().SavedTop, 7000);
    EXPECT_EQ(QApplication::focusWidget(), form.get());
    // A double-click during the show changes nothing.
    doubleClickPhoto();
    EXPECT_FALSE(form->state().FullViewMode);
    // Escape belongs to the show then: FormKeyDown's branch needs the full view, and leaves the
    // press for the show to sample, up again though the key is.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    // MyStart still hidden shows that Escape did not restore the arrangement. The query that
    // follows finds the press pending and uses it up.
    EXPECT_TRUE(controlsOf(*form).MyStart->isHidden());
    EXPECT_TRUE(ApplicationKeyboard::instance().isKeyReported(VirtualKey::Escape));
    form->RestoreNormalLayout();
    EXPECT_EQ(form->pos(), QPoint(-50, 7000));
    EXPECT_TRUE(errors().empty());
}

TEST_F(LayoutTest, KeysAControlGetsNeverReachTheWindowsKeyDown) {
    // Escape in a list box: FormKeyDown would have used up its mark; it is still pending.
    controlsOf(*form).List_Unviewed_Photos->setFocus();
    QTest::keyClick(controlsOf(*form).List_Unviewed_Photos, Qt::Key_Escape);
    // This query also uses up the mark, so the check at the end of the test concerns the second
    // Escape alone.
    EXPECT_TRUE(ApplicationKeyboard::instance().isKeyReported(VirtualKey::Escape));

    // In the full view the window holds the focus and Escape is queried there.
    doubleClickPhoto();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(ApplicationKeyboard::instance().isKeyReported(VirtualKey::Escape));
}

TEST_F(LayoutTest, OnActivationTheFocusGoesToTheFirstTabStopUnlessNoneIsShown) {
    // Sends the activation event straight to the form, without depending on a window manager, then
    // processes events so that a queued focus change is done before the check.
    auto activate = [this] {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(form.get(), &activation);
        QApplication::processEvents();
    };
    // The focus is first put on the window itself, so that finding it on a control afterwards is
    // the activation's doing.
    form->setFocus();
    activate();
    EXPECT_TRUE(controlsOf(*form).AddPhotos->hasFocus());

    // One control is hidden and the other disabled; both must be passed over before the focus
    // reaches Zaderjka.
    controlsOf(*form).AddPhotos->hide();
    controlsOf(*form).MyStart->setEnabled(false);
    form->setFocus();
    activate();
    EXPECT_TRUE(controlsOf(*form).Zaderjka->hasFocus());
    // With both controls usable again, the full view is the sole reason that no tab stop is left.
    controlsOf(*form).AddPhotos->show();
    controlsOf(*form).MyStart->setEnabled(true);

    doubleClickPhoto();
    activate();
    EXPECT_EQ(QApplication::focusWidget(), form.get());
}

TEST_F(LayoutTest, ClosingStoresThePositionOfTheArrangementThatStands) {
    form->move(12, 34);
    EXPECT_TRUE(form->close());
    // Top is the y of the move and Left its x, hence 34 and 12.
    EXPECT_EQ(stored("Top"), std::optional<std::string>("34"));
    EXPECT_EQ(stored("Left"), std::optional<std::string>("12"));

    // Closing hides the form without deleting it, so the same object can be shown and closed
    // again.
    form->show();
    doubleClickPhoto();
    // Read before the close, for comparison with what is stored: the full view's own corner, not
    // SavedTop and SavedLeft.
    const QPoint fullScreen = form->pos();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(stored("Top"), std::optional<std::string>(std::to_string(fullScreen.y())));
    EXPECT_EQ(stored("Left"), std::optional<std::string>(std::to_string(fullScreen.x())));
}

TEST_F(WindowTest, ASettingsFileThatCannotBeWrittenDoesNotKeepTheWindowOpen) {
    if (rerunUnprivileged()) return;
    writeSettings({"Top=1"});
    // Locked after writeSettings, which has to write the same file, and before the close that
    // tries to store the position.
    lockSettings();
    auto form = startWindow();
    form->show();
    EXPECT_TRUE(form->close());
    // Exactly one message is expected, although a close stores both Top and Left.
    EXPECT_EQ(errors(), std::vector<std::string>{"Unable to write to " + settingsPath() + "."});
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowTest, ACloseDuringALongLoopStoresThePositionAndClosesWhenTheLoopEnds) {
    auto form = startWindow();
    form->show();
    form->move(5, 6);
    {
        // The inner block sets the loop's end: while the guard lives, close() returns false and is
        // noted in closeRequested(), yet the position is stored at once.
        TForm1::LongLoopGuard loop(*form);
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->closeRequested());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(stored("Top"), std::optional<std::string>("6"));
        form->move(70, 80);  // the loop's end restores another position; it is not stored
    }
    // The guard is gone by now, and processing events lets the requested close take place. Left is
    // still 5, from the refused close, not the 70 of the later move.
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored("Left"), std::optional<std::string>("5"));
}

}  // namespace
}  // namespace vantoro::testing
