/*
 * Runs the adding of photos against real files in a scratch folder, with a scripted window in
 * place of the real one. A typical test lays out a tree, sets the folder the dialog answers with,
 * calls addPhotos and compares the list in memory, the list file, the box and the counter. The
 * window's pump hook runs in the middle of a scan, where tests record progress, remove a file, ask
 * for a close or call other commands. Folder entries come in no fixed order, so results with
 * several photos are mostly compared as sets.
 */
#include "catalogue/add_photos.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/list_maintenance.h"
#include "catalogue/scan_folder.h"
#include "fake_catalogue_window.h"
#include "platform/core/errors.h"
#include "state/photo_list.h"
#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

using testing::FakeCatalogueWindow;
using testing::ScratchFolder;

class AddPhotosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty viewed list has to exist: the scan opens this file when it meets a photo and
        // throws EFOpenError if it is gone.
        work.file(kViewedListFile);
        window.chosenFolder = work / "photos";
        // What CheckBox1Click does once ticked: the (empty) list is shown in its box.
        window.onUnviewedOptionClick = [this] {
            window.fillBox(ListSide::Unviewed, state.UnviewedList.entries());
        };
    }

    // A set hides the order in which the folder was read, but also a path listed twice, so tests
    // check ScanCounter or the list's count beside it.
    std::set<std::string> unviewedSet() const {
        const std::vector<std::string> entries = state.UnviewedList.entries().toStrings();
        return {entries.begin(), entries.end()};
    }
    // Goes through the program's own parser, so entries are compared and not line endings.
    std::vector<std::string> listFile(const char* name) const {
        return parseListText(work.read(name));
    }
    std::string photo(const std::string& name) const { return work / ("photos/" + name); }

    ScratchFolder work;
    FakeCatalogueWindow window;
    FormState state;
};

// Indices of the entries below a folder form one run: the folder was walked completely when met.
void expectWalkedAtOnce(const std::vector<std::string>& entries, const std::string& folder) {
    std::vector<size_t> indices;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].starts_with(folder)) indices.push_back(i);
    }
    // Must stop here on an empty result, since front and back below need at least one index.
    ASSERT_FALSE(indices.empty()) << folder;
    // Indices 3, 4, 5 give 5 - 3 + 1 = 3, the number found. With 3 and 5 the span is 3 but only 2
    // were found, so something from outside the folder came in between.
    EXPECT_EQ(indices.back() - indices.front() + 1, indices.size()) << folder;
}

TEST_F(AddPhotosTest, TakesEveryPhotoFileOfTheTreeHiddenOnesIncluded) {
    // Names alone separate these regular files, as they all hold the same text. Of the 13, four
    // are expected to be left out: scan.tif, photo.jpe, notes.txt and .keep. The folders album.jpg
    // and "empty folder.png" check that a photo's extension does not make a folder count as a
    // photo.
    for (const char* name :
         {"photos/IMG.JPG", "photos/photo.Jpeg", "photos/scan.TIFF", "photos/scan.tif",
          "photos/photo.jpe", "photos/notes.txt", "photos/album.jpg/inner.png",
          "photos/album.jpg/inner2.gif", "photos/.hidden.gif", "photos/.hidden folder/deep/x.bmp",
          "photos/.hidden folder/y.jpg", "photos/.jpg", "photos/empty folder.png/.keep"}) {
        work.file(name, "not looked at");
    }

    addPhotos(window, state);

    EXPECT_EQ(unviewedSet(),
              (std::set<std::string>{photo("IMG.JPG"), photo("photo.Jpeg"), photo("scan.TIFF"),
                                     photo("album.jpg/inner.png"), photo("album.jpg/inner2.gif"),
                                     photo(".hidden.gif"), photo(".hidden folder/deep/x.bmp"),
                                     photo(".hidden folder/y.jpg"), photo(".jpg")}));
    const std::vector<std::string> entries = state.UnviewedList.entries().toStrings();
    expectWalkedAtOnce(entries, photo("album.jpg/"));
    expectWalkedAtOnce(entries, photo(".hidden folder/"));

    EXPECT_EQ(listFile(kUnviewedListFile), entries);
    EXPECT_EQ(window.side(ListSide::Unviewed).box, entries);  // plain paths after the scan
    EXPECT_EQ(window.counterText(Counter::Unviewed), "9");
    EXPECT_EQ(state.ScanCounter, 9);
    // The four subfolders are album.jpg, .hidden folder, deep inside it, and empty folder.png. The
    // four files that are no photos add no pump of their own.
    EXPECT_EQ(window.pumps, 9 + 4);  // after each photo file and each subfolder
    EXPECT_EQ(window.logged("beep"), 1);
    EXPECT_EQ(window.browseInstructions, std::vector<std::string>{"Выберите каталог"});
    EXPECT_TRUE(window.side(ListSide::Unviewed).shown);
    EXPECT_EQ(window.unviewedOptionClicks, 1);
    EXPECT_EQ(window.logged("fit unviewed"), 1);
    EXPECT_EQ(window.logged("fit viewed"), 0);
    EXPECT_EQ(window.scanRunningChanges, (std::vector<bool>{true, false}));
}

TEST_F(AddPhotosTest, ViewedPhotoInOtherLetterCaseIsCountedAndNumberedButNotAdded) {
    for (const char* name : {"a.jpg", "b.jpg", "Лето.png", "d.gif"})
        work.file("photos/" + std::string(name));
    // Both entries differ from the files on disk only in letter case, one of them in Cyrillic, so
    // a comparison that folds only ASCII letters would add Лето.png.
    work.file(kViewedListFile, photo("B.JPG") + "\r\n" + photo("ЛЕТО.PNG") + "\r\n");

    struct Step {
        std::string counter;
        std::vector<std::string> box;
    };
    std::vector<Step> steps;
    // There are four photos and no subfolders, so this takes one snapshot after each photo.
    window.onPump = [&] {
        steps.push_back(
            {window.counterText(Counter::Unviewed), window.side(ListSide::Unviewed).box});
    };
    addPhotos(window, state);

    ASSERT_EQ(steps.size(), 4u);
    std::set<std::string> numberedPaths;
    size_t previousSize = 0;
    // If the files came in the order a, b, Лето, d, the counter would read 1, 2, 3, 4 while the
    // box gained only "1", a tab and a.jpg, then "4", a tab and d.gif. The gaps in the numbering
    // stay, because viewed photos use up a number too.
    for (size_t k = 0; k < steps.size(); ++k) {
        const std::string number = std::to_string(k + 1);
        EXPECT_EQ(steps[k].counter, number);
        const std::vector<std::string>& box = steps[k].box;
        // One photo may add one entry at most; a larger jump would make the check of the last
        // entry below miss others.
        ASSERT_LE(box.size(), previousSize + 1);
        if (box.size() == previousSize + 1) {
            // A new photo: its entry carries its rank among all photo files met so far.
            const std::string& entry = box.back();
            ASSERT_TRUE(entry.starts_with(number + "\t")) << entry;
            numberedPaths.insert(entry.substr(number.size() + 1));
        }
        previousSize = box.size();
    }
    EXPECT_EQ(numberedPaths, (std::set<std::string>{photo("a.jpg"), photo("d.gif")}));
    EXPECT_EQ(unviewedSet(), numberedPaths);
    // The two numbers part at the end: ScanCounter keeps all four photo files met, while the
    // counter text falls from 4 to the 2 that were listed.
    EXPECT_EQ(state.ScanCounter, 4);
    EXPECT_EQ(window.counterText(Counter::Unviewed), "2");
}

TEST_F(AddPhotosTest, FolderPathIsUsedAsGivenSoATrailingSeparatorDoubles) {
    work.file("photos/sub/a.jpg");
    work.file(kUnviewedListFile);
    // Calls the scan directly, without the steps addPhotos puts around it. That is why the box
    // below still holds the numbered entry: the refill with plain paths comes only after the scan,
    // in addPhotos.
    ScanFolder(work / "photos/", ListSide::Unviewed, window, state);
    EXPECT_EQ(state.UnviewedList.entries(), std::vector<std::string>{work / "photos//sub/a.jpg"});
    EXPECT_EQ(window.side(ListSide::Unviewed).box,
              std::vector<std::string>{"1\t" + work / "photos//sub/a.jpg"});
}

TEST_F(AddPhotosTest, FolderWithoutPhotosEmptiesTheListAndStillBeeps) {
    work.file(kUnviewedListFile, "/old/photo.jpg\r\n");
    // The old photo is put in both the file and the memory list, so that each has something to
    // lose.
    state.UnviewedList.add("/old/photo.jpg");
    work.file("photos/readme.txt");
    addPhotos(window, state);
    EXPECT_EQ(state.UnviewedList.count(), 0);
    EXPECT_EQ(work.read(kUnviewedListFile), "");
    EXPECT_EQ(window.counterText(Counter::Unviewed), "0");
    EXPECT_EQ(window.logged("beep"), 1);
}

TEST_F(AddPhotosTest, AddingBAfterALeavesOnlyTheNewPhotosOfB) {
    work.file("A/a1.jpg");
    work.file("A/a2.png");
    work.file("B/b1.gif");
    window.chosenFolder = work / "A";
    addPhotos(window, state);
    ASSERT_EQ(state.UnviewedList.count(), 2);

    // The second add starts from nothing: the list is emptied and ScanCounter goes back to 0
    // first, so it ends at 1 and not at 3.
    window.chosenFolder = work / "B";
    addPhotos(window, state);

    const std::vector<std::string> onlyB{work / "B/b1.gif"};
    EXPECT_EQ(state.UnviewedList.entries(), onlyB);
    EXPECT_EQ(listFile(kUnviewedListFile), onlyB);
    EXPECT_EQ(window.side(ListSide::Unviewed).box, onlyB);
    EXPECT_EQ(window.counterText(Counter::Unviewed), "1");
    EXPECT_EQ(state.ScanCounter, 1);
    EXPECT_EQ(window.unviewedOptionClicks, 1);  // already ticked the second time
}

TEST_F(AddPhotosTest, CancelledDialogBeepsTellsAndChangesNothing) {
    // File, list, box and counter all start out filled, so clearing any of them before the
    // dialog's answer is known would show.
    work.file(kUnviewedListFile, "x\r\ny\r\n");
    state.UnviewedList.add("x");
    state.UnviewedList.add("y");
    window.side(ListSide::Unviewed).box = {"x", "y"};
    window.setCounterText(Counter::Unviewed, "2");
    state.ScanCounter = 5;
    window.chosenFolder.reset();

    addPhotos(window, state);

    // Comparing the whole log also proves the order, and that no box was fitted on this path.
    EXPECT_EQ(window.log,
              (std::vector<std::string>{"beep", "message Вы не выбрали никакой каталог!"}));
    EXPECT_EQ(work.read(kUnviewedListFile), "x\r\ny\r\n");
    EXPECT_EQ(state.UnviewedList.entries(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(window.side(ListSide::Unviewed).box, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(window.counterText(Counter::Unviewed), "2");
    // The exception to the rule that a cancel leaves things alone: the count goes from 5 to 0 even
    // though no folder was chosen.
    EXPECT_EQ(state.ScanCounter, 0);
    EXPECT_FALSE(window.side(ListSide::Unviewed).shown);
    EXPECT_TRUE(window.scanRunningChanges.empty());
}

TEST_F(AddPhotosTest, MissingViewedFileEndsTheAddAtTheFirstPhoto) {
    std::filesystem::remove(work / kViewedListFile);
    work.file(kUnviewedListFile, "/old/photo.jpg\r\n");
    state.UnviewedList.add("/old/photo.jpg");
    work.file("photos/a.jpg");
    work.file("photos/b.jpg");

    try {
        // The old list is emptied and the option ticked before the scan meets a photo and needs
        // the viewed file. The error comes before that photo is counted or a pump is made, hence
        // the zeros below.
        addPhotos(window, state);
        FAIL() << "the add went on without the viewed list file";
    } catch (const EFOpenError& error) {
        EXPECT_STREQ(error.what(), ("Cannot open file \"" + work / kViewedListFile +
                                    "\". No such file or directory")
                                       .c_str());
    }
    EXPECT_EQ(work.read(kUnviewedListFile), "");  // as emptied before the scan
    EXPECT_EQ(state.UnviewedList.count(), 0);
    EXPECT_TRUE(window.side(ListSide::Unviewed).box.empty());
    EXPECT_EQ(window.counterText(Counter::Unviewed), "0");
    EXPECT_EQ(state.ScanCounter, 0);
    EXPECT_EQ(window.pumps, 0);
    EXPECT_EQ(window.logged("beep"), 0);
    EXPECT_TRUE(window.side(ListSide::Unviewed).shown);
    // The flag has to be cleared on the way out of an exception too, or the commands that wait for
    // a scan would stay blocked.
    EXPECT_FALSE(window.scanRunning);
}

TEST_F(AddPhotosTest, ViewedFileVanishingMidScanKeepsTheNumberedEntriesFoundSoFar) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) work.file("photos/" + std::string(name));
    // The first pump follows the first recorded photo, so the second photo is the one that fails.
    // This holds only because the viewed file is opened anew during the scan and not read once at
    // its start.
    window.onPump = [&] { std::filesystem::remove(work / kViewedListFile); };

    EXPECT_THROW(addPhotos(window, state), EFOpenError);

    ASSERT_EQ(state.UnviewedList.count(), 1);
    // The entry keeps its number and the list file stays empty, since the plain refill and the
    // saving both come after a scan that ends normally.
    EXPECT_EQ(window.side(ListSide::Unviewed).box,
              std::vector<std::string>{"1\t" + state.UnviewedList.get(0)});
    EXPECT_EQ(window.counterText(Counter::Unviewed), "1");
    EXPECT_EQ(work.read(kUnviewedListFile), "");
    EXPECT_EQ(window.logged("beep"), 0);
    EXPECT_FALSE(window.scanRunning);
}

TEST_F(AddPhotosTest, FailedOptionWriteEndsTheAddBeforeTheScan) {
    work.file("photos/a.jpg");
    // The fake window marks the list as shown before it runs this hook, so shown is true below
    // although the click failed.
    window.onUnviewedOptionClick = [] { throw EIniFileException("/opt/vantoro/Options.ini"); };
    EXPECT_THROW(addPhotos(window, state), EIniFileException);
    EXPECT_TRUE(window.side(ListSide::Unviewed).shown);
    EXPECT_EQ(window.pumps, 0);
    EXPECT_EQ(state.UnviewedList.count(), 0);
    EXPECT_EQ(work.read(kUnviewedListFile), "");
    EXPECT_FALSE(window.scanRunning);
}

TEST_F(AddPhotosTest, LinksToFoldersAreFollowedOnceAndNeverBackUp) {
    work.file("photos/a/p.jpg");
    work.file("photos/c/r.gif");
    work.file("elsewhere/q.png");
    work.file("beside.jpg");  // beside the chosen folder: only a link back up reaches it
    work.folder("photos/a/b");
    work.link("photos/a/b/up", "../..");    // back to photos
    work.link("photos/a/self", ".");        // back to a
    work.link("photos/a/sibling", "../c");  // c again, the tree's own folder
    work.link("photos/outside", "../elsewhere");
    work.link("photos/again", "../elsewhere/");  // a second way to the same folder
    work.link("photos/loop", "..");              // the folder that holds photos
    work.link("photos/a/b/top", "/");
    work.link("photos/alias.jpg", "a/p.jpg");  // a link to a photo file is one of its own

    addPhotos(window, state);

    const std::set<std::string> listed = unviewedSet();
    EXPECT_EQ(listed.size(), 4u);
    // The photo in c must appear under its own path, not as a/sibling/r.gif, whichever is read
    // first. Folders of the tree itself therefore take precedence over links to them.
    for (const std::string& path : {photo("a/p.jpg"), photo("c/r.gif"), photo("alias.jpg")})
        EXPECT_TRUE(listed.contains(path)) << path;
    // Either link may be followed first, so the path of q.png is not fixed. Two unequal booleans
    // mean that exactly one of the two is listed.
    EXPECT_NE(listed.contains(photo("outside/q.png")), listed.contains(photo("again/q.png")));
    EXPECT_EQ(state.ScanCounter, 4);
    EXPECT_EQ(state.UnviewedList.count(), 4);
}

// The folders above the chosen one, by the path it was chosen by and by the system's "..", which
// differ when that path leads through a link: a link to any of them would list everything beside
// the chosen folder.
TEST_F(AddPhotosTest, FoldersThatHoldTheChosenOneAreNeverWalked) {
    work.file("home/notes/n.jpg");
    // Bait: this photo lies beside the chosen folder on the disk and would be listed if data were
    // walked.
    work.file("data/d.jpg");
    work.file("data/pics/in.jpg");
    work.link("home/Pictures", "../data/pics");
    work.link("data/pics/home", "../../home");  // holds the chosen folder by its path
    work.link("data/pics/data", "..");          // holds it on the disk
    // Three steps up from data/pics lead to the folder above the scratch folder, and its own name
    // leads back in. The scratch folder holds the chosen one by either path.
    work.link("data/pics/work",
              "../../../" + std::filesystem::path(work.path()).filename().string());
    work.link("data/pics/notes", "../../home/notes");        // beside it: followed
    work.link("data/pics/pictures", "../../home/Pictures");  // itself

    window.chosenFolder = work / "home/Pictures";

    addPhotos(window, state);

    // Photos are listed by the path they were reached by, starting with home/Pictures as chosen,
    // not by the resolved data/pics.
    EXPECT_EQ(unviewedSet(), (std::set<std::string>{work / "home/Pictures/in.jpg",
                                                    work / "home/Pictures/notes/n.jpg"}));
    EXPECT_EQ(state.ScanCounter, 2);
}

// Only regular files are photo files: a show could open nothing else.
TEST_F(AddPhotosTest, PipesSocketsDevicesAndBrokenLinksAreNoPhotos) {
    work.file("photos/real.jpg");
    work.file("photos/sub/inside.png");
    ASSERT_EQ(::mkfifo(photo("pipe.jpg").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = photo("socket.png");
    // Strictly less, because strcpy also writes the closing zero byte.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding is what creates the socket's entry in the folder, and the entry stays after the
    // descriptor is closed.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(sock);
    // A device needs the right to make one; without it the case is left out.
    const bool device = ::mknod(photo("device.gif").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    // The first three links end at nothing, at themselves and at a pipe, so none leads to a
    // regular file. The fourth does and is listed under its own name beside its target.
    work.link("photos/dead.jpg", "nowhere.jpg");
    work.link("photos/loop.jpg", "loop.jpg");
    work.link("photos/to pipe.jpg", "pipe.jpg");
    work.link("photos/to real.jpg", "real.jpg");
    work.link("photos/album.jpg", "sub");  // a folder by a photo's name: walked, not counted

    addPhotos(window, state);

    // inside.png is listed once and under sub, as album.jpg is only a second way to that folder.
    EXPECT_EQ(unviewedSet(), (std::set<std::string>{photo("real.jpg"), photo("to real.jpg"),
                                                    photo("sub/inside.png")}))
        << (device ? "with a device" : "without a device");
    EXPECT_EQ(state.ScanCounter, 3);
}

// A walk through folders without photos pumps all the same, so a close ends it there: the photo
// behind the link, walked after the tree, is never reached.
TEST_F(AddPhotosTest, AWalkWithoutPhotosPumpsAndACloseEndsIt) {
    const struct {
        std::string name;
        std::function<void(const std::string&)> make;
    } trees[] = {
        {"plain files",
         [&](const std::string& tree) {
             // A few plain files bring no pump, as the first test's count shows, so this tree
             // needs many of them.
             for (int i = 0; i < 1000; ++i) work.file(tree + "/f" + std::to_string(i) + ".txt");
         }},
        {"empty folders",
         [&](const std::string& tree) {
             for (int i = 0; i < 20; ++i) work.folder(tree + "/d" + std::to_string(i) + "/e");
         }},
        {"links to other files",
         [&](const std::string& tree) {
             work.file(tree + "/target.txt");
             for (int i = 0; i < 20; ++i) work.link(tree + "/l" + std::to_string(i), "target.txt");
         }},
    };
    work.file("later/late.jpg");
    for (const auto& tree : trees) {
        SCOPED_TRACE(tree.name);
        const std::string chosen = "tree " + tree.name;
        tree.make(chosen);
        work.link(chosen + "/later", "../later");
        window.chosenFolder = work / chosen;
        // The window is shared by the three rounds. A close still asked for from the round before
        // would end addPhotos before its scan, with no pump at all.
        window.pumps = 0;
        window.closeAsked = false;
        window.onPump = [&] { window.closeAsked = true; };

        addPhotos(window, state);

        // Exactly one pump shows both halves: the walk did pump without a photo, and it stopped at
        // once when the close was asked for. Had it gone on, late.jpg would have made the counts
        // below 1.
        EXPECT_EQ(window.pumps, 1);
        EXPECT_EQ(state.ScanCounter, 0);
        EXPECT_EQ(state.UnviewedList.count(), 0);
    }
}

TEST_F(AddPhotosTest, NamesWithLineBreaksArePassedOver) {
    work.file("photos/line\nfeed.jpg");
    work.file("photos/carriage\rreturn.png");
    // The photo's own name is fine here, but its path carries the folder's line break. A list file
    // holds one path per line, so such a path could not be read back as one entry.
    work.file("photos/folder\nname/inside.jpg");
    work.file("photos/ok.jpg");

    addPhotos(window, state);

    EXPECT_EQ(state.UnviewedList.entries(), std::vector<std::string>{photo("ok.jpg")});
    EXPECT_EQ(listFile(kUnviewedListFile), std::vector<std::string>{photo("ok.jpg")});
    EXPECT_EQ(state.ScanCounter, 1);
}

TEST_F(AddPhotosTest, CloseDuringTheScanFinishesTheAddWithWhatWasFound) {
    for (int i = 0; i < 6; ++i) work.file("photos/" + std::to_string(i) + ".jpg");
    // The flag is true only from the second pump to a possible third, which would clear it again.
    // The scan has to look at it right after each pump to stop at two of the six photos.
    window.onPump = [&] { window.closeAsked = window.pumps == 2; };

    addPhotos(window, state);

    EXPECT_EQ(window.pumps, 2);
    EXPECT_EQ(state.UnviewedList.count(), 2);
    // A close cuts short only the walk: saving the list, refilling the box with plain paths and
    // the beep still follow.
    EXPECT_EQ(listFile(kUnviewedListFile), state.UnviewedList.entries());
    EXPECT_EQ(window.side(ListSide::Unviewed).box, state.UnviewedList.entries());
    EXPECT_EQ(window.counterText(Counter::Unviewed), "2");
    EXPECT_EQ(window.logged("beep"), 1);
    EXPECT_FALSE(window.scanRunning);
}

TEST_F(AddPhotosTest, CloseAskedForDuringTheDialogKeepsThePreviousList) {
    work.file(kUnviewedListFile, "/old/photo.jpg\r\n");
    state.UnviewedList.add("/old/photo.jpg");
    work.file("photos/a.jpg");
    // Set before the call, this stands for a close that arrives while the dialog is open. A folder
    // is still chosen, so only the close can keep the old list from being emptied.
    window.closeAsked = true;

    addPhotos(window, state);

    EXPECT_EQ(work.read(kUnviewedListFile), "/old/photo.jpg\r\n");
    EXPECT_EQ(state.UnviewedList.entries(), std::vector<std::string>{"/old/photo.jpg"});
    EXPECT_EQ(window.pumps, 0);
    EXPECT_FALSE(window.side(ListSide::Unviewed).shown);
}

TEST_F(AddPhotosTest, ListChangingCommandsWaitForTheScanWhilePreviewWorks) {
    work.file("photos/a.jpg");
    work.file("photos/b.jpg");
    work.file(kViewedListFile, "/seen/1.jpg\r\n");
    // The viewed entry is listed, selected and focused, and the fake answers yes to confirmations.
    // The running scan is then the one reason left for the delete command to do nothing.
    state.ViewedList.add("/seen/1.jpg");
    window.side(ListSide::Viewed).box = {"/seen/1.jpg"};
    window.side(ListSide::Viewed).selected = 0;
    window.side(ListSide::Viewed).focused = true;

    std::vector<bool> runningAtPump;
    window.onPump = [&] {
        runningAtPump.push_back(window.scanRunning);
        // Calls addPhotos from inside itself. Unless it returns at once, it would ask for a folder
        // again and start a second scan that empties the list being filled.
        addPhotos(window, state);
        clearStatistics(window, state);
        deleteSelectedPhotoOnKey(window, state, ListSide::Viewed, KeyDown{VirtualKey::Delete});
        // The box holds the numbered entry; the preview takes the list's plain path.
        window.side(ListSide::Unviewed).selected = 0;
        previewSelectedPhoto(window, state, ListSide::Unviewed);
    };
    addPhotos(window, state);

    // Two photos give two pumps, so none of the commands called in the hook pumped or started a
    // scan of its own.
    EXPECT_EQ(runningAtPump, (std::vector<bool>{true, true}));
    EXPECT_EQ(window.browseInstructions.size(), 1u);
    EXPECT_TRUE(window.confirmations.empty());
    EXPECT_EQ(state.ViewedList.count(), 1);
    EXPECT_EQ(work.read(kViewedListFile), "/seen/1.jpg\r\n");
    EXPECT_EQ(state.UnviewedList.count(), 2);
    // Index 0 is the first photo found at both pumps, so the same path is loaded twice, without
    // its number and tab.
    EXPECT_EQ(window.loadedPhotos,
              (std::vector<std::string>{state.UnviewedList.get(0), state.UnviewedList.get(0)}));
    EXPECT_FALSE(window.scanRunning);
}

TEST_F(AddPhotosTest, ViewedBoxExtentIsFittedOnlyWhenItsCounterIsAboveZero) {
    // The counter's text is read as a number: "-1" is neither empty nor zero and still must not
    // lead to a fit.
    const struct {
        std::string viewedCounter;
        int fits;
    } cases[] = {{"0", 0}, {"3", 1}, {"-1", 0}};
    work.folder("photos");
    for (const auto& c : cases) {
        // The log keeps growing over the rounds, so without this the fit made for "3" would be
        // counted again for "-1".
        window.log.clear();
        window.setCounterText(Counter::Viewed, c.viewedCounter);
        addPhotos(window, state);
        EXPECT_EQ(window.logged("fit viewed"), c.fits) << c.viewedCounter;
    }
}

}  // namespace
}  // namespace vantoro
