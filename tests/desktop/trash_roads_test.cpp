// Deleting photos into the trash as a user does, where the trash has something to overcome: long
// names, names that are not UTF-8, characters an info file must escape, photos on another disk, a
// full disk, a disk without a trash the user may use, a read-only disk. Whatever happens, the
// program answers afterwards.
//
// Disks are tmpfs file systems this test process mounts in a mount namespace of its own, which the
// program inherits; where mounting is not permitted those tests are skipped.

#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tests/desktop/desktop_test.h"
#include "tests/desktop/private_mounts.h"
#include "tests/platform/percent_decoded.h"

namespace vantoro::desktop {
namespace {

constexpr char kFailurePrefix[] = "Не удалось переместить фотку в корзину:";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files of a trash folder by the path their info file gives (decoded): the name in files/ of
// each well-formed info file whose file is there.
std::map<std::string, std::string> trashedByPath(const fs::path& trash) {
    static const std::regex form(
        "\\[Trash Info\\]\nPath=([A-Za-z0-9._~/%-]+)\n"
        "DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\n");
    std::map<std::string, std::string> files;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(trash / "info", missing)) {
        const std::string infoName = entry.path().filename().string();
        const std::string name = infoName.substr(0, infoName.size() - strlen(".trashinfo"));
        const std::string text = readFile(entry.path());
        std::smatch match;
        if (std::regex_match(text, match, form) && fs::exists(trash / "files" / name)) {
            files[testing::percentDecoded(match[1])] = name;
        }
    }
    return files;
}

class TrashRoads : public DesktopTest {
  protected:
    void TearDown() override {
        DesktopTest::TearDown();
        for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount) {
            ::umount2(mount->c_str(), MNT_DETACH);
        }
    }

    // Mounts a tmpfs of its own at the folder, for the program started afterwards; empty when done,
    // else why not.
    std::string mountDisk(const fs::path& folder, const std::string& options) {
        if (const std::string why = privateMounts(); !why.empty()) return why;
        fs::create_directories(folder);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            return "mount: " + std::string(strerror(errno));
        }
        mounts_.push_back(folder);
        return "";
    }

    std::string readOnly(const fs::path& disk) {
        if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return "remount: " + std::string(strerror(errno));
        }
        return "";
    }

    // A photo of one colour at a path of any bytes.
    std::string photoAt(const fs::path& folder, const std::string& name, Rgb colour) const {
        const fs::path made = photo("made.png", colour, folder);
        fs::rename(made, folder / name);
        return (folder / name).string();
    }

    void startWith(const std::vector<std::string>& unviewed) {
        program.writeList(kUnviewedFile, unviewed);
        settings({"Top=100", "Left=50", "Not_Viewed_Photos_Enable=1"});
        program.start();
    }

    // Deletes the first entry of the unviewed box, answering Yes; false when the program did not
    // ask or did not take the answer.
    bool deleteFirst() {
        program.clickAt(form::entry(form::kUnviewedBox, 0));
        if (!rowShows(form::kUnviewedBox, 0, Row::Selected)) return false;
        session.tap(XK_Delete);
        if (program.waitForWindow("Information", 3s) == 0) return false;
        session.tap(XK_Return);
        return program.waitUntilGone("Information", 3s);
    }

    // The text of the program's message box, which is then closed with OK; empty when no box came.
    std::string messageThenOk() {
        const WindowId box = program.waitForWindow(kBoxCaption, 10s);
        if (box == 0) return "";
        const std::string text = selectedText(box);
        session.tap(XK_Return);
        program.waitUntilGone(kBoxCaption, 3s);
        return text;
    }

    // The program answers: a click on the first entry shows its photo.
    bool answers(Rgb colour) {
        program.clickAt(form::entry(form::kUnviewedBox, 0));
        return program.waitForPhoto(colour, 5s);
    }

    fs::path homeTrash() const { return program.home() / ".local/share/Trash"; }

    std::vector<fs::path> mounts_;
};

TEST_F(TrashRoads, NamesOfAnyBytesAndLengthGoToTheTrashAndTheirInfoGivesThemBack) {
    const fs::path photos = program.work() / "photos";
    fs::create_directories(photos);
    struct Case {
        const char* what;
        std::string path;
    };
    const std::vector<Case> cases{
        {"a name of 250 bytes", photoAt(photos, std::string(246, 'x') + ".png", kRed)},
        {"a Latin-1 name", photoAt(photos, "caf\xE9.png", kGreen)},
        {"a name with %20 and a tab", photoAt(photos, "a%20b\tc.png", kBlue)},
    };
    const std::string last = photoAt(photos, "last.png", kYellow);
    startWith({cases[0].path, cases[1].path, cases[2].path, last});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(deleteFirst()) << "the program does not answer";
        EXPECT_TRUE(waitUntil([&] { return trashedByPath(homeTrash()).count(c.path) == 1; }, 5s))
            << "not in the trash, or its info file does not give its path back";
        EXPECT_FALSE(fs::exists(c.path));
        EXPECT_FALSE(program.hasWindow(kBoxCaption)) << "a message came up";
    }
    EXPECT_EQ(program.trashed().size(), cases.size());
    EXPECT_TRUE(answers(kYellow));
    EXPECT_EQ(program.list(kUnviewedFile), std::vector<std::string>{last});
}

TEST_F(TrashRoads, APhotoOnAnotherDiskGoesToThatDisksTrash) {
    const fs::path disk = program.root() / "disk";
    const std::string why = mountDisk(disk, "size=1m");
    if (!why.empty()) GTEST_SKIP() << "cannot mount a disk here (" << why << ")";
    fs::create_directories(disk / "Фото");
    const std::string onDisk = photoAt(disk / "Фото", "caf\xE9 1.png", kRed);
    const std::string other = photo("other.png", kGreen);
    startWith({onDisk, other});

    ASSERT_TRUE(deleteFirst());
    const fs::path trash = disk / (".Trash-" + std::to_string(::geteuid()));
    // Relative to the disk's top folder, so that it holds wherever the disk is mounted.
    EXPECT_TRUE(
        waitUntil([&] { return trashedByPath(trash).count("Фото/caf\xE9 1.png") == 1; }, 5s));
    EXPECT_EQ(fs::status(trash).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(onDisk));
    EXPECT_FALSE(program.comesUpWithin(kBoxCaption, 1s)) << "a message came up";
    EXPECT_TRUE(answers(kGreen));
}

TEST_F(TrashRoads, AFullDiskIsToldAndTheProgramAnswers) {
    // The home's trash on a small disk that fills up while the program runs.
    const fs::path data = program.home() / ".local/share";
    const std::string why = mountDisk(data, "size=256k");
    if (!why.empty()) GTEST_SKIP() << "cannot mount a disk here (" << why << ")";
    const std::string full = photoAt(data, "full.png", kRed);
    const std::string other = photo("other.png", kGreen);
    startWith({full, other});
    {
        std::ofstream filler(data / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 1000 && filler.write(block.data(), block.size()); ++i) {
        }
    }

    ASSERT_TRUE(deleteFirst());
    const std::string message = messageThenOk();
    EXPECT_EQ(message, std::string(kFailurePrefix) + "\n" + full + "\nNo space left on device");
    EXPECT_TRUE(fs::exists(full));
    std::error_code missing;
    EXPECT_TRUE(fs::is_empty(data / "Trash/info", missing)) << "an info file was left";
    EXPECT_TRUE(answers(kGreen));
    EXPECT_EQ(program.list(kUnviewedFile), std::vector<std::string>{other});
}

TEST_F(TrashRoads, ADiskWithoutAUsableTrashOrReadOnlySaysSo) {
    const fs::path noTrash = program.root() / "no-trash";
    const fs::path locked = program.root() / "read-only";
    for (const fs::path& disk : {noTrash, locked}) {
        const std::string why = mountDisk(disk, "size=1m");
        if (!why.empty()) GTEST_SKIP() << "cannot mount a disk here (" << why << ")";
    }
    // A shared trash that is a link, and a file where the user's own trash would be.
    fs::create_directory(noTrash / "elsewhere");
    fs::permissions(noTrash / "elsewhere", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory_symlink("elsewhere", noTrash / ".Trash");
    std::ofstream(noTrash / (".Trash-" + std::to_string(::geteuid())));
    const std::string first = photoAt(noTrash, "first.png", kRed);
    const std::string second = photoAt(locked, "second.png", kGreen);
    const std::string why = readOnly(locked);
    if (!why.empty()) GTEST_SKIP() << "cannot make a disk read-only here (" << why << ")";
    const std::string other = photo("other.png", kBlue);
    startWith({first, second, other});

    ASSERT_TRUE(deleteFirst());
    EXPECT_EQ(messageThenOk(), std::string(kFailurePrefix) + "\n" + first +
                                   "\nна этом диске нет корзины, которой вы можете пользоваться");
    ASSERT_TRUE(deleteFirst());
    EXPECT_EQ(messageThenOk(),
              std::string(kFailurePrefix) + "\n" + second + "\nэтот диск открыт только для чтения");
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(fs::is_empty(noTrash / "elsewhere"));
    EXPECT_TRUE(answers(kBlue));
}

}  // namespace
}  // namespace vantoro::desktop
