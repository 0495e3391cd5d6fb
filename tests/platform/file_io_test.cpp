// Whole-file reading and the safe save every list and settings write goes through.

#include "platform/core/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/errors.h"
#include "tests/platform/file_checks.h"

namespace vantoro {
namespace {

using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;
using testing::scratch::ChildReport;
using testing::scratch::inChildProcess;
using testing::scratch::messageOf;
using testing::scratch::modeOf;
using testing::scratch::namesIn;

TEST(ReadWholeFile, GivesEveryByteIncludingZeroAndNonUtf8) {
    ScratchFolder folder;
    // The length is given because the text contains a zero byte, at which the plain constructor
    // would stop.
    const std::string bytes("a\0b\xff\xfe\r\n\n\r", 9);
    writeBytes("f.txt", bytes);
    EXPECT_EQ(readWholeFile("f.txt"), bytes);
    // An empty file is a valid result, not an error.
    writeBytes("empty.txt", "");
    EXPECT_EQ(readWholeFile("empty.txt"), "");
}

TEST(ReadWholeFile, FailuresNameTheFullPathAndTheReason) {
    ScratchFolder folder;
    ::mkdir("sub", 0755);
    // The name is given relative to the current folder, but the message must spell out the full
    // path.
    EXPECT_EQ(messageOf<EFOpenError>([] { readWholeFile("missing.txt"); }),
              "Cannot open file \"" + (folder / "missing.txt") + "\". No such file or directory");
    // On Linux a folder can be opened for reading and only the read fails, yet the caller must see
    // the same kind of error as for a missing file.
    EXPECT_EQ(messageOf<EFOpenError>([] { readWholeFile("sub"); }),
              "Cannot open file \"" + (folder / "sub") + "\". Is a directory");
}

TEST(SaveFileSafely, CreatesAndReplacesLeavingNoTemporaryFiles) {
    ScratchFolder folder;
    saveFileSafely("list.txt", "first\r\n");
    EXPECT_EQ(readBytes("list.txt"), "first\r\n");
    // Empty text must really replace the old content; it is not taken as nothing to save.
    saveFileSafely("list.txt", "");
    EXPECT_EQ(readBytes("list.txt"), "");
    saveFileSafely(folder / "list.txt", "third\r\n");
    EXPECT_EQ(readBytes("list.txt"), "third\r\n");
    // The folder is listed after three saves, so a temporary file left by one of them would show
    // up here.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"list.txt"});
}

TEST(SaveFileSafely, NewFileTakesTheUsualModeAndReplacementKeepsTheOldMode) {
    ScratchFolder folder;
    // A fixed mask makes the result predictable: 0666 without the bits of 022 is 0644. The mask
    // belongs to the whole process, so it is put back straight after the save.
    mode_t previousMask = ::umask(022);
    saveFileSafely("new.txt", "x");
    ::umask(previousMask);
    EXPECT_EQ(modeOf("new.txt"), 0644u);

    // 0600 must not be widened to the usual mode, and 0666 must not be narrowed by the process's
    // mask, which with 022 would give 0644.
    for (mode_t mode : {0600u, 0640u, 0666u, 0755u}) {
        ::chmod("new.txt", mode);
        saveFileSafely("new.txt", "y");
        EXPECT_EQ(modeOf("new.txt"), mode);
    }
}

TEST(SaveFileSafely, SymbolicLinkIsSavedThroughAndStays) {
    ScratchFolder folder;
    ::mkdir("real", 0755);
    writeBytes("real/list.txt", "old\r\n");
    ASSERT_EQ(::symlink("real/list.txt", "link.txt"), 0);
    ASSERT_EQ(::symlink("link.txt", "chain.txt"), 0);
    // Points to a file that does not exist yet: the save creates that file.
    ASSERT_EQ(::symlink("real/later.txt", "dangling.txt"), 0);

    // A rename onto the link's own name would replace the link by a plain file. The save therefore
    // has to follow chain.txt to link.txt and on to real/list.txt.
    saveFileSafely("chain.txt", "new\r\n");
    saveFileSafely("dangling.txt", "later\r\n");

    struct stat info {};
    for (const char* link : {"link.txt", "chain.txt", "dangling.txt"}) {
        // lstat looks at the link itself, where stat would follow it and report the file behind
        // it.
        ASSERT_EQ(::lstat(link, &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
    }
    EXPECT_EQ(readBytes("real/list.txt"), "new\r\n");
    EXPECT_EQ(readBytes("real/later.txt"), "later\r\n");
    // Also shows that no temporary file stayed in the folder the links lead to.
    EXPECT_EQ(namesIn(folder / "real"), (std::vector<std::string>{"later.txt", "list.txt"}));
}

TEST(SaveFileSafely, MissingFolderIsACreateError) {
    ScratchFolder folder;
    EXPECT_EQ(
        messageOf<EFCreateError>([] { saveFileSafely("nowhere/list.txt", "x"); }),
        "Cannot create file \"" + (folder / "nowhere/list.txt") + "\". No such file or directory");
}

// A read-only file is refused before anything happens, although its folder would allow the
// replacement by rename.
TEST(SaveFileSafely, ReadOnlyTargetIsRefusedAndLeftWhole) {
    ScratchFolder folder;
    // Checks in the child go into a ChildReport, because a failed EXPECT there would be lost with
    // the child; only the returned text reaches this process.
    std::string report = inChildProcess(true, [&folder] {
        ChildReport check;
        // Written by the child after it has given up root, so the file belongs to the user who
        // saves and only its mode stands in the way.
        testing::writeBytes("list.txt", "kept\r\n");
        ::chmod("list.txt", 0444);
        check.expectEqual(messageOf<EFCreateError>([] { saveFileSafely("list.txt", "lost\r\n"); }),
                          "Cannot create file \"" + (folder / "list.txt") + "\". Permission denied",
                          "message");
        check.expectEqual(readBytes("list.txt"), std::string("kept\r\n"), "content");
        check.expectEqual(modeOf("list.txt"), mode_t{0444}, "mode");
        check.expectEqual(namesIn(folder.path()), std::vector<std::string>{"list.txt"},
                          "folder content");
        return check.text();
    });
    EXPECT_EQ(report, "");
}

// Where the folder allows no temporary file but the file may be written, the file is written in
// place; a file that does not exist there yet cannot be created.
TEST(SaveFileSafely, LockedFolderWritesAWritableFileInPlace) {
    ScratchFolder folder;
    std::string report = inChildProcess(true, [&folder] {
        ChildReport check;
        ::mkdir("locked", 0755);
        // Longer than the text that replaces it, so an in-place write that did not cut the file
        // would leave the old tail behind "new".
        testing::writeBytes("locked/list.txt", "a much longer old content\r\n");
        ::chmod("locked", 0555);
        saveFileSafely("locked/list.txt", "new\r\n");
        check.expectEqual(readBytes("locked/list.txt"), std::string("new\r\n"), "content");
        check.expectEqual(
            messageOf<EFCreateError>([] { saveFileSafely("locked/other.txt", "x"); }),
            "Cannot create file \"" + (folder / "locked/other.txt") + "\". Permission denied",
            "message for a new file");
        check.expectEqual(namesIn(folder / "locked"), std::vector<std::string>{"list.txt"},
                          "folder content");
        return check.text();
    });
    EXPECT_EQ(report, "");
}

// No room for the new text (simulated by a file-size limit below its length): the documented
// write error, and the old file whole.
TEST(SaveFileSafely, NoRoomLeavesTheOldFileWhole) {
    ScratchFolder folder;
    // The sizes matter: the old 3000 bytes fit under the limit of 4096, the new 10000 do not.
    const std::string old(3000, 'o');
    writeBytes("list.txt", old);
    std::string report = inChildProcess(false, [&folder, &old] {
        ChildReport check;
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child. The limit is set in the child, so it does not touch the other tests.
        struct rlimit limit {
            4096, RLIM_INFINITY
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        check.expectEqual(
            messageOf<EWriteError>([] { saveFileSafely("list.txt", std::string(10000, 'n')); }),
            std::string("Stream write error"), "message");
        check.expectEqual(readBytes("list.txt"), old, "old content");
        check.expectEqual(namesIn(folder.path()), std::vector<std::string>{"list.txt"},
                          "folder content");
        return check.text();
    });
    EXPECT_EQ(report, "");
}

TEST(LeftoverTemporaries, OnlyTheNamesASaveGivesAreTemporaryNames) {
    const std::string list = "Not_Viewed_Photos.txt";
    // Longer than the 255 bytes that common file systems allow for a name. Cut to 200 characters,
    // the temporary name takes 1 + 200 + 1 + 8 = 210.
    const std::string longName(300, 'n');
    // A temporary name is a dot, the file's name (cut if long), another dot and exactly eight
    // ASCII letters or digits. The rows that expect false each break one part of this.
    const struct {
        const char* why;
        std::string name, fileName;
        bool temporary;
    } cases[] = {
        {"a save's name", ".Not_Viewed_Photos.txt.Ab3dEf9h", list, true},
        {"digits alone", ".Not_Viewed_Photos.txt.01234567", list, true},
        {"a long name's stem is cut", "." + longName.substr(0, 200) + ".zzzzzzzz", longName, true},
        {"the long name uncut", "." + longName + ".zzzzzzzz", longName, false},
        {"the file itself", list, list, false},
        {"not hidden", "Not_Viewed_Photos.txt.Ab3dEf9h", list, false},
        {"a suffix too short", ".Not_Viewed_Photos.txt.Ab3dEf9", list, false},
        {"a suffix too long", ".Not_Viewed_Photos.txt.Ab3dEf9hX", list, false},
        {"not a letter or digit", ".Not_Viewed_Photos.txt.Ab3-Ef9h", list, false},
        {"a user's copy", ".Not_Viewed_Photos.txt.bak", list, false},
        {"another file's", ".Viewed_Photos.txt.Ab3dEf9h", list, false},
        {"letter case differs", ".not_viewed_photos.txt.Ab3dEf9h", list, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTemporaryNameOf(c.name, c.fileName), c.temporary) << c.why;
}

// A save killed before its rename (here by the file-size limit's signal) leaves its temporary file;
// the clean-up takes exactly that and leaves everything else of the folder.
TEST(LeftoverTemporaries, WhatAKilledSaveLeftIsRemovedAndNothingElse) {
    ScratchFolder folder;
    writeBytes("list.txt", "old\r\n");
    const std::string report = inChildProcess(false, [] {
        // SIGXFSZ keeps its default action here, unlike in the test with no room, so the write
        // that crosses 4096 bytes ends the child in the middle of the save.
        struct rlimit limit {
            4096, RLIM_INFINITY
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        saveFileSafely("list.txt", std::string(10000, 'n'));
        return std::string("the save was not killed");
    });
    // Tests for the beginning of the report: rfind from position 0 can match only there. Any other
    // report means that the child was not killed by a signal.
    ASSERT_EQ(report.rfind("child process died", 0), 0u) << report;
    std::vector<std::string> names = namesIn(folder.path());
    // Must stop the test on a mismatch, since the next line reads both entries.
    ASSERT_EQ(names.size(), 2u) << "no temporary file left behind";
    const std::string leftover = names[0] == "list.txt" ? names[1] : names[0];
    EXPECT_TRUE(isTemporaryNameOf(leftover, "list.txt")) << leftover;

    // What is not a killed save's: other names, another file's, a folder and a link by the name.
    writeBytes(".list.txt.bak", "mine");
    writeBytes(".other.txt.Ab3dEf9h", "another file's");
    ::mkdir(".list.txt.Folder01", 0755);
    // This link and the folder above have suffixes of eight letters and digits, so their names
    // alone would pass as temporary. They stay because they are not regular files.
    ASSERT_EQ(::symlink("list.txt", ".list.txt.Link0001"), 0);
    removeLeftoverTemporaries(folder.path(), {"list.txt"});
    // In byte order, as namesIn sorts: capitals come before small letters. The leftover is gone,
    // and .other.txt stays because only list.txt was named in the call.
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{".list.txt.Folder01", ".list.txt.Link0001", ".list.txt.bak",
                                        ".other.txt.Ab3dEf9h", "list.txt"}));
    EXPECT_EQ(readBytes("list.txt"), "old\r\n");
}

}  // namespace
}  // namespace vantoro
