/*
 * Moves real files with moveFileToTrash and compares the trashed bytes, the names and the info
 * files with what is expected. The fixture points XDG_DATA_HOME into a scratch folder, so the home
 * trash starts out missing in each test. Tests that need a full, read-only or second disk run
 * their body in a child process with its own tmpfs mounts. Such a body collects its failures in a
 * ChildReport and returns the text, which the parent expects to be empty.
 */
#include "platform/core/trash.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "percent_decoded.h"
#include "platform/core/errors.h"
#include "tests/platform/file_checks.h"
#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;
using testing::scratch::ChildReport;
using testing::scratch::inChildProcess;
using testing::scratch::modeOf;
using testing::scratch::namesIn;

// Uses lstat, so a link counts as existing even when its target does not. A failure of another
// kind, such as a folder that may not be searched, also reads as false.
bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// What a trash info file says, and whether it has the form of one.
struct TrashInfo {
    // Stays false, with both paths empty, when the text does not have the form.
    bool wellFormed = false;
    std::string path;  // decoded
    std::string escapedPath;
};

// The expression has to match the whole text, so an extra key or a missing last newline makes the
// file malformed. The date is checked for its shape alone: a month of 99 would pass. A file that
// cannot be read gives empty text and is therefore malformed too.
TrashInfo readInfo(const std::string& file) {
    static const std::regex form(
        "\\[Trash Info\\]\nPath=([A-Za-z0-9._~/%-]+)\n"
        "DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\n");
    // Kept in a named variable because the match results point into it.
    const std::string text = readBytes(file);
    std::smatch match;
    TrashInfo info;
    if (!std::regex_match(text, match, form)) return info;
    info.wellFormed = true;
    info.escapedPath = match[1];
    info.path = testing::percentDecoded(info.escapedPath);
    return info;
}

// Checks that the file with the content is in the trash under the name, its info file naming
// infoPath exactly.
void checkTrashed(ChildReport& report, const std::string& trash, const std::string& name,
                  const std::string& content, const std::string& infoPath) {
    report.expectEqual(readBytes(trash + "/files/" + name), content, "the trashed file's bytes");
    const TrashInfo info = readInfo(trash + "/info/" + name + ".trashinfo");
    report.expect(info.wellFormed, "the info file of " + name + " is not well formed");
    // The message shows the escaped form as well, so that a wrong escape can be told from a wrong
    // path.
    report.expect(info.path == infoPath, "the info file's Path " + info.escapedPath +
                                             " decodes to " + info.path + ", not " + infoPath);
}

// Escaping goes byte by byte, not letter by letter: Ф is the two bytes D0 A4 and becomes %D0%A4,
// while a lone E9 becomes %E9. The percent sign is escaped as well, so a name holding "%20" turns
// into "%2520" and decodes back to itself instead of to a space.
TEST(TrashInfoEscaped, EscapesEveryByteButTheUnreservedAndSlash) {
    EXPECT_EQ(trashInfoEscaped("/Photos/a b\t%20~-._Zz09/caf\xE9.jpg"),
              "/Photos/a%20b%09%2520~-._Zz09/caf%E9.jpg");
    EXPECT_EQ(trashInfoEscaped("/Фото"), "/%D0%A4%D0%BE%D1%82%D0%BE");
    EXPECT_EQ(trashInfoEscaped("#?&=+:;@!'()*,[]"),
              "%23%3F%26%3D%2B%3A%3B%40%21%27%28%29%2A%2C%5B%5D");
}

// The home trash lives under XDG_DATA_HOME; each test points it into a folder of its own, which
// does not exist yet (as on a fresh account).
class TrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld = old != nullptr;
        // Copied at once, because the setenv below may invalidate the pointer from getenv.
        if (hadOld) oldValue = old;
        ::setenv("XDG_DATA_HOME", data().c_str(), 1);
    }
    void TearDown() override {
        // Names that are not UTF-8 are beyond the temporary folder's own clean-up.
        std::error_code ignored;
        // The folder's own destructor runs after this and ignores the errors of finding nothing
        // left.
        std::filesystem::remove_all(folder.path(), ignored);
        if (hadOld) {
            ::setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    std::string data() const { return (folder / "data"); }
    std::string trash() const { return (folder / "data/Trash"); }

    // Set aside, so the working folder stays as it was; the tests name their files by full path.
    ScratchFolder folder{ScratchFolder::Use::Aside};
    // Tells a variable that was unset from one that was set but empty, so that TearDown can
    // restore either state.
    bool hadOld = false;
    std::string oldValue;
};

TEST_F(TrashTest, EachNameLandsInTheTrashWithItsPathKeptExactly) {
    // 125 letters of two bytes and the five of "a.jpg" make 255 bytes, the longest file name
    // common Linux file systems take.
    const std::string cyrillic255 = [] {
        std::string name;
        for (int i = 0; i < 125; ++i) name += "Ф";
        return name + "a.jpg";
    }();
    // Of the 245 bytes a trashed name may have, ".jpg" takes 4 and leaves 241. That holds 120
    // two-byte letters; the odd byte is given up rather than cutting a letter in half, so the name
    // has 244 bytes.
    const std::string cyrillicShort = [] {
        std::string name;
        for (int i = 0; i < 120; ++i) name += "Ф";
        return name + ".jpg";
    }();
    struct Case {
        const char* what;
        std::string folder, name, trashName;
    };
    // The cases share one trash, so their order matters: the later "Фото 1.jpg" entries get .2 and
    // .3 because the first is already there. The number goes before the extension and counts
    // towards the limit: 239 + 6 bytes for ".2.jpg" is 245, the same total as 241 + 4 for the
    // first long name.
    const std::vector<Case> cases{
        {"plain", "a", "Фото 1.jpg", "Фото 1.jpg"},
        {"Latin-1 bytes", "a", "caf\xE9.jpg", "caf\xE9.jpg"},
        {"CP1251 bytes", "\xCF\xE0\xEF\xEA\xE0", "\xD4\xEE\xF2\xEE.jpg", "\xD4\xEE\xF2\xEE.jpg"},
        {"an escape in the name", "a", "a%20b.jpg", "a%20b.jpg"},
        {"a tab in the name", "a b", "tab\there.jpg", "tab\there.jpg"},
        {"250 bytes, shortened", "a", std::string(246, 'x') + ".jpg",
         std::string(241, 'x') + ".jpg"},
        {"255 bytes of UTF-8, shortened between letters", "a", cyrillic255, cyrillicShort},
        {"245 bytes, the longest kept", "a", std::string(241, 'y') + ".jpg",
         std::string(241, 'y') + ".jpg"},
        {"the same name again", "b", "Фото 1.jpg", "Фото 1.2.jpg"},
        {"and again", "c", "Фото 1.jpg", "Фото 1.3.jpg"},
        {"a long name again", "b", std::string(246, 'x') + ".jpg",
         std::string(239, 'x') + ".2.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories((folder / c.folder));
        const std::string photo = (folder / c.folder + "/" + c.name);
        writeBytes(photo, std::string("jpeg of ") + c.what);
        // A marker that shows whether a successful move writes to the reason.
        std::string reason = "untouched";
        ASSERT_TRUE(moveFileToTrash(photo, &reason)) << reason;
        EXPECT_EQ(reason, "untouched");
        EXPECT_FALSE(exists(photo));
        // The info file's name is the trashed name plus the 10 bytes of ".trashinfo", so 245 + 10
        // just reaches the limit of 255.
        EXPECT_LE(c.trashName.size() + 10, 255u);
        ChildReport report;
        checkTrashed(report, trash(), c.trashName, std::string("jpeg of ") + c.what, photo);
        EXPECT_EQ(report.text(), "");
    }
    EXPECT_EQ(modeOf(trash()), 0700u);
    // As many entries as cases: no move replaced an earlier file or left a stray one.
    EXPECT_EQ(namesIn(trash() + "/files").size(), cases.size());
    EXPECT_EQ(namesIn(trash() + "/info").size(), cases.size());
}

// EF BF BD is the UTF-8 form of the replacement character, which a lossy decoding puts in place of
// the invalid byte FF. Code that passed the name through such a decoding would trash the second
// file instead of the first.
TEST_F(TrashTest, TheBytesOfTheNameAreTheFileTrashedNotALookAlike) {
    const std::string oddName = (folder / "photo\xFF.jpg");
    const std::string lookAlike = (folder / "photo\xEF\xBF\xBD.jpg");
    writeBytes(oddName, "a");
    writeBytes(lookAlike, "b");
    std::string reason;
    EXPECT_TRUE(moveFileToTrash(oddName, &reason)) << reason;
    EXPECT_FALSE(exists(oddName));
    EXPECT_EQ(readBytes(lookAlike), "b");
    EXPECT_EQ(namesIn(trash() + "/files"), std::vector<std::string>{"photo\xFF.jpg"});
}

// A name is taken when files/ holds it, even if info/ has no entry for it. The new file moves on
// to .2, and the orphan keeps its bytes and gets no info file.
TEST_F(TrashTest, AFileLeftInTheTrashWithoutItsInfoKeepsItsName) {
    std::filesystem::create_directories(trash() + "/files");
    writeBytes(trash() + "/files/orphan.jpg", "left");
    const std::string photo = (folder / "orphan.jpg");
    writeBytes(photo, "new");
    std::string reason;
    ASSERT_TRUE(moveFileToTrash(photo, &reason)) << reason;
    EXPECT_EQ(readBytes(trash() + "/files/orphan.jpg"), "left");
    EXPECT_EQ(readBytes(trash() + "/files/orphan.2.jpg"), "new");
    EXPECT_EQ(namesIn(trash() + "/info"), std::vector<std::string>{"orphan.2.jpg.trashinfo"});
}

TEST_F(TrashTest, AMissingFileGivesTheSystemsReason) {
    std::string reason;
    EXPECT_FALSE(moveFileToTrash((folder / "missing.jpg"), &reason));
    EXPECT_EQ(reason, "No such file or directory");
    // A move that fails for want of the file leaves no info folder behind.
    EXPECT_FALSE(exists(trash() + "/info"));
}

// --- Disks of their own: tmpfs file systems mounted in a private mount namespace of a child
// process, so that neither the mounts nor a failure can reach other tests. The child ends itself
// after a while: a trash that keeps trying must fail the test, not hang it.

constexpr unsigned kChildSeconds = 30;

// The mount hides whatever the folder held before, so a test has to create its files after this
// call. The options set the limits of the disk, such as its size or number of inodes.
bool mountDisk(const std::string& folder, const std::string& options) {
    std::filesystem::create_directories(folder);
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Returns the body's own report, or the name of the setup step that failed with the system's
// reason. An unhandled alarm ends the child after kChildSeconds.
std::string onPrivateDisks(const std::function<std::string()>& body) {
    return inChildProcess(false, [&]() -> std::string {
        ::alarm(kChildSeconds);
        if (::unshare(CLONE_NEWNS) != 0) return "unshare: " + systemReason(errno);
        // A new mount namespace keeps the propagation settings of the old one, which are often
        // shared. Without this step the mounts made later could show up outside the child.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return "private mounts: " + systemReason(errno);
        }
        return body();
    });
}

// Empty when this process may mount file systems of its own, else why not.
std::string whyNoMounts() {
    // Worked out at the first call and kept, so the probing child runs once per test process.
    static const std::string why = [] {
        ScratchFolder probe{ScratchFolder::Use::Aside};
        const std::string report =
            onPrivateDisks([&] { return mountDisk((probe / "disk"), "size=64k") ? "" : "mount"; });
        return report;
    }();
    return why;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave the helper and let the test go on.
#define SKIP_WITHOUT_MOUNTS()                                                       \
    if (!whyNoMounts().empty()) {                                                   \
        GTEST_SKIP() << "cannot mount file systems here (" << whyNoMounts() << ")"; \
    }

// Fills the disk of the folder: with data until no block is left, or with empty files until no
// inode is.
void fill(const std::string& folder, bool inodes) {
    // Stops at the first file that cannot be created; the cap bounds the loop on a disk without a
    // small inode limit.
    if (inodes) {
        for (int i = 0; i < 100000; ++i) {
            const std::string name = folder + "/filler" + std::to_string(i);
            const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (file < 0) return;
            ::close(file);
        }
        return;
    }
    const int file = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(4096, 'f');
    // A short write still counts as progress, and the next one then fails. A 64k disk holds 16 of
    // these blocks, so the cap of 100000, about 400 MB, matters only on a larger disk.
    for (int i = 0; i < 100000 && ::write(file, block.data(), block.size()) > 0; ++i) {
    }
    ::close(file);
}

TEST_F(TrashTest, AFullDiskEndsTheMoveWithTheReasonAndNoHalfInfoFile) {
    SKIP_WITHOUT_MOUNTS();
    struct Case {
        const char* what;
        const char* options;
        bool inodes;
    };
    for (const Case& c :
         {Case{"no block left", "size=64k", false}, Case{"no inode left", "nr_inodes=64", true}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(onPrivateDisks([&]() -> std::string {
                      // Mounted over the data folder, so the photo and the home trash share the
                      // small disk.
                      if (!mountDisk(data(), c.options)) return "mount failed";
                      const std::string photo = data() + "/photo.jpg";
                      writeBytes(photo, "jpeg");
                      // Both folders are made before the disk is filled, so that the move fails at
                      // the info file and not at making folders.
                      std::filesystem::create_directories(trash() + "/files");
                      std::filesystem::create_directories(trash() + "/info");
                      fill(data(), c.inodes);
                      ChildReport report;
                      std::string reason;
                      report.expect(!moveFileToTrash(photo, &reason), "the move succeeded");
                      report.expectEqual(reason, std::string("No space left on device"), "reason");
                      report.expectEqual(readBytes(photo), std::string("jpeg"), "the photo");
                      // With no block left an empty info file can still be created although its
                      // text does not fit, so the move has to remove it again. With no inode left
                      // the creation itself fails.
                      report.expect(namesIn(trash() + "/info").empty(), "an info file stays");
                      report.expect(namesIn(trash() + "/files").empty(), "a file is in the trash");
                      return report.text();
                  }),
                  "");
    }
}

TEST_F(TrashTest, AReadOnlyDiskSaysItIsReadOnly) {
    SKIP_WITHOUT_MOUNTS();
    const std::string uid = std::to_string(::geteuid());
    struct Case {
        const char* what;
        std::string disk;               // mounted, then made read-only
        std::vector<std::string> made;  // folders made before
    };
    // The first case has no trash folders and cannot make them; the other two have them but cannot
    // write into them. The reason expected is the same for the three.
    const std::vector<Case> cases{
        {"another disk without a trash", (folder / "disk"), {}},
        {"another disk with its trash",
         (folder / "disk"),
         {".Trash-" + uid + "/files", ".Trash-" + uid + "/info"}},
        {"the home trash's disk", data(), {"Trash/files", "Trash/info"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(onPrivateDisks([&]() -> std::string {
                      if (!mountDisk(c.disk, "size=1m")) return "mount failed";
                      for (const std::string& made : c.made) {
                          std::filesystem::create_directories(c.disk + "/" + made);
                      }
                      const std::string photo = c.disk + "/photo.jpg";
                      writeBytes(photo, "jpeg");
                      // The folders and the photo need a writable disk, so it turns read-only only
                      // after they are made.
                      if (::mount("tmpfs", c.disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                                  nullptr) != 0) {
                          return "remount failed: " + systemReason(errno);
                      }
                      ChildReport report;
                      std::string reason;
                      report.expect(!moveFileToTrash(photo, &reason), "the move succeeded");
                      report.expectEqual(reason, std::string(kReadOnlyDiskReason), "reason");
                      report.expect(exists(photo), "the photo is gone");
                      return report.text();
                  }),
                  "");
    }
}

TEST_F(TrashTest, AFileOnAnotherDiskGoesToThatDisksTrash) {
    SKIP_WITHOUT_MOUNTS();
    const std::string uid = std::to_string(::geteuid());
    const std::string disk = (folder / "disk");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string trash;  // relative to the disk; empty: no trash
    };
    // The user's folder in .Trash is expected when .Trash is a real folder with the sticky bit and
    // that folder is not a link. Otherwise the choice falls to .Trash- plus the user id, and when
    // that one is unusable too, the move must fail. Where the mode matters a chmod follows mkdir,
    // because the umask takes bits away from the mode given to mkdir.
    const std::vector<Case> cases{
        {"no shared trash: the user's own is made", [] {}, ".Trash-" + uid},
        {"a shared trash with the sticky bit",
         [&] {
             ::mkdir((disk + "/.Trash").c_str(), 0777);
             ::chmod((disk + "/.Trash").c_str(), 01777);
         },
         ".Trash/" + uid},
        {"a shared trash without the sticky bit",
         [&] {
             ::mkdir((disk + "/.Trash").c_str(), 0777);
             ::chmod((disk + "/.Trash").c_str(), 0777);
         },
         ".Trash-" + uid},
        {"a shared trash that is a link",
         [&] {
             ::mkdir((disk + "/elsewhere").c_str(), 0777);
             ::chmod((disk + "/elsewhere").c_str(), 01777);
             ::symlink("elsewhere", (disk + "/.Trash").c_str());
         },
         ".Trash-" + uid},
        {"the user's folder in the shared trash is a link",
         [&] {
             ::mkdir((disk + "/.Trash").c_str(), 0777);
             ::chmod((disk + "/.Trash").c_str(), 01777);
             ::mkdir((disk + "/elsewhere").c_str(), 0777);
             ::symlink("../elsewhere", (disk + "/.Trash/" + uid).c_str());
         },
         ".Trash-" + uid},
        {"the user's own trash belongs to another user",
         [&] {
             ::mkdir((disk + "/.Trash-" + uid).c_str(), 0700);
             // Giving a folder away needs privileges. If it fails, the folder still belongs to the
             // user and would be a usable trash, so the child aborts instead of testing the wrong
             // situation.
             if (::chown((disk + "/.Trash-" + uid).c_str(), ::geteuid() + 1, ::getegid()) != 0) {
                 std::abort();
             }
         },
         ""},
        {"a link for the shared trash and a file for the user's own",
         [&] {
             ::mkdir((disk + "/elsewhere").c_str(), 0777);
             ::chmod((disk + "/elsewhere").c_str(), 01777);
             ::symlink("elsewhere", (disk + "/.Trash").c_str());
             // A plain file holds the name, so no folder can be made under it.
             writeBytes(disk + "/.Trash-" + uid, "");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            onPrivateDisks([&]() -> std::string {
                if (!mountDisk(disk, "size=1m")) return "mount failed";
                // Runs after the mount, which would otherwise hide what it prepares.
                c.prepare();
                std::filesystem::create_directories(disk + "/Фото/2024");
                const std::string photo = disk + "/Фото/2024/caf\xE9 1.jpg";
                writeBytes(photo, "jpeg");
                ChildReport report;
                std::string reason;
                const bool moved = moveFileToTrash(photo, &reason);
                // Present in the cases with a link, where it is the link's target; a file in it
                // means that the trash was reached through the link.
                if (exists(disk + "/elsewhere")) {
                    report.expect(namesIn(disk + "/elsewhere").empty(), "a link was followed");
                }
                if (c.trash.empty()) {
                    report.expect(!moved, "the move succeeded");
                    report.expectEqual(reason, std::string(kNoTrashOnDiskReason), "reason");
                    report.expect(exists(photo), "the photo is gone");
                    return report.text();
                }
                report.expect(moved, "not moved: " + reason);
                report.expect(!exists(photo), "the photo is still there");
                // Relative to the disk's top folder.
                checkTrashed(report, disk + "/" + c.trash, "caf\xE9 1.jpg", "jpeg",
                             "Фото/2024/caf\xE9 1.jpg");
                report.expectEqual(modeOf(disk + "/" + c.trash), mode_t{0700}, "the trash's mode");
                // The photo must stay on its disk and not be carried over to the home trash.
                report.expect(!exists(trash()), "the home trash was made");
                return report.text();
            }),
            "");
    }
}

}  // namespace
}  // namespace vantoro
