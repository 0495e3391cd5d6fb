// IsListedInFile answers from what was last saved to the list file, and notices every change of
// that file, whoever made it.

#include "state/listed_in_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/core/errors.h"
#include "state/photo_list.h"
#include "tests/platform/file_checks.h"

namespace vantoro {
namespace {

using testing::ScratchFolder;
using testing::writeBytes;
using testing::scratch::ChildReport;
using testing::scratch::inChildProcess;
using testing::scratch::messageOf;

TEST(IsListedInFile, OneSelectsTheUnviewedFileAnyOtherValueTheViewedFile) {
    ScratchFolder folder;
    writeBytes(kUnviewedListFile, "/u/Unseen.jpg\r\n");
    writeBytes(kViewedListFile, "/v/Seen.jpg\r\n");
    EXPECT_TRUE(IsListedInFile(1, "/U/UNSEEN.JPG"));
    EXPECT_FALSE(IsListedInFile(1, "/v/Seen.jpg"));
    for (int which : {2, 0, -1, 7}) {
        EXPECT_TRUE(IsListedInFile(which, "/V/seen.JPG")) << which;
        EXPECT_FALSE(IsListedInFile(which, "/u/Unseen.jpg")) << which;
    }
    // Our own code names the file by its side.
    EXPECT_TRUE(IsListedInFile(ListSide::Unviewed, "/u/unseen.jpg"));
    EXPECT_FALSE(IsListedInFile(ListSide::Unviewed, "/v/seen.jpg"));
    EXPECT_TRUE(IsListedInFile(ListSide::Viewed, "/V/SEEN.jpg"));
    EXPECT_FALSE(IsListedInFile(ListSide::Viewed, "/u/unseen.jpg"));
}

TEST(IsListedInFile, FoldsCaseAndKeepsOtherBytesExact) {
    ScratchFolder folder;
    writeBytes(kUnviewedListFile, "D:\\Фото\\A.JPG\r\n\r\n/x/\xdf.jpg\r\n /spaced.jpg\r\n");
    struct Case {
        std::string path;
        bool listed;
    } cases[] = {
        {"d:\\фото\\a.jpg", true}, {"", true},
        {"/x/\xdf.jpg", true},     {"/x/\xff.jpg", false},
        {" /spaced.jpg", true},    {"/spaced.jpg", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsListedInFile(1, c.path), c.listed) << c.path;
}

TEST(IsListedInFile, SeesOurSavesButNeverAnUnsavedChange) {
    ScratchFolder folder;
    PhotoList list;
    list.add("/a.jpg");
    list.saveToFile(kUnviewedListFile);
    EXPECT_TRUE(IsListedInFile(1, "/a.jpg"));

    list.add("/b.jpg");
    EXPECT_FALSE(IsListedInFile(1, "/b.jpg"));
    list.saveToFile(kUnviewedListFile);
    EXPECT_TRUE(IsListedInFile(1, "/b.jpg"));

    list.remove(0);
    EXPECT_TRUE(IsListedInFile(1, "/a.jpg"));
    list.saveToFile(kUnviewedListFile);
    EXPECT_FALSE(IsListedInFile(1, "/a.jpg"));

    list.clear();
    list.saveToFile(kUnviewedListFile);
    EXPECT_FALSE(IsListedInFile(1, "/b.jpg"));
    // A save under another name of the same file is seen too.
    PhotoList other;
    other.add("/c.jpg");
    other.saveToFile(folder / kUnviewedListFile);
    EXPECT_TRUE(IsListedInFile(1, "/c.jpg"));
}

// Each way another program can change the file, one property of the file at a time: its size,
// its modification time alone (same size), and a replacement with the same size and time.
TEST(IsListedInFile, SeesChangesMadeByOthers) {
    ScratchFolder folder;
    writeBytes(kViewedListFile, "/a.jpg\r\n");
    ASSERT_TRUE(IsListedInFile(2, "/a.jpg"));

    writeBytes(kViewedListFile, "/a.jpg\r\n/bb.jpg\r\n");
    EXPECT_TRUE(IsListedInFile(2, "/bb.jpg"));

    struct stat before {};
    ::stat(kViewedListFile, &before);
    writeBytes(kViewedListFile, "/a.jpg\r\n/cc.jpg\r\n");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ::utimensat(AT_FDCWD, kViewedListFile, times, 0);
    EXPECT_TRUE(IsListedInFile(2, "/cc.jpg"));
    EXPECT_FALSE(IsListedInFile(2, "/bb.jpg"));

    ::stat(kViewedListFile, &before);
    writeBytes("replacement.txt", "/a.jpg\r\n/dd.jpg\r\n");
    times[0] = before.st_atim;
    times[1] = before.st_mtim;
    ::utimensat(AT_FDCWD, "replacement.txt", times, 0);
    ASSERT_EQ(std::rename("replacement.txt", kViewedListFile), 0);
    EXPECT_TRUE(IsListedInFile(2, "/dd.jpg"));
    EXPECT_FALSE(IsListedInFile(2, "/cc.jpg"));
}

TEST(IsListedInFile, FollowsTheWorkingFolder) {
    ScratchFolder first;
    writeBytes(kUnviewedListFile, "/first.jpg\r\n");
    ASSERT_TRUE(IsListedInFile(1, "/first.jpg"));
    ScratchFolder second;
    writeBytes(kUnviewedListFile, "/second.jpg\r\n");
    EXPECT_FALSE(IsListedInFile(1, "/first.jpg"));
    EXPECT_TRUE(IsListedInFile(1, "/second.jpg"));
}

TEST(IsListedInFile, FileThatCannotBeOpenedIsTheOpenError) {
    ScratchFolder folder;
    const std::string missing =
        "Cannot open file \"" + (folder / kViewedListFile) + "\". No such file or directory";
    EXPECT_EQ(messageOf<EFOpenError>([] { IsListedInFile(2, "/a.jpg"); }), missing);

    // Known before, removed since: the error again, not the remembered answer.
    writeBytes(kViewedListFile, "/a.jpg\r\n");
    ASSERT_TRUE(IsListedInFile(2, "/a.jpg"));
    ::unlink(kViewedListFile);
    EXPECT_EQ(messageOf<EFOpenError>([] { IsListedInFile(2, "/a.jpg"); }), missing);

    ::mkdir(kViewedListFile, 0755);
    EXPECT_EQ(messageOf<EFOpenError>([] { IsListedInFile(2, "/a.jpg"); }),
              "Cannot open file \"" + (folder / kViewedListFile) + "\". Is a directory");
}

// A save that fails leaves the file as it was, and so the answers.
TEST(IsListedInFile, FailedSaveChangesNoAnswer) {
    ScratchFolder folder;
    writeBytes(kUnviewedListFile, "/a.jpg\r\n");
    std::string report = inChildProcess(false, [] {
        ChildReport check;
        check.expect(IsListedInFile(1, "/a.jpg"), "answer before");
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            4096, RLIM_INFINITY
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        PhotoList list;
        const std::string longPath = "/" + std::string(5000, 'b') + ".jpg";
        list.add(longPath);
        check.expectEqual(messageOf<EWriteError>([&] { list.saveToFile(kUnviewedListFile); }),
                          std::string("Stream write error"), "message");
        check.expect(IsListedInFile(1, "/a.jpg"), "old entry still listed");
        check.expect(!IsListedInFile(1, longPath), "unsaved entry not listed");
        return check.text();
    });
    EXPECT_EQ(report, "");
}

// An unchanged file, and a file we saved ourselves, are answered without reading it again: made
// unreadable in between (a mode change leaves size and time alone), they still answer.
TEST(IsListedInFile, UnchangedAndOwnSavedFilesAreNotReadAgain) {
    ScratchFolder folder;
    std::string report = inChildProcess(true, [] {
        ChildReport check;
        writeBytes(kUnviewedListFile, "/a.jpg\r\n");
        check.expect(IsListedInFile(1, "/a.jpg"), "first answer");
        ::chmod(kUnviewedListFile, 0200);
        check.expect(IsListedInFile(1, "/A.JPG"), "unchanged file answered");

        ::chmod(kUnviewedListFile, 0600);
        PhotoList list;
        list.add("/b.jpg");
        list.saveToFile(kUnviewedListFile);
        ::chmod(kUnviewedListFile, 0200);
        check.expect(IsListedInFile(1, "/b.jpg"), "own save answered");
        check.expect(!IsListedInFile(1, "/a.jpg"), "own save replaced the old entries");
        return check.text();
    });
    EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace vantoro
