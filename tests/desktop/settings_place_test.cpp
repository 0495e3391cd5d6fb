// Where a setting changed in the window is kept: beside the executable where the user may write
// there (a build tree, an install in the home), in the user's configuration folder where not (an
// install in a system folder) and wherever the program is installed under /usr, even for root, who
// may write there. The system folder is the run's executable folder mounted read-only in a mount
// namespace of this test process's own, and the folder under /usr one that mount namespace shows
// the executable folder in; where mounting is not permitted those cases are skipped.

#include <sys/mount.h>

#include <cstring>

#include "tests/desktop/desktop_test.h"
#include "tests/desktop/private_mounts.h"

namespace vantoro::desktop {
namespace {

// A folder every Debian system has under /usr; the test's mount hides what it holds from this
// process and the program alone.
constexpr char kFolderUnderUsr[] = "/usr/local/src";

struct PlaceCase {
    const char* name;
    bool executableFolderWritable;
    bool underUsr;           // the program is started from a folder under /usr that shows its own
    const char* configHome;  // XDG_CONFIG_HOME below the run's home; nullptr: unset
    const char* keptAt;      // below the run's home; nullptr: beside the executable
};

class SettingsPlace : public DesktopTest, public ::testing::WithParamInterface<PlaceCase> {
  protected:
    void TearDown() override {
        DesktopTest::TearDown();
        if (readOnly_) ::umount2(executableFolder().c_str(), MNT_DETACH);
        if (underUsr_) ::umount2(kFolderUnderUsr, MNT_DETACH);
    }

    fs::path executableFolder() const { return program.settingsFile().parent_path(); }

    // Empty when done, else why not.
    std::string makeExecutableFolderReadOnly() {
        if (const std::string why = privateMounts(); !why.empty()) return why;
        const fs::path folder = executableFolder();
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return "bind: " + std::string(strerror(errno));
        }
        readOnly_ = true;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
            0) {
            return "read-only: " + std::string(strerror(errno));
        }
        return "";
    }

    // Empty when done, else why not.
    std::string showExecutableFolderUnderUsr() {
        if (const std::string why = privateMounts(); !why.empty()) return why;
        if (::mount(executableFolder().c_str(), kFolderUnderUsr, nullptr, MS_BIND, nullptr) != 0) {
            return "bind: " + std::string(strerror(errno));
        }
        underUsr_ = true;
        program.startFrom(kFolderUnderUsr);
        return "";
    }

  private:
    bool readOnly_ = false;
    bool underUsr_ = false;
};

TEST_P(SettingsPlace, ASettingChangedInTheWindowIsKeptThere) {
    const PlaceCase& place = GetParam();
    if (!place.executableFolderWritable) {
        const std::string why = makeExecutableFolderReadOnly();
        if (!why.empty()) GTEST_SKIP() << "cannot make a read-only folder here (" << why << ")";
    }
    if (place.underUsr) {
        const std::string why = showExecutableFolderUnderUsr();
        if (!why.empty()) GTEST_SKIP() << "cannot show a folder under /usr here (" << why << ")";
    }
    program.addEnvironment("XDG_CONFIG_HOME=" +
                           (place.configHome ? (program.home() / place.configHome).string() : ""));
    const fs::path kept = place.keptAt ? program.home() / place.keptAt : program.settingsFile();
    program.start();

    program.clickAt(form::kCheckBox1);
    EXPECT_TRUE(
        waitUntil([&] { return program.setting("Not_Viewed_Photos_Enable", kept) == "1"; }, 3s))
        << "nothing stored in " << kept;
    // Nowhere else, and no error box on the way.
    EXPECT_FALSE(program.hasWindow(kBoxCaption));
    for (const fs::path& other :
         {program.settingsFile(), program.home() / "config/vantoro/Options.ini",
          program.home() / ".config/vantoro/Options.ini"}) {
        if (other != kept) {
            EXPECT_FALSE(fs::exists(other)) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, SettingsPlace,
    ::testing::Values(PlaceCase{"BesideAWritableExecutable", true, false, "config", nullptr},
                      PlaceCase{"InTheConfigFolderNamedByXdgConfigHome", false, false, "config",
                                "config/vantoro/Options.ini"},
                      PlaceCase{"InTheDefaultConfigFolder", false, false, nullptr,
                                ".config/vantoro/Options.ini"},
                      // Root may write there; the place is the user's all the same.
                      PlaceCase{"InTheConfigFolderWhenInstalledUnderUsr", true, true, nullptr,
                                ".config/vantoro/Options.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantoro::desktop
