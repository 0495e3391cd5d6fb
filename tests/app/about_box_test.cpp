// The about box: what its links open, their hover looks, and how it closes.

#include "app/about_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/form1.h"
#include "app/link_label.h"
#include "form_controls.h"
#include "platform/qt/shell.h"
#include "window_fixture.h"

namespace vantoro::testing {
namespace {

// Holds one about box for the whole test and catches what its links open: the constructor swaps
// the desktop opener for one that appends each target to opened, so no click reaches the real
// desktop, and the destructor takes it out again before opened is destroyed.
class AboutBoxTest : public WindowTest {
  protected:
    AboutBoxTest() {
        setDesktopOpenerForTests([this](const QString& target) { opened.push_back(target); });
    }
    ~AboutBoxTest() override { setDesktopOpenerForTests({}); }

    // Opens the box modally from the main window's button and runs inside while it is open.
    void whileOpen(TForm1& form, const std::function<void()>& inside) {
        bool ran = false;
        // Queued before the click, because the click returns only once the modal box has closed;
        // the callback runs from the event loop while the box is open.
        QTimer::singleShot(0, [&] {
            ran = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            inside();
            // A callback that leaves the box open would otherwise keep the click below from ever
            // returning.
            if (box.isVisible()) box.reject();
        });
        QTest::mouseClick(controlsOf(form).Knopka_About, Qt::LeftButton);
        // Without this, a box that never opened would pass with none of the checks in inside
        // having run.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(box.isVisible());
    }

    TAboutBox box;
    std::vector<QString> opened;
};

TEST_F(AboutBoxTest, EachLinkOpensItsTarget) {
    QTest::mouseClick(box.HomePage, Qt::LeftButton);
    QTest::mouseClick(box.Donate, Qt::LeftButton);
    QTest::mouseClick(box.Label7, Qt::LeftButton);
    // ASSERT rather than EXPECT: the lines below index opened and must not run past its end.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], box.HomePage->text());
    EXPECT_EQ(opened[0], "https://example.org/");
    EXPECT_EQ(opened[1], box.Donate->text());
    EXPECT_EQ(opened[1], "https://example.org/donate");
    // A relative name: looked for in the working folder, not beside the program.
    EXPECT_EQ(opened[2],
              QUrl::fromLocalFile(QString::fromStdString(path("ReadMe.txt"))).toString());
}

TEST_F(AboutBoxTest, EveryTextIsWhollyShownInsideThePanel) {
    for (const QLabel* label : box.Panel1->findChildren<QLabel*>()) {
        if (label == box.ProgramIcon) continue;
        const QFontMetrics metrics(label->font());
        // A wrapping label may have text longer than its width, so only its right edge is checked.
        if (!label->wordWrap()) {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
        }
        EXPECT_LE(label->geometry().right(), box.Panel1->contentsRect().right())
            << label->text().toStdString();
    }
    EXPECT_LE(QFontMetrics(box.E_Mail->font()).horizontalAdvance(box.E_Mail->text()),
              box.E_Mail->width());
    EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
}

TEST_F(AboutBoxTest, LinksLightUpUnderThePointerAndReturnToTheirRestingLook) {
    struct Look {
        LinkLabel* link;
        bool hoverBold;
        bool restBold;
    };
    // HomePage turns bold only under the pointer, Label7 stays regular and Donate stays bold, so a
    // hover that forced one weight on every link, or a leave that reset it, would fail for one of
    // them.
    for (const Look& look : {Look{box.HomePage, true, false}, Look{box.Label7, false, false},
                             Look{box.Donate, true, true}}) {
        QTest::mouseMove(look.link, QPoint(5, 5));
        // Emitted by hand, so the look is checked without relying on the simulated move being
        // delivered.
        emit look.link->pointerMoved();
        EXPECT_TRUE(look.link->font().underline());
        EXPECT_EQ(look.link->font().bold(), look.hoverBold);
        EXPECT_EQ(look.link->palette().color(QPalette::WindowText), QColor(0x00, 0x66, 0xCC));
        emit look.link->pointerLeft();
        EXPECT_FALSE(look.link->font().underline());
        EXPECT_EQ(look.link->font().bold(), look.restBold);
        EXPECT_EQ(look.link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
}

TEST_F(AboutBoxTest, OpensModallyFromTheMainWindowAndEnterClosesItWhereverTheFocusIs) {
    auto form = startWindow();
    form->setAboutBox(&box);
    form->show();
    whileOpen(*form, [&] {
        EXPECT_TRUE(box.isModal());
        EXPECT_TRUE(box.OKButton->hasFocus());
        QTest::keyClick(box.focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(box.isVisible());
        // Tells Enter from the helper's own reject(), which would leave Rejected as the result.
        EXPECT_EQ(box.result(), QDialog::Accepted);
    });
    // The box keeps what changed in it; Enter in the edit box still presses OK.
    whileOpen(*form, [&] {
        box.E_Mail->setFocus();
        box.E_Mail->setText("someone@example.org");
        QTest::keyClick(box.E_Mail, Qt::Key_Return);
        EXPECT_FALSE(box.isVisible());
    });
    // The box is the fixture's and outlives each opening, so the address typed in the second is
    // still there in the third. This callback leaves the box open, and whileOpen closes it.
    whileOpen(*form, [&] { EXPECT_EQ(box.E_Mail->text(), "someone@example.org"); });
}

}  // namespace
}  // namespace vantoro::testing
