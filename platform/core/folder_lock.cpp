#include "platform/core/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace vantoro {

FolderLock::FolderLock(const std::string& folder, const std::string& fileName) {
    const std::string path = folder + "/" + fileName;
    // Close-on-exec: a program the holder starts must not keep the folder locked after it ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A folder where the file cannot be made (read-only, say) cannot be owned; nobody else can
    // own it either, so the caller goes on without the lock.
    if (fd < 0) return;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        fd_ = fd;
        return;
    }
    heldElsewhere_ = errno == EWOULDBLOCK;
    ::close(fd);
}

FolderLock::~FolderLock() {
    // Closing the file drops the lock; the file stays, since another start may be opening it now.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace vantoro
