// Adding photos through the folder dialog, as a user picks the folder.

#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QBuffer>
#include <climits>
#include <cstdlib>
#include <cstring>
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
        return program.waitForWindow(kDialogCaption) != 0;
    }

    // Adds the folder (the photos folder when none is given): from the folder tree to the path
    // field, the path, then Enter.
    void addPhotosFolder(const fs::path& folder = {}) {
        openDialog();
        session.tap(XK_Tab);
        session.type((folder.empty() ? photos_ : folder).string());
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

// Links in the chosen folder: one back to the folder that holds it, one to its own subfolder, one
// from deep inside back up two levels, and one to a photo folder beside it, which users link in.
TEST_F(AddRoads, LinksListEachPhotoOnceAndNothingBesideTheFolder) {
    const fs::path home = program.home();
    photo("wallpaper.png", kYellow, home / "Desktop");  // beside the chosen folder
    const std::string beach = (photos_ / "Trip/beach.png").string();
    photo("beach.png", kGreen, home / "Trip");
    fs::create_directory_symlink("..", photos_ / "loop");
    fs::create_directory_symlink("2024", photos_ / "sublink");
    fs::create_directory_symlink("../..", photos_ / "2024/up");
    fs::create_directory_symlink("../Trip", photos_ / "Trip");

    addPhotosFolder();
    // The add empties the list file first and saves the list once at its end.
    ASSERT_TRUE(waitUntil([&] { return fs::file_size(program.work() / kUnviewedFile) > 0; }));
    EXPECT_EQ(sorted(program.list(kUnviewedFile)), sorted({first_, nested_, beach}));
    EXPECT_FALSE(program.hasWindow(kBoxCaption));
}

// Wine gives every prefix a drive that is a link to the root (and a game's prefix too), and the
// dialog starts at home: the home folder added walks its own tree, not the whole system.
TEST_F(AddRoads, AHomeWithALinkToTheRootListsTheHomeAlone) {
    const fs::path home = program.home();
    const fs::path wine = home / ".wine";
    const std::string sample = photo("sample.jpg", kGreen, wine / "drive_c/users/Public/Pictures");
    fs::create_directories(wine / "dosdevices");
    fs::create_directory_symlink("/", wine / "dosdevices/z:");
    fs::create_directory_symlink("../drive_c", wine / "dosdevices/c:");

    addPhotosFolder(home);
    ASSERT_TRUE(waitUntil([&] { return fs::file_size(program.work() / kUnviewedFile) > 0; }, 60s));
    EXPECT_EQ(sorted(program.list(kUnviewedFile)), sorted({first_, nested_, sample}));
    EXPECT_FALSE(program.hasWindow(kBoxCaption));
}

// Makes `count` links in the folder whose target the system takes milliseconds to resolve: a chain
// of links, each through a target of some two thousand parts, to a name that is not there. A
// folder of a few thousand of them walks as slowly as a large tree on a slow disk (the scan must
// look through every link) and is made in a moment.
void makeSlowLinks(const fs::path& folder, int count) {
    fs::create_directories(folder / ".chain");
    std::string dots;
    for (int i = 0; i < 2000; ++i) dots += "./";
    fs::create_directory_symlink(dots + ".", folder / ".chain/s0");
    constexpr int kChain = 38;  // with the link itself, within the system's 40 links in one lookup
    for (int i = 1; i < kChain; ++i) {
        fs::create_directory_symlink("s" + std::to_string(i - 1) + "/" + dots + ".",
                                     folder / (".chain/s" + std::to_string(i)));
    }
    for (int i = 0; i < count; ++i) {
        fs::create_symlink(".chain/s" + std::to_string(kChain - 1) + "/nothing",
                           folder / ("link " + std::to_string(i)));
    }
}

// A long walk through folders without photos: the window still answers, and the window manager's
// close ends the add there, with the photo found before it kept and the one after it never
// reached. Links to folders are walked after the rest of the tree, so the order is fixed:
// start.png, then the slow folder behind a link, then late.png behind a link in it.
TEST_F(AddRoads, ACloseEndsALongWalkWithoutPhotos) {
    const fs::path chosen = program.home() / "Scans";
    const std::string start = photo("start.png", kRed, chosen);
    photo("late.png", kBlue, program.home() / "Later");
    makeSlowLinks(program.home() / "Slow", 5000);
    fs::create_directory_symlink("../Slow", chosen / "slow");
    fs::create_directory_symlink("../Later", program.home() / "Slow/later");

    addPhotosFolder(chosen);
    // The first photo's entry in the list box: the walk has begun and the window paints.
    ASSERT_TRUE(waitUntil([&] { return row(form::kUnviewedBox, 0) == Row::Text; }, 30s));
    session.holding(XK_Alt_L, [this] { session.tap(XK_F4); });
    ASSERT_TRUE(program.waitForExit(20s)) << "the program did not close";
    EXPECT_EQ(program.list(kUnviewedFile), (std::vector{start}));
}

// Only regular files are photos: a pipe, a socket, a device or a broken link by a photo's name is
// passed over (a show that picked one could never open it), and a link to a photo is a photo.
TEST_F(AddRoads, OnlyFilesAndLinksToThemAreListed) {
    ASSERT_EQ(mkfifo((photos_ / "pipe.jpg").c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (photos_ / "socket.png").string();
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(sock);
    // A device needs the right to make one (root); without it that case is left out.
    const bool device = mknod((photos_ / "device.gif").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    fs::create_symlink("nowhere.jpg", photos_ / "dead.jpg");
    fs::create_symlink("pipe.jpg", photos_ / "to pipe.jpg");
    fs::create_symlink("first.jpg.png", photos_ / "alias.png");

    addPhotosFolder();
    ASSERT_TRUE(waitUntil([&] { return fs::file_size(program.work() / kUnviewedFile) > 0; }));
    EXPECT_EQ(sorted(program.list(kUnviewedFile)),
              sorted({first_, nested_, (photos_ / "alias.png").string()}))
        << (device ? "with a device" : "without a device");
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
