// Shows run in the real window offscreen: the start button, the real key-state query, event pump,
// clocks and photo view.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/list_box.h"
#include "form_controls.h"
#include "state/photo_list.h"
#include "window_fixture.h"

namespace vantoro::testing {
namespace {

void putLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An uncompressed 32-bit BMP of 2 x 2 pixels of one colour.
std::string tinyBmp(uint32_t bgra) {
    std::string bytes = "BM";
    putLittleEndian(bytes, 54 + 16, 4);  // file size
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, 54, 4);  // pixel data offset
    putLittleEndian(bytes, 40, 4);  // info header size
    putLittleEndian(bytes, 2, 4);   // width
    putLittleEndian(bytes, 2, 4);   // height
    putLittleEndian(bytes, 1, 2);   // planes
    putLittleEndian(bytes, 32, 2);  // bits per pixel
    for (int i = 0; i < 6; ++i) putLittleEndian(bytes, 0, 4);
    for (int i = 0; i < 4; ++i) putLittleEndian(bytes, bgra, 4);
    return bytes;
}

class ShowEndToEnd : public WindowTest {
  protected:
    std::vector<std::string> writePhotos(int count) {
        std::vector<std::string> photos;
        for (int i = 0; i < count; ++i) {
            const std::string name = "photo" + std::to_string(i) + ".bmp";
            writeFile(name, tinyBmp(0xFF102030u * static_cast<uint32_t>(i + 1)));
            photos.push_back(path(name));
        }
        return photos;
    }
};

TEST_F(ShowEndToEnd, AShowOfThreePhotosMovesEachOnceAndBringsTheWindowBack) {
    const std::vector<std::string> photos = writePhotos(3);
    const std::string earlier = path("earlier.jpg");
    writeLists(photos, {earlier});
    writeSettings({"Zaderjka=0", "Viewed_Photos_Enable=1"});
    auto form = startWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    QTest::mouseClick(controlsOf(*form).MyStart, Qt::LeftButton);

    EXPECT_TRUE(errors().empty()) << errors().front();
    std::vector<std::string> seen = parseListText(readFile(kViewedListFile));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], earlier);
    const std::string lastShown = seen.back();
    std::vector<std::string> shown(seen.begin() + 1, seen.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, photos);
    EXPECT_TRUE(parseListText(readFile(kUnviewedListFile)).empty());
    EXPECT_EQ(controlsOf(*form).Edit1->text(), "0");
    EXPECT_EQ(controlsOf(*form).Edit2->text(), "4");
    EXPECT_EQ(controlsOf(*form).Edit3->text(), "3");
    EXPECT_FALSE(form->fullScreenArranged());
    EXPECT_TRUE(controlsOf(*form).MyStart->isVisible());
    EXPECT_EQ(form->state().LastShownPath, lastShown);
    EXPECT_TRUE(form->state().ShowHistory.empty());
    ASSERT_EQ(controlsOf(*form).List_Viewed_Photos->count(), 4);
    EXPECT_EQ(controlsOf(*form).List_Viewed_Photos->selectedIndex(), 3);
    EXPECT_EQ(QApplication::focusWidget(), controlsOf(*form).List_Viewed_Photos);
}

// A press of Pause made before the start pauses the first cycle; in that pause Escape does not go
// on, the space bar does.
TEST_F(ShowEndToEnd, APauseForThePauseKeyWaitsForAKeyOtherThanEscape) {
    const std::vector<std::string> photos = writePhotos(1);
    writeLists(photos, {});
    writeSettings({"Zaderjka=0"});
    auto form = startWindow();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Pause);

    int64_t escapeAt = -1;
    int64_t spaceAt = -1;
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(200, form.get(), [&] {
        escapeAt = clock.elapsed();
        QTest::keyClick(form.get(), Qt::Key_Escape);
    });
    QTimer::singleShot(400, form.get(), [&] {
        spaceAt = clock.elapsed();
        QTest::keyClick(form.get(), Qt::Key_Space);
    });
    // Should the pause never end, the close request ends the show and the checks below fail.
    QTimer::singleShot(10'000, form.get(), [&] { form->close(); });

    QTest::mouseClick(controlsOf(*form).MyStart, Qt::LeftButton);

    EXPECT_FALSE(form->closeRequested());
    EXPECT_GE(escapeAt, 0);
    EXPECT_GE(spaceAt, 0);
    EXPECT_EQ(parseListText(readFile(kViewedListFile)), photos);
    EXPECT_EQ(controlsOf(*form).Edit3->text(), "1");
    EXPECT_FALSE(form->fullScreenArranged());
}

}  // namespace
}  // namespace vantoro::testing
