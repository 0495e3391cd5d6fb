// The list box: its own copy of the entries, selection by the user against selection by the
// program, tab stops, and the horizontal extent FitListExtent gives it.

#include "app/list_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "form_controls.h"
#include "platform/core/errors.h"
#include "platform/qt/display_name.h"
#include "platform/qt/keyboard.h"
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
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).value<KeyDown>().key, std::nullopt);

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

// A key-down tells which key went down, before the box moves its selection for it.
TEST(ListBox, AKeyDownCarriesItsKeyAndWhetherItRepeats) {
    ListBox box;  // given its keys straight, as the focused box is
    box.fillFrom({"/a.jpg", "/b.jpg", "/c.jpg"});
    box.selectIndex(0);
    std::vector<std::pair<KeyDown, int>> told;  // each press with the selection it went down on
    QObject::connect(&box, &ListBox::keyWentDown,
                     [&](KeyDown press) { told.emplace_back(press, box.selectedIndex()); });
    const struct {
        Qt::Key key;
        bool repeat;
        std::optional<VirtualKey> told;
    } cases[] = {
        {Qt::Key_Delete, false, VirtualKey::Delete}, {Qt::Key_Delete, true, VirtualKey::Delete},
        {Qt::Key_Right, false, VirtualKey::Right},   {Qt::Key_Down, true, std::nullopt},
        {Qt::Key_Space, false, std::nullopt},
    };
    for (const auto& c : cases) {
        told.clear();
        const int before = box.selectedIndex();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), c.repeat);
        QApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
        QApplication::sendEvent(&box, &release);
        ASSERT_EQ(told.size(), 1u) << c.key;
        EXPECT_EQ(told[0].first.key, c.told) << c.key;
        EXPECT_EQ(told[0].first.repeat, c.repeat) << c.key;
        EXPECT_EQ(told[0].second, before) << c.key;
        if (c.key == Qt::Key_Down) {
            EXPECT_EQ(box.selectedIndex(), before + 1) << "moved after it told";
        }
    }
    // The presses are not for the tests that follow.
    for (VirtualKey key : {VirtualKey::Delete, VirtualKey::Right}) {
        ApplicationKeyboard::instance().forgetPress(key);
    }
}

// A width told to the box (measured where the list was read) holds for copies of those entries in
// that font alone: after a clear, a fill with equal entries made apart, an appended entry, another
// font or a fill with other entries, the box measures what it holds.
TEST(ListBox, AToldWidestHoldsOnlyForThoseEntriesInThatFont) {
    ListBox box;
    const QFont font = box.font();
    const PackedEntries list(std::vector<std::string>{"/a.jpg", "/photos/b.jpg"});
    const auto drawnWidest = [&box] {
        int widest = 0;
        for (const std::string& entry : box.entries()) {
            widest = std::max(widest, box.entryWidth(QString::fromStdString(entry)));
        }
        return widest;
    };
    const int told = drawnWidest() + 500;  // no entry here is that wide

    box.knowWidest(list, box.font(), told);
    box.fillFrom(list);
    EXPECT_EQ(box.widestEntryWidth(), told);
    EXPECT_EQ(box.widestEntryWidth(), told) << "asked again";

    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"cleared and filled again",
         [&] {
             box.clearEntries();
             box.fillFrom(list);
         }},
        {"equal entries made apart", [&] { box.fillFrom(list.toStrings()); }},
        {"an entry appended", [&] { box.appendEntry("/c.jpg"); }},
        {"another font",
         [&] {
             QFont larger = font;
             if (font.pointSizeF() > 0) {
                 larger.setPointSizeF(font.pointSizeF() * 2);
             } else {
                 larger.setPixelSize(font.pixelSize() * 2);
             }
             box.setFont(larger);
         }},
        {"other entries", [&] { box.fillFrom({"/x.jpg"}); }},
    };
    for (const auto& c : cases) {
        box.setFont(font);
        box.fillFrom(list);
        box.knowWidest(list, box.font(), told);
        c.change();
        EXPECT_EQ(box.widestEntryWidth(), drawnWidest()) << c.name;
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
