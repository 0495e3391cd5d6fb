// Ending the program as a desktop ends it: a close request to the main window (its close button,
// Alt+F4, a task bar's close) after the dialogs have come and gone, and the end of the session
// (SIGTERM, SIGHUP) in the middle of a long add or a show. Whatever the way, what was found and
// shown is kept and the window's place stored.

#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

constexpr char kDialogCaption[] = "Выберите каталог";

class CloseRoads : public DesktopTest {
  protected:
    // The add button: the folder dialog opens.
    void openTheFolderDialog() {
        program.clickAt(form::kAddPhotos);
        ASSERT_NE(program.waitForWindow(kDialogCaption), 0u) << "no folder dialog";
    }

    // A click on the first entry of the unviewed box selects it.
    void selectTheFirst() {
        program.clickAt(form::entry(form::kUnviewedBox, 0));
        ASSERT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Selected));
    }

    // Delete on the first entry of the unviewed box: the question opens.
    void askToDeleteTheFirst() {
        ASSERT_NO_FATAL_FAILURE(selectTheFirst());
        session.tap(XK_Delete);
        ASSERT_NE(program.waitForWindow("Information"), 0u) << "no question";
    }

    // Adds the folder through the dialog: the add button, from the folder tree to the path field,
    // the path, then Enter.
    void addThroughTheDialog(const fs::path& folder) {
        ASSERT_NO_FATAL_FAILURE(openTheFolderDialog());
        session.tap(XK_Tab);
        session.type(folder.string());
        session.tap(XK_Return);
        ASSERT_TRUE(program.waitUntilGone(kDialogCaption));
    }

    // Deletes the first entry of the unviewed box, answering Yes to the question.
    void deleteFirstWithTheQuestion() {
        ASSERT_NO_FATAL_FAILURE(askToDeleteTheFirst());
        session.tap(XK_Return);
        ASSERT_TRUE(program.waitUntilGone("Information"));
    }

    // The close request of the run's n-th round: the window manager's own close (Alt+F4) and a task
    // bar's in turn; both reach the program as WM_DELETE_WINDOW.
    void askToClose(int round) {
        if (round % 2 == 0) {
            session.holding(XK_Alt_L, [this] { session.tap(XK_F4); });
        } else {
            session.askToClose(program.mainWindow());
        }
    }

    static std::set<std::string> asSet(const std::vector<std::string>& paths) {
        return {paths.begin(), paths.end()};
    }
};

// The first close request after a modal dialog (the folder dialog of an add, the question of a
// delete) ends the program, every time.
constexpr int kRounds = 6;

TEST_F(CloseRoads, TheFirstCloseAfterAnAddThroughTheDialogEndsTheProgram) {
    const fs::path photos = program.home() / "Photos";
    const std::set<std::string> both{photo("a.png", kRed, photos), photo("b.png", kGreen, photos)};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        program.writeList(kUnviewedFile, {});
        program.start();
        addThroughTheDialog(photos);
        ASSERT_TRUE(waitUntil([&] { return asSet(program.list(kUnviewedFile)) == both; }));
        askToClose(round);
        ASSERT_TRUE(program.waitForExit()) << "the first close request was lost";
        EXPECT_TRUE(program.endedCleanly());
    }
}

TEST_F(CloseRoads, TheFirstCloseAfterADeleteWithTheQuestionEndsTheProgram) {
    settings({"Not_Viewed_Photos_Enable=1"});
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        const std::string kept = photo("kept.png", kGreen);
        program.writeList(kUnviewedFile, {photo("dropped.png", kRed), kept});
        program.start();
        deleteFirstWithTheQuestion();
        ASSERT_TRUE(waitUntil([&] { return program.list(kUnviewedFile).size() == 1; }));
        EXPECT_EQ(program.list(kUnviewedFile), (std::vector{kept}));
        askToClose(round);
        ASSERT_TRUE(program.waitForExit()) << "the first close request was lost";
        EXPECT_TRUE(program.endedCleanly());
    }
}

// --- The end of the session.

// The settings file as it stands, without the window's place: a place there afterwards was stored
// at the end.
void forgetThePlace(const ProgramRun& program, const std::string& otherLines) {
    std::ofstream(program.settingsFile(), std::ios::trunc) << "[Nastroyki]\r\n" << otherLines;
}

// The hidden files of the working folder besides the lock: a save's temporary files.
std::vector<std::string> hiddenFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.' && name != ".vantoro.lock") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A close request to the main window while one of its dialogs waits for an answer (a task bar's
// close, the close button on the window's frame) ends the program as the session's end does: the
// dialog is cancelled, nothing is added or deleted, the place is stored. The toolkit would drop the
// request, and the program would run on once the dialog was answered, until a second request. So
// does a request that comes while the question is still on its way, right behind its Delete.
TEST_F(CloseRoads, ACloseOfTheWindowWhileADialogWaitsCancelsItAndEnds) {
    const std::vector<std::string> listed{photo("a.png", kRed), photo("b.png", kGreen)};
    program.writeList(kUnviewedFile, listed);
    settings({"Top=100", "Left=50", "Not_Viewed_Photos_Enable=1"});
    const auto askToClose = [this] { session.askToClose(program.mainWindow()); };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"the folder dialog",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openTheFolderDialog());
             askToClose();
         }},
        {"the question of a delete",
         [&] {
             ASSERT_NO_FATAL_FAILURE(askToDeleteTheFirst());
             askToClose();
         }},
        {"the question, the close right behind its Delete",
         [&] {
             ASSERT_NO_FATAL_FAILURE(selectTheFirst());
             session.keyDown(XK_Delete);
             askToClose();
             session.keyUp(XK_Delete);
         }},
    };
    for (const auto& [dialog, openAndClose] : cases) {
        SCOPED_TRACE(dialog);
        program.start();
        forgetThePlace(program, "Not_Viewed_Photos_Enable=1\r\n");
        ASSERT_NO_FATAL_FAILURE(openAndClose());
        ASSERT_TRUE(program.waitForExit()) << "the close request was lost";
        EXPECT_TRUE(program.endedCleanly());
        EXPECT_EQ(program.list(kUnviewedFile), listed);
        EXPECT_EQ(program.trashed(), std::vector<std::string>{});
        EXPECT_EQ(program.setting("Top"), "100");
        EXPECT_EQ(program.setting("Left"), "50");
    }
}

class SessionEnd : public CloseRoads, public ::testing::WithParamInterface<int> {};

// A large add, ended by the session in the middle of its scan: the photos found so far are listed,
// the place is stored, and the program ends of itself.
TEST_P(SessionEnd, DuringALargeAddKeepsWhatTheScanFound) {
    // 60,000 photo files in 60 folders; the scan looks at names only, so they may be empty.
    constexpr int kFolders = 60, kPerFolder = 1000;
    const fs::path photos = program.home() / "Photos";
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = photos / std::to_string(f);
        fs::create_directories(folder);
        for (int i = 0; i < kPerFolder; ++i)
            std::ofstream(folder / ("p" + std::to_string(i) + ".jpg"));
    }
    settings({"Top=100", "Left=50"});
    program.start();
    forgetThePlace(program, "Zaderjka=0\r\n");

    const QRect counter(program.at({186, 376}), QSize(49, 21));  // Edit1
    addThroughTheDialog(photos);
    // The scan runs: the counter moves on.
    std::vector<QImage> looks;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage look = session.grab(counter);
            if (looks.empty() || look != looks.back()) looks.push_back(look);
            return looks.size() >= 3;
        },
        20s))
        << "the counter did not move during the scan";

    program.signal(GetParam());
    ASSERT_TRUE(program.waitForExit(20s)) << "the program did not end";
    EXPECT_TRUE(program.endedCleanly()) << "ended by the signal itself";
    const std::vector<std::string> listed = program.list(kUnviewedFile);
    EXPECT_GT(listed.size(), 0u) << "what the scan found was lost";
    EXPECT_LT(listed.size(), size_t(kFolders * kPerFolder)) << "the scan ran to its end first";
    const std::set<std::string> distinct = asSet(listed);
    EXPECT_EQ(distinct.size(), listed.size()) << "a photo listed twice";
    for (const std::string& path : listed) ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(program.setting("Top"), "100");
    EXPECT_EQ(program.setting("Left"), "50");
    EXPECT_EQ(hiddenFilesIn(program.work()), std::vector<std::string>{});
}

// A show, ended by the session between its photos: every photo is in exactly one of the two lists,
// and the place the window had (the full screen's) is stored.
TEST_P(SessionEnd, DuringAShowEndsItAndKeepsTheListsConsistent) {
    std::vector<std::string> all;
    const Rgb colours[] = {kRed, kGreen, kBlue, kYellow};
    for (int i = 0; i < 8; ++i)
        all.push_back(photo("p" + std::to_string(i) + ".png", colours[i % 4]));
    program.writeList(kUnviewedFile, all);
    settings({"Top=100", "Left=50", "Zaderjka=1"});
    program.start();
    forgetThePlace(program, "Zaderjka=1\r\n");

    program.clickAt(form::kMyStart);
    ASSERT_TRUE(waitUntil([this] { return fullScreen(); })) << "the show did not start";
    ASSERT_TRUE(waitUntil([this] { return program.list(kViewedFile).size() >= 2; }));

    program.signal(GetParam());
    ASSERT_TRUE(program.waitForExit(20s)) << "the program did not end";
    EXPECT_TRUE(program.endedCleanly()) << "ended by the signal itself";
    const std::vector<std::string> unviewed = program.list(kUnviewedFile);
    const std::vector<std::string> viewed = program.list(kViewedFile);
    EXPECT_GE(viewed.size(), 2u);
    EXPECT_EQ(unviewed.size() + viewed.size(), all.size()) << "a photo in both lists or in none";
    std::set<std::string> together = asSet(unviewed);
    together.insert(viewed.begin(), viewed.end());
    EXPECT_EQ(together, asSet(all));
    EXPECT_EQ(program.setting("Top"), "0");
    EXPECT_EQ(program.setting("Left"), "0");
    EXPECT_EQ(hiddenFilesIn(program.work()), std::vector<std::string>{});
}

// A dialog waits for an answer nobody will give: the session's end cancels it and the program ends.
// The folder dialog's add adds nothing; the question's delete deletes nothing.
TEST_P(SessionEnd, WhileADialogWaitsCancelsItAndEnds) {
    const std::vector<std::string> listed{photo("a.png", kRed), photo("b.png", kGreen)};
    program.writeList(kUnviewedFile, listed);
    settings({"Top=100", "Left=50", "Not_Viewed_Photos_Enable=1"});
    {
        SCOPED_TRACE("the folder dialog");
        program.start();
        ASSERT_NO_FATAL_FAILURE(openTheFolderDialog());
        program.signal(GetParam());
        ASSERT_TRUE(program.waitForExit(20s)) << "the program did not end";
        EXPECT_TRUE(program.endedCleanly()) << "ended by the signal itself";
        EXPECT_EQ(program.list(kUnviewedFile), listed);
    }
    {
        SCOPED_TRACE("the question of a delete");
        program.start();
        ASSERT_NO_FATAL_FAILURE(askToDeleteTheFirst());
        program.signal(GetParam());
        ASSERT_TRUE(program.waitForExit(20s)) << "the program did not end";
        EXPECT_TRUE(program.endedCleanly()) << "ended by the signal itself";
        EXPECT_EQ(program.list(kUnviewedFile), listed);
        EXPECT_EQ(program.trashed(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, SessionEnd, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) {
                             return info.param == SIGTERM ? "Term" : "Hangup";
                         });

// A save killed before its rename leaves its hidden temporary file beside the list file. The next
// start that owns the working folder removes such files; a start that only hands over to the
// running copy touches nothing, since that copy's save may be under way; a user's own files stay.
TEST_F(CloseRoads, LeftoverTemporaryListFilesGoAtTheNextStartThatOwnsTheFolder) {
    const std::vector<std::string> leftovers{".Not_Viewed_Photos.txt.Ab3dEf9h",
                                             ".Viewed_Photos.txt.x1Y2z3W4"};
    const std::vector<std::string> users{".Not_Viewed_Photos.txt.bak",
                                         ".Viewed_Photos.txt.Copy-001"};
    const auto leave = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names)
            std::ofstream(program.work() / name) << std::string(1 << 20, 'x');
    };
    program.start();
    leave(leftovers);
    leave(users);
    ASSERT_EQ(program.runAnotherCopy(), 0) << "the second start did not hand over";
    std::vector<std::string> everything = leftovers;
    everything.insert(everything.end(), users.begin(), users.end());
    std::sort(everything.begin(), everything.end());
    EXPECT_EQ(hiddenFilesIn(program.work()), everything) << "a start that owns nothing removed";

    program.kill();
    program.start();
    std::vector<std::string> kept = users;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(hiddenFilesIn(program.work()), kept);
}

}  // namespace
}  // namespace vantoro::desktop
