// The main window's own controls: the delay box and the list options write their settings at every
// change, the counters' hints come from the carriers beneath them, and every caption fits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "app/form1.h"
#include "app/list_box.h"
#include "form_controls.h"
#include "window_fixture.h"

namespace vantoro::testing {
namespace {

TEST_F(WindowTest, EveryChangeOfTheDelayBoxIsStoredAsTyped) {
    writeSettings({"Zaderjka=3"});
    auto form = startWindow();
    form->show();
    controlsOf(*form).Zaderjka->setFocus();
    controlsOf(*form).Zaderjka->selectAll();
    QTest::keyClick(controlsOf(*form).Zaderjka, Qt::Key_Delete);
    EXPECT_EQ(stored("Zaderjka"), std::optional<std::string>(""));
    QTest::keyClick(controlsOf(*form).Zaderjka, Qt::Key_1);
    EXPECT_EQ(stored("Zaderjka"), std::optional<std::string>("1"));
    QTest::keyClick(controlsOf(*form).Zaderjka, Qt::Key_5);
    EXPECT_EQ(stored("Zaderjka"), std::optional<std::string>("15"));
    QTest::keyClicks(controlsOf(*form).Zaderjka, "x");
    EXPECT_EQ(stored("Zaderjka"), std::optional<std::string>("15x"));
    // The program's own changes run the handler too.
    controlsOf(*form).Zaderjka->setText("9");
    EXPECT_EQ(stored("Zaderjka"), std::optional<std::string>("9"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(WindowTest, AListOptionShowsACopyOfItsListOrEmptiesTheBox) {
    const std::vector<std::string> viewed = {"/p/one.jpg", "/p/two.jpg"};
    writeLists({}, viewed);
    auto form = startWindow();
    form->show();

    QTest::mouseClick(controlsOf(*form).CheckBox2, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(controlsOf(*form).CheckBox2->isChecked());
    EXPECT_EQ(stored("Viewed_Photos_Enable"), std::optional<std::string>("1"));
    EXPECT_EQ(controlsOf(*form).List_Viewed_Photos->entries(), viewed);
    EXPECT_EQ(controlsOf(*form).List_Viewed_Photos->horizontalExtent(),
              controlsOf(*form).List_Viewed_Photos->widestEntryWidth() + 2);

    // The box is a snapshot: later changes of the list do not show until it is filled again.
    form->state().ViewedList.add("/p/three.jpg");
    EXPECT_EQ(controlsOf(*form).List_Viewed_Photos->count(), 2);

    QTest::mouseClick(controlsOf(*form).CheckBox2, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(stored("Viewed_Photos_Enable"), std::optional<std::string>("0"));
    EXPECT_EQ(controlsOf(*form).List_Viewed_Photos->count(), 0);
    EXPECT_EQ(form->state().ViewedList.count(), 3);
    EXPECT_EQ(controlsOf(*form).Edit2->text(), "2");

    // Setting the state it already has runs nothing: the stored value stays as written by hand.
    writeSettings({"Viewed_Photos_Enable=no"});
    controlsOf(*form).CheckBox2->setChecked(false);
    EXPECT_EQ(stored("Viewed_Photos_Enable"), std::optional<std::string>("no"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(WindowTest, ARefusedOptionWriteKeepsTheNewStateAndLeavesTheBoxAlone) {
    if (rerunUnprivileged()) return;
    writeLists({"/p/a.jpg"}, {});
    writeSettings({});
    lockSettings();
    auto form = startWindow();
    form->show();
    QTest::mouseClick(controlsOf(*form).CheckBox1, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(controlsOf(*form).CheckBox1->isChecked());
    EXPECT_EQ(controlsOf(*form).List_Unviewed_Photos->count(), 0);
    EXPECT_EQ(errors(), std::vector<std::string>{"Unable to write to " + settingsPath() + "."});
}

TEST_F(WindowTest, ACountersHintShowsOnlyOverItsCarriersCorner) {
    auto form = startWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const std::pair<QLineEdit*, QLabel*> counters[] = {
        {controlsOf(*form).Edit1, controlsOf(*form).Label1_1},
        {controlsOf(*form).Edit2, controlsOf(*form).Label2_2},
        {controlsOf(*form).Edit3, controlsOf(*form).Label3_3}};
    for (const auto& [counter, carrier] : counters) {
        ASSERT_FALSE(carrier->toolTip().isEmpty());
        auto hover = [counter = counter](QPoint at) {
            QHelpEvent help(QEvent::ToolTip, at, counter->mapToGlobal(at));
            QApplication::sendEvent(counter, &help);
        };
        hover(QPoint(43, 12));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), carrier->toolTip());
        // Right of the carrier, and below it: the hint goes (it fades out).
        hover(QPoint(46, 5));
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        hover(QPoint(43, 12));
        EXPECT_TRUE(QToolTip::isVisible());
        hover(QPoint(10, 15));
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }
}

TEST_F(WindowTest, TheWindowHasItsCaptionIconColoursAndSize) {
    auto form = startWindow();
    EXPECT_EQ(form->windowTitle().toStdString(), "Vantoro v1.0 (beta)");
    EXPECT_EQ(form->windowIcon().availableSizes().size(), 8);
    for (int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
        EXPECT_TRUE(form->windowIcon().availableSizes().contains(QSize(size, size))) << size;
    }
    EXPECT_EQ(form->size(), QSize(807, 402));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QImage shot = form->grab().toImage();
    EXPECT_EQ(shot.pixelColor(300, 20), QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(shot.pixelColor(241, 42), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(controlsOf(*form).MyStart->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_TRUE(controlsOf(*form).MyStart->font().bold());
    EXPECT_EQ(controlsOf(*form).MyStart->font().pixelSize(), 19);
}

TEST_F(WindowTest, EveryCaptionFitsItsControl) {
    auto form = startWindow();
    for (const QLabel* label :
         {controlsOf(*form).Label1, controlsOf(*form).Label2, controlsOf(*form).Label3,
          controlsOf(*form).Label4, controlsOf(*form).Label5}) {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().height(), label->height()) << label->text().toStdString();
    }
    // Room is left for the button's frame.
    for (const QPushButton* button :
         {controlsOf(*form).AddPhotos, controlsOf(*form).MyStart, controlsOf(*form).DelStatistik,
          controlsOf(*form).Knopka_About}) {
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
            << button->text().toStdString();
        EXPECT_LE(button->fontMetrics().height() + 2, button->height())
            << button->text().toStdString();
    }
    // The labels beside the controls end before the control that follows them.
    EXPECT_LE(
        controlsOf(*form).Label1->x() + controlsOf(*form).Label1->fontMetrics().horizontalAdvance(
                                            controlsOf(*form).Label1->text()),
        controlsOf(*form).Zaderjka->x());
    EXPECT_LE(
        controlsOf(*form).Label2->x() + controlsOf(*form).Label2->fontMetrics().horizontalAdvance(
                                            controlsOf(*form).Label2->text()),
        controlsOf(*form).Edit1->x());
}

}  // namespace
}  // namespace vantoro::testing
