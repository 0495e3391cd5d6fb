// The launcher prepares the working folder in the user's home once, never replaces a file that is
// there, and starts the program inside it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/scratch_folder.h"

namespace vantoro::testing {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class LauncherTest : public ::testing::Test {
  protected:
    LauncherTest() {
        fs::create_directories(root / "bin");
        fs::create_directories(root / "home");
        fs::copy_file(VANTORO_BUILT_LAUNCHER, root / "bin/vantoro-launch");
        // The program stands in as a script that tells where it was started.
        write(root / "bin/vantoro",
              "#!/bin/sh\npwd > \"$WHERE_FILE\"\n"
              "printf %s \"${QT_QPA_PLATFORM:-}\" > \"$WHERE_FILE.platform\"\n");
        fs::permissions(root / "bin/vantoro", fs::perms::owner_all);
    }
    // Runs the launcher with HOME in the scratch folder, and the display variables unset unless
    // given as "NAME=value ..."; the folder the program started in.
    std::string launch(bool withDataHome, const std::string& display = "") {
        const fs::path whereFile = root / "where";
        std::string command =
            "env -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY "
            "-u QT_QPA_PLATFORM HOME='" +
            (root / "home").string() + "' WHERE_FILE='" + whereFile.string() + "' " + display + " ";
        if (withDataHome) command += "XDG_DATA_HOME='" + (root / "data").string() + "' ";
        command += "'" + (root / "bin/vantoro-launch").string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::string where = read(whereFile);
        if (!where.empty() && where.back() == '\n') where.pop_back();
        return where;
    }

    const ScratchFolder scratch{ScratchFolder::Use::Aside};
    const fs::path root{scratch.path()};
};

TEST_F(LauncherTest, PreparesTheFolderOnceAndNeverReplacesAFile) {
    const fs::path work = root / "data/vantoro";
    EXPECT_EQ(launch(true), work.string());
    const fs::path assets = VANTORO_ASSETS_FOLDER;
    EXPECT_EQ(read(work / "Start_Image.jpg"), read(assets / "Start_Image.jpg"));
    EXPECT_EQ(read(work / "ReadMe.txt"), read(assets / "ReadMe.txt"));
    for (const char* list : {"Not_Viewed_Photos.txt", "Viewed_Photos.txt"}) {
        ASSERT_TRUE(fs::exists(work / list));
        EXPECT_EQ(fs::file_size(work / list), 0u);
    }

    write(work / "Not_Viewed_Photos.txt", "/photos/a.jpg\r\n");
    write(work / "Start_Image.jpg", "mine");
    fs::remove(work / "Viewed_Photos.txt");
    fs::remove(work / "ReadMe.txt");
    fs::create_symlink(root / "nowhere", work / "ReadMe.txt");
    EXPECT_EQ(launch(true), work.string());
    EXPECT_EQ(read(work / "Not_Viewed_Photos.txt"), "/photos/a.jpg\r\n");
    EXPECT_EQ(read(work / "Start_Image.jpg"), "mine");
    EXPECT_TRUE(fs::exists(work / "Viewed_Photos.txt"));
    // A dangling link is the user's too: nothing is written through it.
    EXPECT_TRUE(fs::is_symlink(work / "ReadMe.txt"));
    EXPECT_FALSE(fs::exists(root / "nowhere"));
}

TEST_F(LauncherTest, OnWaylandWithAnXDisplayTheProgramRunsThroughX11) {
    struct Case {
        std::string display;
        std::string platform;  // what the program is started with
    };
    for (const Case& c :
         {Case{"WAYLAND_DISPLAY=wayland-0 DISPLAY=:1", "xcb"},
          Case{"WAYLAND_DISPLAY=wayland-0", ""}, Case{"DISPLAY=:1", ""},
          Case{"WAYLAND_DISPLAY=wayland-0 DISPLAY=:1 QT_QPA_PLATFORM=wayland", "wayland"}}) {
        SCOPED_TRACE(c.display);
        launch(true, c.display);
        EXPECT_EQ(read(root / "where.platform"), c.platform);
    }
}

TEST_F(LauncherTest, WithoutADataFolderSettingTheFolderIsInTheHome) {
    EXPECT_EQ(launch(false), (root / "home/.local/share/vantoro").string());
}

}  // namespace
}  // namespace vantoro::testing
