// Adding photos through the folder dialog, as a user picks the folder.

#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>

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

// Makes folders of 255-byte names below `top` until the path is `depth` bytes or more, and puts a
// photo at the bottom; returns the photo's path. Made through descriptors: the path itself is too
// long for the system to take.
std::string photoBeyondThePathLimit(const fs::path& top, size_t depth) {
    const std::string name(255, 'd');
    fs::create_directories(top);
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    std::string path = top.string();
    while (fd >= 0 && path.size() < depth) {
        mkdirat(fd, name.c_str(), 0755);
        const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = child;
        path += "/" + name;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(&buffer, "PNG");
    const int file = openat(fd, "deep.png", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(file, 0) << "cannot make the deep photo";
    EXPECT_EQ(write(file, png.data(), png.size()), png.size());
    close(file);
    close(fd);
    return path + "/deep.png";
}

TEST_F(AddRoads, PhotosTooDeepForTheSystemToOpenAreLeftOut) {
    // One just inside the limit, one beyond it.
    const std::string inside = photoBeyondThePathLimit(photos_ / "inside", PATH_MAX - 300);
    const std::string beyond = photoBeyondThePathLimit(photos_ / "beyond", PATH_MAX);
    ASSERT_LT(inside.size(), size_t(PATH_MAX));
    ASSERT_GE(beyond.size(), size_t(PATH_MAX));

    addPhotosFolder();
    EXPECT_TRUE(waitUntil([&] { return program.list(kUnviewedFile).size() >= 3; }));
    const std::vector<std::string> listed = program.list(kUnviewedFile);
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), beyond), 0) << "the deep photo is listed";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), inside), 1);
    EXPECT_FALSE(program.hasWindow(kBoxCaption));
}

// A scan of a large tree: the unseen counter moves on the screen while the scan runs, and a close
// in the middle of it keeps every photo found so far.
TEST_F(AddRoads, ALongScanShowsItsProgressAndACloseKeepsWhatItFound) {
    // 60,000 photo files in 60 folders; the scan looks at names only, so they may be empty.
    constexpr int kFolders = 60, kPerFolder = 1000;
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = photos_ / "many" / std::to_string(f);
        fs::create_directories(folder);
        for (int i = 0; i < kPerFolder; ++i)
            std::ofstream(folder / ("p" + std::to_string(i) + ".jpg"));
    }
    const QRect counter(program.at({186, 376}), QSize(49, 21));  // Edit1
    addPhotosFolder();

    // Distinct looks of the counter while the scan runs: the number moving on.
    std::vector<QImage> looks;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage look = session.grab(counter);
            if (looks.empty() || look != looks.back()) looks.push_back(look);
            return looks.size() >= 4;
        },
        20s))
        << "the counter did not move during the scan";

    // Alt+F4: the window manager's close, while the scan runs.
    session.holding(XK_Alt_L, [this] { session.tap(XK_F4); });
    ASSERT_TRUE(program.waitForExit(20s)) << "the program did not close";
    const std::vector<std::string> listed = program.list(kUnviewedFile);
    EXPECT_GT(listed.size(), 0u);
    EXPECT_LT(listed.size(), size_t(kFolders * kPerFolder)) << "the scan ran to its end first";
    std::set<std::string> distinct;
    for (const std::string& path : listed) {
        EXPECT_TRUE(fs::exists(path)) << path;
        distinct.insert(path);
    }
    EXPECT_EQ(distinct.size(), listed.size()) << "a photo listed twice";
}

// The add of a large collection through the real window, as a user waits for it: a tree of
// 100,000 photo files against 100,000 seen photos, from Enter in the dialog until the list file is
// saved. The time is a figure the suite reports beside `find` over the same tree, not a pass mark.
TEST_F(AddRoads, ReportsTheTimeOfALargeAddAgainstFind) {
    constexpr int kAlbums = 50, kLevels = 20, kPerFolder = 100;
    const fs::path tree = photos_ / "archive";
    for (int album = 0; album < kAlbums; ++album) {
        fs::path level = tree / ("Album " + std::to_string(album));
        for (int depth = 0; depth < kLevels; ++depth) {
            if (depth > 0) level /= "day " + std::to_string(depth);
            fs::create_directories(level);
            for (int i = 0; i < kPerFolder; ++i)
                std::ofstream(level / ("IMG_" + std::to_string(i) + ".jpg"));
        }
    }
    std::vector<std::string> seen{seen_};
    for (int i = 0; i < 100000; ++i)
        seen.push_back("/media/archive/Фото/" + std::to_string(2000 + i % 20) + "/IMG_" +
                       std::to_string(100000 + i) + ".JPG");
    program.writeList(kViewedFile, seen);
    const fs::path unviewed = program.work() / kUnviewedFile;

    openDialog();
    session.tap(XK_Tab);
    session.type(tree.string());
    const auto enter = std::chrono::steady_clock::now();
    session.tap(XK_Return);
    // The add empties the file first and saves the list once at its end.
    ASSERT_TRUE(waitUntil([&] { return fs::file_size(unviewed) > 0; }, 150s));
    const double addSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - enter).count();
    EXPECT_EQ(program.list(kUnviewedFile).size(), size_t(kAlbums * kLevels * kPerFolder));

    const auto findStart = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system(("find '" + tree.string() + "' > /dev/null").c_str()), 0);
    const double findSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - findStart).count();
    RecordProperty("add_ms", std::to_string(int(addSeconds * 1000)));
    RecordProperty("find_ms", std::to_string(int(findSeconds * 1000)));
    std::cout << "100,000-file add through the window: " << int(addSeconds * 1000) << " ms, find "
              << int(findSeconds * 1000) << " ms, " << addSeconds / findSeconds << "x find\n";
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
