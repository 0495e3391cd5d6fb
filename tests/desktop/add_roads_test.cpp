// Adding photos through the folder dialog, as a user picks the folder.

#include <X11/keysym.h>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

constexpr char kDialogCaption[] = "Выберите каталог";

class AddRoads : public DesktopTest {
  protected:
    void SetUp() override {
        photos_ = program.home() / "Photos";
        first_ = photo("first.jpg.png", kRed, photos_);
        nested_ = photo("nested.png", kGreen, photos_ / "2024");
        seen_ = photo("seen.png", kBlue, photos_);
        photo("ignored.tif", kYellow, photos_);  // not a photo extension the scan takes
        program.writeList(kViewedFile, {seen_});
        settings({"Top=100", "Left=50"});
        program.start();
    }

    // Opens the dialog with the add button.
    void openDialog() {
        program.clickAt(form::kAddPhotos);
        ASSERT_NE(program.waitForWindow(kDialogCaption), 0u) << "no folder dialog";
    }

    // Cancels the dialog and closes the program's message that nothing was chosen.
    void cancelDialog() {
        session.tap(XK_Escape);
        ASSERT_TRUE(program.waitUntilGone(kDialogCaption)) << "Escape did not close the dialog";
        ASSERT_NE(program.waitForWindow(kBoxCaption), 0u);
        session.tap(XK_Return);
        ASSERT_TRUE(program.waitUntilGone(kBoxCaption));
    }

    // The key presses the button that has the focus: true when that opened the dialog.
    bool keyOpensDialog(unsigned long keysym) {
        session.tap(keysym);
        return program.waitForWindow(kDialogCaption, 3s) != 0;
    }

    // Adds the photos folder: from the folder tree to the path field, the path, then Enter.
    void addPhotosFolder() {
        openDialog();
        session.tap(XK_Tab);
        session.type(photos_.string());
        session.tap(XK_Return);
        ASSERT_TRUE(program.waitUntilGone(kDialogCaption));
    }

    std::vector<std::string> sorted(std::vector<std::string> paths) const {
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    fs::path photos_;
    std::string first_, nested_, seen_;
};

TEST_F(AddRoads, AFolderTypedIntoTheDialogIsScannedForPhotosNotSeenYet) {
    addPhotosFolder();
    EXPECT_TRUE(waitUntil([&] { return program.list(kUnviewedFile).size() == 2; }));
    EXPECT_EQ(sorted(program.list(kUnviewedFile)), sorted({first_, nested_}));
    EXPECT_EQ(program.list(kViewedFile), (std::vector{seen_}));
    // The add ticks the unseen list's option and shows the list.
    EXPECT_TRUE(waitUntil([&] { return program.setting("Not_Viewed_Photos_Enable") == "1"; }));
    EXPECT_TRUE(rowShows(form::kUnviewedBox, 1, Row::Text));
    EXPECT_FALSE(program.hasWindow(kBoxCaption));
}

TEST_F(AddRoads, TheDialogOpensWithNothingChosenAndRemembersNothing) {
    addPhotosFolder();
    ASSERT_TRUE(waitUntil([&] { return program.list(kUnviewedFile).size() == 2; }));

    // A new photo in the same folder: choosing the folder again would list it.
    photo("later.png", kYellow, photos_);
    openDialog();
    session.tap(XK_Return);  // nothing is chosen, so Enter chooses nothing
    // Cancelled: the program says so, and the lists stay as they were.
    cancelDialog();
    EXPECT_EQ(sorted(program.list(kUnviewedFile)), sorted({first_, nested_}));
    // Nothing of the dialog is stored in the user's configuration.
    EXPECT_FALSE(fs::exists(program.home() / ".config/QtProject.conf"));
}

// The add button keeps the focus through the dialog and the scan, so a key presses it again.
TEST_F(AddRoads, AfterTheDialogTheFocusIsBackOnTheAddButton) {
    {
        SCOPED_TRACE("cancelled");
        ASSERT_TRUE(keyOpensDialog(XK_Return)) << "Enter did not press the focused add button";
        cancelDialog();
        ASSERT_TRUE(keyOpensDialog(XK_space)) << "the focus left the add button";
        cancelDialog();
    }
    {
        SCOPED_TRACE("a folder chosen and scanned");
        addPhotosFolder();
        ASSERT_TRUE(waitUntil([&] { return program.list(kUnviewedFile).size() == 2; }));
        EXPECT_TRUE(keyOpensDialog(XK_space)) << "the focus left the add button";
        EXPECT_EQ(program.setting("Zaderjka"), "");
    }
}

}  // namespace
}  // namespace vantoro::desktop
