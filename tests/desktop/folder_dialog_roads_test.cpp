// The folder dialog as a user meets it: folders whose names are not UTF-8 are shown and chosen
// with their own bytes, and the folder tree stays where it first appeared.

#include <X11/keysym.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

constexpr char kDialogCaption[] = "Выберите каталог";

class FolderDialogRoads : public DesktopTest {
  protected:
    // A photo in a folder of the home whose name is given as bytes: the photo is written under a
    // plain name first, since the photo helper names its file through text.
    std::string photoInHomeFolder(const std::string& folderBytes, const std::string& name) {
        const fs::path staging = program.home() / "staging";
        photo(name, kRed, staging);
        fs::rename(staging, program.home() / folderBytes);
        return (program.home() / folderBytes / name).string();
    }

    WindowId openDialog() {
        program.clickAt(form::kAddPhotos);
        return program.waitForWindow(kDialogCaption);
    }

    // The dialog's instruction and folder tree, without the path field and the buttons below.
    QImage treeShot(WindowId dialog) const {
        return session.grab(session.clientRect(dialog).adjusted(0, 0, 0, -80));
    }
};

TEST_F(FolderDialogRoads, AFolderWithALatin1NameIsChosenAndItsPhotosListedWithTheirBytes) {
    // "Album été" in Latin-1: not UTF-8. It sorts first in the home, above the other folder.
    const std::string latin1Folder = "Album \xE9t\xE9";
    const std::string beach = photoInHomeFolder(latin1Folder, "beach.png");
    photo("other.png", kGreen, program.home() / "Zeta");
    settings({"Top=100", "Left=50"});
    program.start();

    ASSERT_NE(openDialog(), 0u) << "no folder dialog";
    // The tree opens at the home with nothing chosen: Down picks the home's first folder.
    session.tap(XK_Down);
    session.tap(XK_Return);
    ASSERT_TRUE(program.waitUntilGone(kDialogCaption)) << "the folder could not be chosen";
    EXPECT_TRUE(waitUntil([&] { return !program.list(kUnviewedFile).empty(); }));
    EXPECT_EQ(program.list(kUnviewedFile), (std::vector{beach}));
}

// The rows of a shot of the tree that cross its middle column: the long name alone reaches it.
// Returns the centre of the tallest run of rows with dark (text) pixels there, or -1.
int rowOfTheLongName(const QImage& shot) {
    const int middle = shot.width() / 2;
    int best = -1, bestHeight = 0, runStart = -1;
    for (int y = 0; y <= shot.height(); ++y) {
        bool text = false;
        for (int x = middle - 20; y < shot.height() && x <= middle + 20; ++x) {
            if (qGray(shot.pixel(x, y)) < 110) text = true;
        }
        if (text && runStart < 0) runStart = y;
        if (!text && runStart >= 0) {
            if (y - runStart > bestHeight) {
                bestHeight = y - runStart;
                best = (runStart + y - 1) / 2;
            }
            runStart = -1;
        }
    }
    return best;
}

TEST_F(FolderDialogRoads, TheTreeHoldsStillAfterItAppearsAndALateClickPicksTheFolderShown) {
    // Many more folders in the home than the tree has rows, so that any scroll shows.
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d", i);
        fs::create_directory(program.home() / name);
    }
    // Among the first folders, one with a long name: in the tree, its row alone reaches the
    // middle. The home itself holds a photo too, so choosing the home would list two.
    const std::string picked = photo(
        "picked.png", kRed, program.home() / "f0003 pick this one, the folder with a long name");
    photo("home.png", kGreen, program.home());
    settings({"Top=100", "Left=50"});
    program.start();

    const WindowId dialog = openDialog();
    ASSERT_NE(dialog, 0u) << "no folder dialog";
    // Appeared as the user meets it: given the focus by the window manager, and drawn by itself
    // (a window mapped but not yet painted shows what lay beneath it: its left margin is then not
    // the one colour it paints), to the tree's foot, the long name in sight.
    QImage first;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (session.activeWindow() != dialog) return false;
            first = treeShot(dialog);
            const QRgb margin = first.pixel(2, 0);
            for (int y = 1; y < first.height(); ++y) {
                if (first.pixel(2, y) != margin) return false;
            }
            const QRgb foot = first.pixel(first.width() / 2, first.height() - 1);
            return (margin & 0xFFFFFF) != 0 && (foot & 0xFFFFFF) != 0 &&
                   rowOfTheLongName(first) >= 0;
        },
        5s))
        << "the tree with the long name did not appear";
    const auto appeared = std::chrono::steady_clock::now();
    const QRect client = session.clientRect(dialog);
    const int row = rowOfTheLongName(first);

    std::this_thread::sleep_until(appeared + 3s);
    // Its rows stay where they were: the long name on the same row. (The current row's focus
    // frame may be drawn a moment after the dialog has the focus; that is no move.)
    const QImage later = treeShot(dialog);
    EXPECT_EQ(rowOfTheLongName(later), row) << "the tree moved after it appeared";
    if (rowOfTheLongName(later) != row) {
        const fs::path shots(VANTORO_DESKTOP_SHOTS);
        fs::create_directories(shots);
        first.save(QString::fromStdString((shots / "tree-first.png").string()));
        later.save(QString::fromStdString((shots / "tree-later.png").string()));
    }

    // The user clicks the row where the long name was first seen, and confirms.
    session.click(client.topLeft() + QPoint(first.width() / 2, row));
    session.tap(XK_Return);
    ASSERT_TRUE(program.waitUntilGone(kDialogCaption)) << "no folder was chosen";
    EXPECT_TRUE(waitUntil([&] { return !program.list(kUnviewedFile).empty(); }));
    EXPECT_EQ(program.list(kUnviewedFile), (std::vector{picked}));
}

}  // namespace
}  // namespace vantoro::desktop
