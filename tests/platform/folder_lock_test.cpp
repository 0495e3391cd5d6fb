// The lock that lets one process own a folder: held by one holder at a time, dropped when the
// holder goes, however it goes; a lock file left behind blocks nobody.

#include "platform/core/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "tests/scratch_folder.h"

namespace vantoro {
namespace {

using testing::ScratchFolder;
using testing::writeBytes;

// The tests share one lock file name, so only the folder tells their locks apart.
constexpr char kLockName[] = ".lock";

// The first lock sits in a unique_ptr so that the test can end it halfway through: the second
// attempt fails while it lives, the third succeeds after reset().
TEST(FolderLock, OneHolderAtATimeUntilItLetsGo) {
    ScratchFolder folder{ScratchFolder::Use::Aside};
    auto first = std::make_unique<FolderLock>(folder.path(), kLockName);
    EXPECT_TRUE(first->held());
    EXPECT_FALSE(first->heldElsewhere());
    {
        // This attempt comes from the same process, so two FolderLock objects must shut each other
        // out even without a second process.
        const FolderLock second(folder.path(), kLockName);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.heldElsewhere());
    }
    first.reset();
    const FolderLock third(folder.path(), kLockName);
    EXPECT_TRUE(third.held());
}

TEST(FolderLock, ALockFileLeftBehindBlocksNobody) {
    ScratchFolder folder{ScratchFolder::Use::Aside};
    writeBytes((folder / kLockName), "left by a copy that died");
    const FolderLock lock(folder.path(), kLockName);
    EXPECT_TRUE(lock.held());
}

TEST(FolderLock, EachFolderHasALockOfItsOwn) {
    ScratchFolder one{ScratchFolder::Use::Aside}, other{ScratchFolder::Use::Aside};
    const FolderLock first(one.path(), kLockName);
    const FolderLock second(other.path(), kLockName);
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(second.held());
}

TEST(FolderLock, AFolderWhereNoLockCanBeMadeIsOwnedByNobody) {
    ScratchFolder folder{ScratchFolder::Use::Aside};
    // With both answers false, a caller can tell a lock that could not be made from one that
    // somebody else holds.
    const FolderLock lock((folder / "missing"), kLockName);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.heldElsewhere());
}

TEST(FolderLock, AKilledHolderLetsGo) {
    ScratchFolder folder{ScratchFolder::Use::Aside};
    // The child reports over this pipe once it has tried the lock, so the parent needs no timed
    // wait.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const FolderLock lock(folder.path(), kLockName);
        const char held = lock.held() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        pause();  // until killed
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes read return 0 instead of
    // blocking forever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, 'y');
    EXPECT_TRUE(FolderLock(folder.path(), kLockName).heldElsewhere());

    kill(holder, SIGKILL);
    // The wait matters: kill returns before the child is gone, and the lock could still be held at
    // the next line. SIGKILL runs no destructor, so the release must come from the process ending.
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(FolderLock(folder.path(), kLockName).held());
}

}  // namespace
}  // namespace vantoro
