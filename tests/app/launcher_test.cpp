// The launcher prepares the working folder in the user's home once, starts the user's settings
// from the template's, never replaces a file that is there, and starts the program inside the
// working folder; asked for help or its version, it answers on the terminal and starts nothing.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/scratch_folder.h"

namespace vantoro::testing {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    return readBytes(path.string());
}

void write(const fs::path& path, const std::string& bytes) {
    ASSERT_TRUE(writeBytes(path.string(), bytes)) << path;
}

struct Outcome {
    int exitCode = -1;
    std::string output;  // standard output and error
};

// The launcher as the build tree has it: beside the program, with the assets of the source tree.
class LauncherTest : public ::testing::Test {
  protected:
    LauncherTest() {
        fs::create_directories(root / "bin");
        fs::create_directories(root / "home");
        fs::copy_file(VANTORO_BUILT_LAUNCHER, root / "bin/vantoro-launch");
        placeProgram(root / "bin");
    }

    // The program stands in as a script that tells where it was started.
    void placeProgram(const fs::path& folder) {
        write(folder / "vantoro",
              "#!/bin/sh\npwd > \"$WHERE_FILE\"\n"
              "printf %s \"${QT_QPA_PLATFORM:-}\" > \"$WHERE_FILE.platform\"\n");
        fs::permissions(folder / "vantoro", fs::perms::all);
    }

    // Runs the launcher with HOME in the scratch folder, XDG_CONFIG_HOME unset, and the display
    // variables unset unless given as "NAME=value ...".
    Outcome run(const std::string& arguments, bool withDataHome = true,
                const std::string& display = "") {
        std::string command =
            "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u DISPLAY -u WAYLAND_DISPLAY "
            "-u QT_QPA_PLATFORM HOME='" +
            (root / "home").string() + "' WHERE_FILE='" + whereFile.string() + "' " + display + " ";
        if (withDataHome) command += "XDG_DATA_HOME='" + (root / "data").string() + "' ";
        command += "'" + launcher.string() + "' " + arguments + " 2>&1";
        Outcome outcome;
        FILE* out = ::popen(command.c_str(), "r");
        if (out == nullptr) return outcome;
        char buffer[512];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;) {
            outcome.output.append(buffer, got);
        }
        const int status = ::pclose(out);
        if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
        return outcome;
    }

    // Launches without arguments; the folder the program started in.
    std::string launch(bool withDataHome = true, const std::string& display = "") {
        const Outcome outcome = run("", withDataHome, display);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        std::string where = read(whereFile);
        if (!where.empty() && where.back() == '\n') where.pop_back();
        return where;
    }

    const ScratchFolder scratch{ScratchFolder::Use::Aside};
    const fs::path root{scratch.path()};
    const fs::path whereFile{root / "where"};
    fs::path launcher{root / "bin/vantoro-launch"};
};

TEST_F(LauncherTest, PreparesTheFolderOnceAndNeverReplacesAFile) {
    const fs::path work = root / "data/vantoro";
    const fs::path settings = root / "bin/Options.ini";
    EXPECT_EQ(launch(), work.string());
    const fs::path assets = VANTORO_ASSETS_FOLDER;
    EXPECT_EQ(read(work / "Start_Image.jpg"), read(assets / "Start_Image.jpg"));
    EXPECT_EQ(read(work / "ReadMe.txt"), read(assets / "ReadMe.txt"));
    for (const char* list : {"Not_Viewed_Photos.txt", "Viewed_Photos.txt"}) {
        ASSERT_TRUE(fs::exists(work / list));
        EXPECT_EQ(fs::file_size(work / list), 0u);
    }
    // A new user's settings hold a delay of a few seconds, beside the program as it keeps them.
    EXPECT_EQ(read(settings), "[Nastroyki]\r\nZaderjka=5\r\n");

    write(work / "Not_Viewed_Photos.txt", "/photos/a.jpg\r\n");
    write(work / "Start_Image.jpg", "mine");
    write(settings, "[Nastroyki]\r\nZaderjka=0\r\nTop=10\r\n");
    fs::remove(work / "Viewed_Photos.txt");
    fs::remove(work / "ReadMe.txt");
    fs::create_symlink(root / "nowhere", work / "ReadMe.txt");
    EXPECT_EQ(launch(), work.string());
    EXPECT_EQ(read(work / "Not_Viewed_Photos.txt"), "/photos/a.jpg\r\n");
    EXPECT_EQ(read(work / "Start_Image.jpg"), "mine");
    EXPECT_EQ(read(settings), "[Nastroyki]\r\nZaderjka=0\r\nTop=10\r\n");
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

TEST_F(LauncherTest, HelpAndVersionAnswerOnTheTerminalAndStartNothing) {
    struct Case {
        const char* arguments;
        int exitCode;
        const char* saying;  // a part of what it prints
    };
    for (const Case& c : {Case{"--help", 0, "Usage: vantoro-launch"}, Case{"-h", 0, "--version"},
                          Case{"--version", 0, "Vantoro 1.0"}, Case{"-v", 0, "Vantoro 1.0"},
                          Case{"--fullscreen", 2, "unknown argument '--fullscreen'"},
                          Case{"photos", 2, "unknown argument 'photos'"}}) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_NE(outcome.output.find(c.saying), std::string::npos) << outcome.output;
    }
    EXPECT_FALSE(fs::exists(whereFile)) << "the program was started";
    EXPECT_FALSE(fs::exists(root / "data/vantoro"));
    EXPECT_FALSE(fs::exists(root / "bin/Options.ini"));
}

// The launcher as an install has it: the command a user types, with the program in libexec and the
// template in share.
class InstalledLauncherTest : public LauncherTest {
  protected:
    InstalledLauncherTest() {
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "libexec/vantoro");
        fs::create_directories(prefix / "share/vantoro/template");
        fs::copy_file(VANTORO_INSTALLED_LAUNCHER, prefix / "bin/vantoro");
        placeProgram(prefix / "libexec/vantoro");
        for (const char* name : {"Start_Image.jpg", "ReadMe.txt", "Options.ini"}) {
            write(prefix / "share/vantoro/template" / name, std::string("template ") + name);
        }
        launcher = prefix / "bin/vantoro";
    }

    const fs::path prefix{root / "prefix"};
};

TEST_F(InstalledLauncherTest, FindsTheProgramAndTheTemplateFromWhereItIsInstalled) {
    EXPECT_EQ(launch(), (root / "data/vantoro").string());
    EXPECT_EQ(read(root / "data/vantoro/ReadMe.txt"), "template ReadMe.txt");
    // An install the user may write (one in the home) keeps the settings beside the program.
    EXPECT_EQ(read(prefix / "libexec/vantoro/Options.ini"), "template Options.ini");
    EXPECT_FALSE(fs::exists(root / "home/.config/vantoro"));
    EXPECT_NE(run("--help").output.find("Usage: vantoro "), std::string::npos);
}

TEST_F(InstalledLauncherTest, AnInstallTheUserMayNotWriteGetsTheSettingsInTheConfigFolder) {
    fs::permissions(prefix / "libexec/vantoro",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (::geteuid() == 0) {
        // Root may write anywhere: the run drops to an ordinary user's id, who owns the scratch
        // folder, first.
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "runs as root, without setpriv";
        const fs::path original = launcher;
        launcher = root / "as-user";
        write(launcher, "#!/bin/sh\nexec setpriv --reuid=" + std::to_string(kUnprivilegedId) +
                            " --regid=" + std::to_string(kUnprivilegedId) + " --clear-groups '" +
                            original.string() + "' \"$@\"\n");
        fs::permissions(launcher, fs::perms::all);
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            ASSERT_EQ(::lchown(item.path().c_str(), kUnprivilegedId, kUnprivilegedId), 0);
        }
    }
    EXPECT_EQ(launch(), (root / "data/vantoro").string());
    EXPECT_EQ(read(root / "home/.config/vantoro/Options.ini"), "template Options.ini");
    EXPECT_FALSE(fs::exists(prefix / "libexec/vantoro/Options.ini"));
}

}  // namespace
}  // namespace vantoro::testing
