// The list boxes as a user works them with the mouse and the keyboard: preview, delete, clear the
// statistics, the two list options.

#include <X11/keysym.h>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

// Works the two list boxes with clicks and keys and checks each outcome in three places: the
// pixels on screen, the list files and the trash folder. Every test starts from the same state:
// red and green in the unviewed list, blue in the viewed one, both list options on and the program
// running. The photos are plain colours, so the colour at the photo's centre tells which entry is
// previewed. Keys go to whatever has the focus, so a test first clicks an entry, or tabs to the
// box, before it presses Delete or an arrow.
class ListRoads : public DesktopTest {
  protected:
    void SetUp() override {
        red_ = photo("red.png", kRed);
        green_ = photo("green.png", kGreen);
        blue_ = photo("blue.png", kBlue);
        program.writeList(kUnviewedFile, {red_, green_});
        program.writeList(kViewedFile, {blue_});
        settings({"Top=100", "Left=50", "Not_Viewed_Photos_Enable=1", "Viewed_Photos_Enable=1"});
        program.start();
    }

    // No error or message box of the program stands.
    void expectNoBox() const { EXPECT_FALSE(program.hasWindow(kBoxCaption)); }

    // Delete in the focused box: true when the confirmation came.
    bool deleteAsks() {
        session.tap(XK_Delete);
        // The confirmation is left standing: the caller has to answer it and wait until it is gone
        // before the next gesture.
        return program.waitForWindow("Information") != 0;
    }
    // Delete in the focused box: true when no confirmation came within a second.
    bool deleteAsksNothing() {
        session.tap(XK_Delete);
        return !program.comesUpWithin("Information", 1s);
    }

    // Full paths, as the list files hold them; the trash is compared by bare file name.
    std::string red_, green_, blue_;
};

TEST_F(ListRoads, AClickOnAnEntryOfEitherBoxPreviewsItAtOnce) {
    struct Case {
        QRect box;
        int row;
        Rgb colour;
    };
    // Each colour differs from the one before it (green, blue, red), so a preview left over from
    // the previous click cannot pass.
    for (const Case& c : {Case{form::kUnviewedBox, 1, kGreen}, Case{form::kViewedBox, 0, kBlue},
                          Case{form::kUnviewedBox, 0, kRed}}) {
        program.clickAt(form::entry(c.box, c.row));
        EXPECT_TRUE(program.waitForPhoto(c.colour, 5s))
            << "shows " << describe(program.photoCentre()) << " for row " << c.row;
        EXPECT_TRUE(rowShows(c.box, c.row, Row::Selected));
        expectNoBox();
    }
    // A preview by click does not count as viewing: no entry changes lists or order.
    EXPECT_EQ(program.list(kUnviewedFile), (std::vector{red_, green_}));
    EXPECT_EQ(program.list(kViewedFile), (std::vector{blue_}));
}

TEST_F(ListRoads, ArrowKeysPreviewTheEntryTheyMoveTo) {
    program.clickAt(form::entry(form::kUnviewedBox, 0));
    // Waiting for red makes sure the click has taken effect before the key: Down then goes from
    // row 0 to row 1 (green), and Up comes back.
    ASSERT_TRUE(program.waitForPhoto(kRed, 5s));
    session.tap(XK_Down);
    EXPECT_TRUE(program.waitForPhoto(kGreen, 5s));
    session.tap(XK_Up);
    EXPECT_TRUE(program.waitForPhoto(kRed, 5s));
    expectNoBox();
}

TEST_F(ListRoads, TabbingIntoAFilledBoxSelectsAndReportsNothing) {
    // Taken before the first Tab, so that the comparison below shows that no entry was previewed
    // on the way.
    const Rgb before = program.photoCentre();
    // AddPhotos holds the focus at start; MyStart, Zaderjka and DelStatistik come before the box.
    for (int i = 0; i < 4; ++i) session.tap(XK_Tab);
    EXPECT_FALSE(program.comesUpWithin(kBoxCaption, 1s)) << "an error box came up";
    EXPECT_EQ(program.photoCentre(), before);
    EXPECT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Text));
    // Nothing selected: Delete asks nothing.
    EXPECT_TRUE(deleteAsksNothing());
}

TEST_F(ListRoads, NoGestureOfTheMouseUnselectsTheSelectedEntry) {
    struct Case {
        const char* gesture;
        std::function<void()> act;
    };
    const std::vector<Case> cases{
        {"Ctrl+click on the selected entry",
         [&] {
             session.holding(XK_Control_L,
                             [&] { program.clickAt(form::entry(form::kUnviewedBox, 0)); });
         }},
        {"click below the entries",
         [&] {
             // The middle of the box, 30 pixels above its lower edge, where two entries do not
             // reach.
             program.clickAt({form::kUnviewedBox.center().x(), form::kUnviewedBox.bottom() - 30});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        program.clickAt(form::entry(form::kUnviewedBox, 0));
        ASSERT_TRUE(program.waitForPhoto(kRed, 5s));
        c.act();
        EXPECT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Selected));
        // The row's look alone would not prove a selection. Delete asks only when the program
        // itself still holds one, and Escape then declines, so the next case finds both entries
        // again.
        ASSERT_TRUE(deleteAsks()) << "Delete did nothing";
        session.tap(XK_Escape);
        ASSERT_TRUE(program.waitUntilGone("Information"));
        expectNoBox();
    }
    EXPECT_EQ(program.list(kUnviewedFile), (std::vector{red_, green_}));
    EXPECT_TRUE(program.trashed().empty());
}

TEST_F(ListRoads, DeleteMovesThePhotoToTheTrashOnlyOnYes) {
    struct Case {
        const char* answer;
        unsigned long key;
        QRect box;
        std::vector<std::string> unviewed, viewed, trash;
    };
    // The cases build on one another, so their order matters: No leaves green in place, Yes then
    // removes it from row 1, and the last case starts with red and blue. The trash adds up too,
    // and is sorted by name: blue.png stands before green.png though it was deleted later.
    const std::vector<Case> cases{
        {"No (Escape)", XK_Escape, form::kUnviewedBox, {red_, green_}, {blue_}, {}},
        {"Yes (Enter)", XK_Return, form::kUnviewedBox, {red_}, {blue_}, {"green.png"}},
        {"Yes on the seen side",
         XK_Return,
         form::kViewedBox,
         {red_},
         {},
         {"blue.png", "green.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The last row of the box: row 0 for the single viewed entry, row 1 for the unviewed box,
        // which is used only while it still holds two.
        const int last = c.box == form::kViewedBox ? 0 : 1;
        program.clickAt(form::entry(c.box, last));
        ASSERT_TRUE(rowShows(c.box, last, Row::Selected));
        ASSERT_TRUE(deleteAsks());
        session.tap(c.key);
        ASSERT_TRUE(program.waitUntilGone("Information"));
        // Either list may be the one that changes: wait for both.
        waitUntil([&] {
            // The result of the wait is not checked here; the two expectations after it name the
            // list that differs.
            return program.list(kUnviewedFile) == c.unviewed &&
                   program.list(kViewedFile) == c.viewed;
        });
        EXPECT_EQ(program.list(kUnviewedFile), c.unviewed);
        EXPECT_EQ(program.list(kViewedFile), c.viewed);
        EXPECT_TRUE(waitUntil([&] { return program.trashed() == c.trash; }, 3s));
        // After a deletion nothing is selected, so Delete again asks nothing.
        if (c.key == XK_Return) {
            // After green is deleted, red in row 0 must not inherit the selection, or a second
            // Delete would offer to remove it as well.
            EXPECT_FALSE(row(c.box, 0) == Row::Selected);
            EXPECT_TRUE(deleteAsksNothing());
        }
    }
    EXPECT_FALSE(fs::exists(green_));
    EXPECT_TRUE(fs::exists(red_));
}

TEST_F(ListRoads, ClearingTheStatisticsEmptiesBothListsOnlyOnYes) {
    program.clickAt(form::kDelStatistik);
    const WindowId confirmation = program.waitForWindow("Information");
    ASSERT_NE(confirmation, 0u);
    expectCentred(confirmation);
    session.tap(XK_Escape);
    ASSERT_TRUE(program.waitUntilGone("Information"));
    // Escape must have left the lists as they were; the second round below needs them filled to
    // prove anything.
    EXPECT_EQ(program.list(kUnviewedFile), (std::vector{red_, green_}));

    program.clickAt(form::kDelStatistik);
    ASSERT_TRUE(program.waitForWindow("Information"));
    session.tap(XK_Return);
    EXPECT_TRUE(waitUntil(
        [&] { return program.list(kUnviewedFile).empty() && program.list(kViewedFile).empty(); }));
    EXPECT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Empty));
    EXPECT_TRUE(rowShows(form::kViewedBox, 0, Row::Empty));
    EXPECT_TRUE(fs::exists(red_));  // the photos themselves stay
}

TEST_F(ListRoads, EachListOptionHidesAndShowsItsListAndIsStored) {
    struct Case {
        QPoint checkBox;
        QRect box;
        const char* key;
    };
    for (const Case& c : {Case{form::kCheckBox1, form::kUnviewedBox, "Not_Viewed_Photos_Enable"},
                          Case{form::kCheckBox2, form::kViewedBox, "Viewed_Photos_Enable"}}) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(rowShows(c.box, 0, Row::Text));
        program.clickAt(c.checkBox);
        // The option is read from the settings file while the program still runs, so it has to be
        // stored at the click and not only at exit.
        EXPECT_TRUE(waitUntil([&] { return program.setting(c.key) == "0"; }, 3s));
        EXPECT_TRUE(rowShows(c.box, 0, Row::Empty));
        program.clickAt(c.checkBox);
        EXPECT_TRUE(waitUntil([&] { return program.setting(c.key) == "1"; }, 3s));
        // The entries come back with the option, so hiding a list does not empty it.
        EXPECT_TRUE(rowShows(c.box, 0, Row::Text));
    }
    // The lists themselves are untouched.
    EXPECT_EQ(program.list(kUnviewedFile), (std::vector{red_, green_}));
    EXPECT_EQ(program.list(kViewedFile), (std::vector{blue_}));
}

}  // namespace
}  // namespace vantoro::desktop
