#pragma once
// A lock that lets one process own a folder: an exclusive lock on a file in it. The system drops
// the lock when its holder ends, however it ends, so a lock file left behind by a killed process
// blocks nobody; only a living holder does.

#include <string>

namespace vantoro {

class FolderLock {
  public:
    // Tries once, without waiting, to lock the file of that name in the folder, making the file
    // when it is missing.
    FolderLock(const std::string& folder, const std::string& fileName);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Another living process holds the lock.
    bool heldElsewhere() const { return heldElsewhere_; }
    // This process holds the lock until the object goes.
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace vantoro
