// Texts the system writes into a buffer without saying beforehand how long they are: a working
// folder deeper than any first guess of its length, a link to a long target.

#include "platform/core/system_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/core/errors.h"
#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

using testing::ScratchFolder;
using testing::writeBytes;

TEST(SystemText, AWorkingFolderDeeperThanAPathMaxComesWholeAndNamesFullPaths) {
    ScratchFolder folder;
    std::string expected = std::filesystem::canonical(folder.path()).string();
    const std::string name(200, 'd');
    constexpr int kDepth = 25;  // some 5,000 bytes: beyond PATH_MAX
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(name.c_str()), 0);
        expected += "/" + name;
    }
    EXPECT_EQ(workingFolder(), expected);
    EXPECT_EQ(fullPathOf("photo.jpg"), expected + "/photo.jpg");
    // Removed step by step: no path of the tree may be named whole.
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(::chdir(".."), 0);
        ASSERT_EQ(::rmdir(name.c_str()), 0);
    }
}

TEST(SystemText, ALinkGivesItsTargetAsWrittenOrNothingWithTheReason) {
    ScratchFolder folder;
    const std::string longTarget = std::string(3000, 't') + "/photo.jpg";
    ASSERT_EQ(::symlink(longTarget.c_str(), "long"), 0);
    EXPECT_EQ(linkTarget("long"), longTarget);
    ASSERT_EQ(::symlink("../a b/фото.jpg", "short"), 0);
    EXPECT_EQ(linkTarget("short"), "../a b/фото.jpg");

    writeBytes("plain.txt", "x");
    errno = 0;
    EXPECT_EQ(linkTarget("plain.txt"), std::nullopt);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(linkTarget("missing"), std::nullopt);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace vantoro
