// The main window's own controls: the delay box and the list options write their settings at every
// change, the counters' hints come from the carriers beneath them, every control lies where
// designed with its text and look, and every caption fits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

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

// The designed window, as the user sees it: each value is the design's, stated here once.
constexpr char kDesignedCaption[] = "Vantoro v1.0 (beta)";
constexpr QSize kDesignedClient(807, 402);
constexpr int kStartCaptionPixels = 19;  // bold, in the window font's family
const QColor kStartCaptionColour(255, 0, 0);
const QColor kAboutCaptionColour(0, 0, 255);

struct DesignedControl {
    const char* name;
    QRect geometry;  // in the client; the photo view's in the panel
    const char* text;
};
// Every control of the window, where it lies and what it shows before anything is loaded; a
// control without text (a list box, the panel, the photo view, a check box) has nullptr.
const DesignedControl kDesignedControls[] = {
    {"AddPhotos", {34, 8, 177, 25}, "Добавить фотки к просмотру"},
    {"MyStart", {350, 8, 104, 25}, "СТАРТ"},
    {"Label1", {468, 13, 54, 13}, "Задержка:"},
    {"Zaderjka", {523, 10, 25, 21}, "0"},
    {"Label4", {548, 13, 21, 13}, "сек."},
    {"DelStatistik", {600, 8, 177, 25}, "Удалить статистику просмотров"},
    {"List_Unviewed_Photos", {5, 40, 230, 330}, nullptr},
    {"Panel1", {239, 40, 330, 330}, nullptr},
    {"My_Fotka", {5, 5, 317, 317}, nullptr},
    {"List_Viewed_Photos", {573, 40, 230, 330}, nullptr},
    {"CheckBox1", {8, 376, 33, 17}, nullptr},
    {"Label2", {50, 380, 134, 13}, "Не просмотренных фоток:"},
    {"Edit1", {186, 376, 49, 21}, "0"},
    {"Label1_1", {186, 376, 44, 13}, ""},
    {"Label5", {262, 380, 116, 13}, "Просмотренно сейчас:"},
    {"Edit3", {380, 376, 49, 21}, "0"},
    {"Label3_3", {380, 376, 44, 13}, ""},
    {"Knopka_About", {459, 375, 80, 21}, "О программе"},
    {"CheckBox2", {576, 376, 33, 17}, nullptr},
    {"Label3", {632, 380, 119, 13}, "Просмотренных фоток:"},
    {"Edit2", {753, 376, 49, 21}, "0"},
    {"Label2_2", {753, 376, 44, 13}, ""},
};

// The text a control shows: a label's, a button's or an edit box's; empty for other kinds.
QString shownText(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    return {};
}

// Smoothing leaves even the fullest pixel of a thin stroke a shade off its colour.
constexpr int kFullInk = 16;

// The pixels of a caption in its colour: those much nearer the colour than the background. Their
// bounding box and number tell the caption's size and weight.
struct Ink {
    QRect box;
    int pixels = 0;
    int nearest = 3 * 255;  // the distance of the pixel nearest the colour
};
Ink inkOf(const QImage& image, const QColor& colour) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - colour.red()) +
                                 std::abs(pixel.green() - colour.green()) +
                                 std::abs(pixel.blue() - colour.blue());
            if (distance > 255) continue;
            ink.box |= QRect(x, y, 1, 1);
            ++ink.pixels;
            ink.nearest = std::min(ink.nearest, distance);
        }
    }
    return ink;
}

// The caption drawn by itself, as a reference for a button's.
Ink referenceInk(const QString& text, QFont font, const QColor& colour, const QColor& background) {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    return inkOf(image, colour);
}

TEST_F(WindowTest, TheWindowHasItsCaptionIconColoursAndSize) {
    auto form = startWindow();
    EXPECT_EQ(form->windowTitle().toStdString(), kDesignedCaption);
    EXPECT_EQ(form->windowIcon().availableSizes().size(), 8);
    for (int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
        EXPECT_TRUE(form->windowIcon().availableSizes().contains(QSize(size, size))) << size;
    }
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QImage shot = form->grab().toImage();
    EXPECT_EQ(shot.size(), kDesignedClient);
    EXPECT_EQ(shot.pixelColor(300, 20), QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(shot.pixelColor(241, 42), QApplication::palette().color(QPalette::Button));
}

TEST_F(WindowTest, EveryControlLiesWhereDesignedAndShowsItsText) {
    auto form = startWindow();
    for (const DesignedControl& designed : kDesignedControls) {
        const auto* control = form->findChild<const QWidget*>(QLatin1String(designed.name));
        ASSERT_NE(control, nullptr) << designed.name;
        EXPECT_EQ(control->geometry(), designed.geometry) << designed.name;
        EXPECT_EQ(shownText(control).toStdString(), designed.text ? designed.text : "")
            << designed.name;
    }
}

TEST_F(WindowTest, TheStartCaptionIsLargeBoldAndRedAndTheAboutCaptionBlue) {
    auto form = startWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QPushButton* start = controlsOf(*form).MyStart;
    const QColor face = start->palette().color(QPalette::Button);
    const Ink shown = inkOf(start->grab().toImage(), kStartCaptionColour);
    EXPECT_LE(shown.nearest, kFullInk) << "no pixel of the start caption is red";

    QFont bold = form->font();
    bold.setPixelSize(kStartCaptionPixels);
    bold.setBold(true);
    QFont regular = bold;
    regular.setBold(false);
    const Ink boldInk = referenceInk(start->text(), bold, kStartCaptionColour, face);
    const Ink regularInk = referenceInk(start->text(), regular, kStartCaptionColour, face);
    // The reference tells the two weights apart, so the comparison below can fail.
    ASSERT_GT(boldInk.pixels, regularInk.pixels * 5 / 4);
    EXPECT_NEAR(shown.box.height(), boldInk.box.height(), 1);
    EXPECT_NEAR(shown.box.width(), boldInk.box.width(), 2);
    EXPECT_GT(shown.pixels, (boldInk.pixels + regularInk.pixels) / 2);

    EXPECT_LE(inkOf(controlsOf(*form).Knopka_About->grab().toImage(), kAboutCaptionColour).nearest,
              kFullInk)
        << "no pixel of the about caption is blue";
}

TEST_F(WindowTest, EveryCaptionFitsItsControl) {
    auto form = startWindow();
    for (const QLabel* label : form->findChildren<const QLabel*>()) {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().height(), label->height()) << label->text().toStdString();
    }
    // Room is left for the button's frame.
    for (const QPushButton* button : form->findChildren<const QPushButton*>()) {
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
