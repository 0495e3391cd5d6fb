// The list box: its own copy of the entries, selection by the user against selection by the
// program, tab stops, and the horizontal extent FitListExtent gives it.

#include "app/list_box.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "app/form1.h"
#include "form_controls.h"
#include "platform/core/errors.h"
#include "platform/qt/display_name.h"
#include "window_fixture.h"

namespace vantoro::testing {
namespace {

TEST(ListBox, HoldsItsOwnCopyAndReportsTheListErrorOutsideIt) {
    ListBox box;
    std::vector<std::string> list = {"/a.jpg", "/b.jpg"};
    box.fillFrom(list);
    list.erase(list.begin());
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), "/a.jpg");
    box.appendEntry("1\t/c.jpg");
    EXPECT_EQ(box.itemText(2), "1\t/c.jpg");
    try {
        box.itemText(3);
        FAIL() << "no error";
    } catch (const EStringListError& error) {
        EXPECT_STREQ(error.what(), "List index out of bounds (3)");
    }
    EXPECT_THROW(box.itemText(-1), EStringListError);
    box.clearEntries();
    EXPECT_EQ(box.count(), 0);
}

TEST(ListBox, AppendedEntriesReachTheViewSoonAfter) {
    ListBox box;
    box.fillFrom({"/a.jpg"});
    box.appendEntry("1\t/b.jpg");
    box.appendEntry("2\t/c.jpg");
    EXPECT_EQ(box.count(), 3);
    QTRY_COMPARE(box.model()->rowCount(), 3);
    EXPECT_EQ(box.model()->index(2, 0).data().toString(), QString("2\t/c.jpg"));
    box.selectIndex(2);
    box.appendEntry("3\t/d.jpg");
    box.selectIndex(3);  // an entry the view has not been told of yet
    EXPECT_EQ(box.selectedIndex(), 3);
}

TEST(ListBox, OnlyTheUsersSelectionIsReported) {
    ListBox box;
    box.resize(200, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.fillFrom({"/a.jpg", "/b.jpg", "/c.jpg"});
    QSignalSpy selected(&box, &ListBox::userSelected);
    QSignalSpy keys(&box, &ListBox::keyWentDown);

    box.selectIndex(1);
    EXPECT_EQ(box.selectedIndex(), 1);
    EXPECT_EQ(selected.count(), 0);

    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.selectedIndex(), 2);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(keys.count(), 1);

    const QRect first = box.visualRect(box.model()->index(0, 0));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(box.selectedIndex(), 0);
    EXPECT_EQ(selected.count(), 2);
    // Clicking the selected entry again selects it again, as far as the user can tell.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(selected.count(), 3);

    // A new fill leaves nothing selected, and says nothing.
    box.fillFrom({"/d.jpg"});
    EXPECT_EQ(box.selectedIndex(), -1);
    box.selectIndex(-1);
    EXPECT_EQ(selected.count(), 3);
}

TEST(ListBox, AHeldKeysRepeatsWaitingTogetherAreReportedAsOnePick) {
    ListBox box;
    box.resize(200, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.fillFrom({"/a.jpg", "/b.jpg", "/c.jpg", "/d.jpg", "/e.jpg", "/f.jpg"});
    box.setFocus();
    QSignalSpy selected(&box, &ListBox::userSelected);
    const auto press = [&](bool repeat) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(&box, &event);
    };

    // The first press is told at once; the repeats that queued behind it move the selection and
    // are told once, when nothing waits any more.
    press(false);
    EXPECT_EQ(selected.count(), 1);
    for (int i = 0; i < 3; ++i) press(true);
    EXPECT_EQ(box.selectedIndex(), 3);
    EXPECT_EQ(selected.count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(box.selectedIndex(), 3);

    // A pick the program makes (a refill, a selection of its own) drops a repeat's waiting pick.
    press(true);
    box.fillFrom({"/g.jpg", "/h.jpg"});
    press(false);
    press(true);
    box.selectIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(selected.count(), 3);  // only the plain press
}

TEST(ListBox, TabsAlignAtTabStopsOfThirtyDialogUnits) {
    ListBox box;
    // In the box's own font, then in a larger one: the stops follow the font.
    for (int pixels : {0, 20}) {
        if (pixels > 0) {
            QFont larger = box.font();
            larger.setPixelSize(pixels);
            box.setFont(larger);
        }
        const QFontMetrics metrics(box.font());
        const int average = (metrics.horizontalAdvance(QStringLiteral(
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                                 26 +
                             1) /
                            2;
        const int tab = box.tabStopWidth();
        EXPECT_EQ(tab, (30 * average + 2) / 4) << pixels;
        EXPECT_EQ(box.entryWidth(QStringLiteral("7\t/x")), tab + metrics.horizontalAdvance("/x"));
        // A number wider than one stop moves the path to the next.
        const QString wide(tab / metrics.horizontalAdvance(u'8') + 1, u'8');
        EXPECT_EQ(box.entryWidth(wide + QStringLiteral("\t/x")),
                  2 * tab + metrics.horizontalAdvance("/x"));
    }
}

// Pairs of letters that kern, marks that combine, characters outside the basic plane, tabs and
// bytes that are not UTF-8 (overlong forms included) all take the width they are drawn with.
TEST(ListBox, TheWidestEntryIsMeasuredAsDrawn) {
    ListBox box;
    // More folders than the measurement keeps, of many widths, each met again after many others.
    std::vector<std::string> manyFolders;
    const auto folder = [](int i) { return "/" + std::string(i % 9, 'W') + std::to_string(i); };
    for (int i = 0; i < 40000; ++i) manyFolders.push_back(folder(i) + "/Фото/a.jpg");
    for (int i = 8; i < 40000; i += 999) manyFolders.push_back(folder(i) + "/Фото/WWWW.jpg");
    manyFolders.push_back(folder(17) + "/Фото/WWWWWWWWWWWW.jpg");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"/short.jpg"},
        // Entries without a folder, beside one with.
        {"WWWWWW.jpg", "/a.jpg", "Фото.jpg"},
        {"/a.jpg", "/AVAVAVAVAVAVAVAVAVAVAVAV.jpg", "/WWWWWWWWWWWWWWWWWWWWWW.jpg"},
        {"/Фото/Отпуск/Море.jpg", "/Фото/Отпуск/Горы и озёра.jpg"},
        {"/e\xcc\x81\xcc\x81\xcc\x81.jpg", "/eee.jpg"},
        {"/\xf0\x9f\x93\xb7\xf0\x9f\x93\xb7.jpg", "/xx.jpg"},
        {"12\t/photos/a.jpg", "3\t/photos/a.jpg"},
        {"/bad\xff\xfe.jpg", "/bad.jpg"},
        // Overlong forms of "/" are not UTF-8: each byte is drawn as its Latin-1 character, far
        // wider than the slash they would spell.
        {"/\xc0\xaf\xc0\xaf\xc0\xaf\xc0\xaf\xc0\xaf\xc0\xaf\xc0\xaf\xc0\xaf.jpg", "/xxxxxxxx.jpg"},
        // Entries of one folder, and folders that differ only after a tab or in a mark.
        {"/Фото/Море/a.jpg", "/Фото/Море/WWWW.jpg", "/Фото/Море/b.jpg"},
        {"12\t/x/a.jpg", "3\t/x/a.jpg", "/e\xcc\x81/WWW.jpg", "/e/WWW.jpg"},
        manyFolders,
    };
    for (const std::vector<std::string>& entries : cases) {
        box.fillFrom(entries);
        int widest = 0;
        for (const std::string& entry : entries) {
            widest = std::max(widest, box.entryWidth(displayNameFromBytes(entry)));
        }
        EXPECT_EQ(box.widestEntryWidth(), widest) << (entries.empty() ? "" : entries.back());
    }
}

// A path is drawn as it is written: in a font that forms ligatures, a plain entry still shows each
// letter at its advance, and the box's extent reaches exactly over it. An entry whose letters carry
// combining accents (as names written on some systems do) is shaped, so it looks the same as the
// name written with accented letters.
TEST(ListBox, PlainEntriesShowEveryLetterAndAccentedOnesAreShaped) {
    QWidget window;
    window.resize(600, 100);
    ListBox* box = new ListBox(&window);
    box->setGeometry(0, 0, 600, 100);
    // The focus mark is no ink of an entry.
    box->setFocusPolicy(Qt::NoFocus);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(11);
    box->setFont(serif);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QFontMetricsF metrics(box->font());
    ASSERT_LT(metrics.horizontalAdvance(QStringLiteral("fi")),
              metrics.horizontalAdvance(u'f') + metrics.horizontalAdvance(u'i'))
        << "the font forms no ligature";

    // The rightmost column of the first row that is not the background.
    const auto inkEnd = [&box](const std::string& entry) {
        box->fillFrom({entry});
        box->setHorizontalExtent(box->widestEntryWidth() + 2);
        QApplication::processEvents();
        const QImage look = box->viewport()->grab().toImage();
        const QRgb background = look.pixel(look.width() - 1, 6);
        int end = -1;
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < look.width(); ++x) {
                if (look.pixel(x, y) != background) end = std::max(end, x);
            }
        }
        return end;
    };

    std::string fi = "/";
    for (int i = 0; i < 40; ++i) fi += "fi";
    fi += ".jpg";
    const qreal sum = 40 * (metrics.horizontalAdvance(u'f') + metrics.horizontalAdvance(u'i')) +
                      metrics.horizontalAdvance(QStringLiteral("/.jpg"));
    EXPECT_EQ(box->entryWidth(QString::fromStdString(fi)), qRound(sum));
    const int end = inkEnd(fi);
    // Forty ligatures would end the text far to the left of its letters' advances.
    EXPECT_GT(end, std::round(metrics.horizontalAdvance(QString::fromStdString(fi))) + 10);
    EXPECT_LE(end, box->horizontalExtent());

    const auto look = [&box](const std::string& entry) {
        box->fillFrom({entry});
        QApplication::processEvents();
        return box->viewport()->grab().toImage();
    };
    EXPECT_TRUE(look("/Фото/Cafe\xcc\x81 Noe\xcc\x88l.jpg") == look("/Фото/Café Noël.jpg"));
    EXPECT_FALSE(look("/Фото/Cafe Noel.jpg") == look("/Фото/Café Noël.jpg"));
}

TEST_F(WindowTest, FitListExtentScrollsExactlyToTheWidestEntryAndTwoPixels) {
    auto form = startWindow();
    form->show();
    ListBox* box = controlsOf(*form).List_Unviewed_Photos;

    form->FitListExtent(ListSide::Unviewed);
    EXPECT_EQ(box->horizontalExtent(), 2);
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());

    const std::string longest = "/photos/" + std::string(80, 'm') + ".jpg";
    box->fillFrom({"/photos/a.jpg", longest, "/photos/b.jpg"});
    form->FitListExtent(ListSide::Unviewed);
    const int widest = QFontMetrics(box->font()).horizontalAdvance(QString::fromStdString(longest));
    EXPECT_EQ(box->horizontalExtent(), widest + 2);
    QApplication::processEvents();
    EXPECT_TRUE(box->horizontalScrollBar()->isVisible());
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), widest + 2 - box->viewport()->width());

    box->fillFrom({"/photos/a.jpg"});
    form->FitListExtent(ListSide::Unviewed);
    QApplication::processEvents();
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
}

}  // namespace
}  // namespace vantoro::testing
