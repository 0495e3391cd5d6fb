// One copy of the program per working folder: a second start in the same folders brings the
// running window to the front and ends, writing nothing; a copy that was killed blocks nobody.

#include <fstream>
#include <iterator>
#include <map>
#include <ostream>

#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

// Every file of the run's program and working folders, with its bytes.
using Files = std::map<std::string, std::string>;

class OneCopy : public DesktopTest {
  protected:
    void SetUp() override {
        program.writeList(kUnviewedFile, {photo("red.png", kRed)});
        program.writeList(kViewedFile, {photo("blue.png", kBlue)});
        settings({"Zaderjka=3", "Top=100", "Left=50", "Not_Viewed_Photos_Enable=1"});
        program.start();
    }

    Files files() const {
        Files found;
        for (const fs::path& folder : {program.settingsFile().parent_path(), program.work()}) {
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                if (!entry.is_regular_file()) continue;
                std::ifstream in(entry.path(), std::ios::binary);
                found[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return found;
    }

    bool inFront() const {
        const WindowId window = program.mainWindow();
        return session.isViewable(window) && session.activeWindow() == window &&
               session.topmostWindow() == window;
    }
};

// How the first copy's window was put out of sight before the second start.
enum class OutOfSight { CoveredByAnotherProgram, Minimised };

const char* describe(OutOfSight how) {
    return how == OutOfSight::Minimised ? "Minimised" : "CoveredByAnotherProgram";
}

void PrintTo(OutOfSight how, std::ostream* out) {
    *out << describe(how);
}

class ASecondStart : public OneCopy, public ::testing::WithParamInterface<OutOfSight> {};

TEST_P(ASecondStart, BringsTheFirstWindowToTheFrontAndEndsWritingNothing) {
    if (GetParam() == OutOfSight::CoveredByAnotherProgram) {
        session.openOtherWindow(program.frame().adjusted(-20, -20, 20, 20));
    } else {
        session.iconify(program.mainWindow());
    }
    ASSERT_TRUE(waitUntil([this] { return !inFront(); }, 3s));
    const Files before = files();

    EXPECT_EQ(program.runAnotherCopy(), 0) << "the second start did not end by itself";

    EXPECT_TRUE(waitUntil([this] { return inFront(); }, 5s)) << "the first window is not in front";
    // Where it was (the window manager may show the way back from the task bar first).
    EXPECT_TRUE(waitUntil([this] { return program.frame().topLeft() == QPoint(50, 100); }, 3s));
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(program.hasWindow(kMainCaption));
}

INSTANTIATE_TEST_SUITE_P(Desktop, ASecondStart,
                         ::testing::Values(OutOfSight::CoveredByAnotherProgram,
                                           OutOfSight::Minimised),
                         [](const auto& info) { return std::string(describe(info.param)); });

TEST_F(OneCopy, AfterTheFirstCopyIsKilledANewStartRunsAndOwnsTheFolder) {
    program.kill();
    // The killed copy leaves its lock file and socket behind; neither blocks.
    program.start();
    EXPECT_TRUE(rowShows(form::kUnviewedBox, 0, Row::Text));
    const Files before = files();
    EXPECT_EQ(program.runAnotherCopy(), 0) << "the next start did not hand over";
    EXPECT_EQ(files(), before);
}

}  // namespace
}  // namespace vantoro::desktop
