#include "catalogue/scan_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "catalogue/photo_file.h"
#include "platform/file_io.h"
#include "state/listed_in_file.h"
#include "state/photo_list.h"

namespace vantoro {

namespace {

struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

// Closes the directory stream (and with it its descriptor) however the walk of a folder ends.
class DirStream {
  public:
    explicit DirStream(DIR* dir) : dir_(dir) {}
    ~DirStream() {
        if (dir_ != nullptr) closedir(dir_);
    }
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;
    DIR* get() const { return dir_; }

  private:
    DIR* dir_;
};

class Walk {
  public:
    Walk(ListSide box, CatalogueWindow& window, FormState& state)
        : box_(box), window_(window), state_(state) {}

    // Takes ownership of fd. Folders are opened relative to their parent's descriptor, so the walk
    // knows no path length limit and the kernel does not resolve the whole path again per folder.
    void scan(int fd, const std::string& folder) {
        struct stat info;
        if (fstat(fd, &info) != 0) {
            close(fd);
            return;
        }
        FolderId id{info.st_dev, info.st_ino};
        // A folder already on the current path can only be met again through a link (or a bind
        // mount) leading back up: walking it would never end.
        if (std::find(path_.begin(), path_.end(), id) != path_.end()) {
            close(fd);
            return;
        }
        DirStream dir(fdopendir(fd));
        if (dir.get() == nullptr) {
            close(fd);
            return;
        }
        path_.push_back(id);
        const int dirFd = dirfd(dir.get());
        while (!stopped_) {
            errno = 0;
            const dirent* entry = readdir(dir.get());
            if (entry == nullptr) break;  // the end, or a failure: either ends this folder
            if (window_.closeRequested()) {
                stopped_ = true;
                break;
            }
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            std::string_view nameView(name);
            if (!fitsInListFile(nameView)) continue;
            const bool folderEntry = isFolderEntry(dirFd, name, entry->d_type);
            if (!folderEntry && !isPhotoFileName(nameView)) continue;
            std::string path = joinPath(folder, nameView);
            if (!withinPathLimit(path)) continue;
            if (folderEntry) {
                int childFd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (childFd >= 0) scan(childFd, path);
                continue;
            }
            takePhotoFile(std::move(path));
        }
        path_.pop_back();
    }

  private:
    static std::string joinPath(const std::string& folder, std::string_view name) {
        std::string path;
        path.reserve(folder.size() + 1 + name.size());
        path += folder;
        path += '/';
        path += name;
        return path;
    }

    void takePhotoFile(std::string path) {
        const bool listed =
            IsListedInFile(ListSide::Unviewed, path) || IsListedInFile(ListSide::Viewed, path);
        if (!listed) {
            std::string entry = std::to_string(state_.ScanCounter + 1);
            entry += '\t';
            entry += path;
            window_.appendToBox(box_, std::move(entry));
            state_.UnviewedList.add(std::move(path));
        }
        state_.ScanCounter += 1;
        window_.setCounterText(Counter::Unviewed, std::to_string(state_.ScanCounter));
        window_.pumpEvents();
    }

    ListSide box_;
    CatalogueWindow& window_;
    FormState& state_;
    std::vector<FolderId> path_;
    bool stopped_ = false;
};

}  // namespace

void ScanFolder(const std::string& folder, ListSide box, CatalogueWindow& window,
                FormState& state) {
    if (!fitsInListFile(folder) || !withinPathLimit(folder)) return;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    Walk walk(box, window, state);
    walk.scan(fd, folder);
}

}  // namespace vantoro
