#include "catalogue/scan_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "catalogue/photo_file.h"
#include "state/listed_in_file.h"
#include "state/photo_list.h"

namespace vantoro {

namespace {

struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

struct FolderIdHash {
    size_t operator()(const FolderId& id) const noexcept {
        return std::hash<std::uint64_t>{}(std::uint64_t(id.inode) * 0x9E3779B97F4A7C15ull ^
                                          std::uint64_t(id.device));
    }
};

using FolderIds = std::unordered_set<FolderId, FolderIdHash>;

FolderId idOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

// Entries between two pumps when nothing else makes one due: a few hundred names cost the walk
// less than a pump's look at the window system, and far less than anyone notices.
constexpr int kEntriesPerPump = 256;

// Whether a path names "." or ".." among its parts: its leading parts are then not all folders
// that hold it.
bool namesDotParts(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..") return true;
        start = end + 1;
    }
    return false;
}

// The folders that hold the chosen folder, open as fd: those its path names on the way down (a
// link among them counts as the folder it leads to: the user came through it), and those the
// system's ".." leads up through to the root. The chosen folder itself is not among them.
FolderIds foldersHolding(const std::string& folder, int fd) {
    FolderIds holding;
    struct stat info;
    if (!namesDotParts(folder)) {
        for (size_t slash = folder.find('/'); slash != std::string::npos;
             slash = folder.find('/', slash + 1)) {
            const std::string prefix = slash == 0 ? "/" : folder.substr(0, slash);
            if (::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                holding.insert(idOf(info));
        }
    }
    if (::fstat(fd, &info) != 0) return holding;
    const FolderId chosen = idOf(info);
    // Up through "..", until the root, whose ".." is itself. O_PATH: a folder on the way up need
    // not be readable, only passable.
    FolderId below = chosen;
    int current = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (current >= 0 && ::fstat(current, &info) == 0 && !(idOf(info) == below)) {
        below = idOf(info);
        holding.insert(below);
        const int parent = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = parent;
    }
    if (current >= 0) ::close(current);
    holding.erase(chosen);
    return holding;
}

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
    Walk(ListSide box, CatalogueWindow& window, FormState& state, FolderIds holding)
        : box_(box), window_(window), state_(state), holding_(std::move(holding)) {}

    // Takes ownership of fd: walks the chosen folder, then the folders that links met on the way
    // lead to, in the order they were met (links met there join the end of the queue).
    void run(int fd, const std::string& folder) {
        scan(fd, folder);
        while (!stopped_ && !linked_.empty()) {
            if (window_.closeRequested()) break;
            const std::string path = std::move(linked_.front());
            linked_.pop_front();
            const int linkedFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (linkedFd >= 0) scan(linkedFd, path);
            if (!stopped_) pump();
        }
    }

  private:
    // What an entry is, as far as the walk cares.
    enum class Kind { Folder, LinkedFolder, File, Other };

    // Takes ownership of fd. Folders are opened relative to their parent's descriptor, so the
    // kernel does not resolve the whole path again per folder.
    void scan(int fd, const std::string& folder) {
        struct stat info;
        if (::fstat(fd, &info) != 0 || !enter(idOf(info))) {
            ::close(fd);
            return;
        }
        DirStream dir(::fdopendir(fd));
        if (dir.get() == nullptr) {
            ::close(fd);
            return;
        }
        const int dirFd = ::dirfd(dir.get());
        while (!stopped_) {
            if (window_.closeRequested()) {
                stopped_ = true;
                break;
            }
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (entry == nullptr) break;  // the end, or a failure: either ends this folder
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            takeEntry(dirFd, folder, name, entry->d_type);
            if (stopped_) break;  // a close met in the subfolder just walked
            if (pumpDue_ || ++entriesSincePump_ >= kEntriesPerPump) pump();
        }
    }

    void takeEntry(int dirFd, const std::string& folder, const char* name, unsigned char type) {
        const std::string_view nameView(name);
        if (!fitsInListFile(nameView)) return;
        const bool photoName = isPhotoFileName(nameView);
        // A plain file of another name is passed over without a system call: most entries of a
        // large tree are such files.
        if (type == DT_REG && !photoName) return;
        FolderId target{};
        const Kind kind = kindOf(dirFd, name, type, target);
        if (kind == Kind::Other || (kind == Kind::File && !photoName)) return;
        if (kind == Kind::LinkedFolder && (holding_.contains(target) || visited_.contains(target)))
            return;
        std::string path = joinPath(folder, nameView);
        if (!withinPathLimit(path)) return;
        switch (kind) {
            case Kind::Folder: {
                const int childFd =
                    ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (childFd >= 0) scan(childFd, path);
                pumpDue_ = true;
                break;
            }
            case Kind::LinkedFolder:
                // Walked after everything else, so that a folder both in the tree and behind a link
                // is listed under its own path, whatever order the entries come in.
                linked_.push_back(std::move(path));
                break;
            case Kind::File:
                takePhotoFile(std::move(path));
                break;
            case Kind::Other:
                break;
        }
    }

    // The entry's own type decides where the file system gives it; a link is looked through (and
    // its folder's identity kept in target), and an entry of unknown type looked at.
    Kind kindOf(int dirFd, const char* name, unsigned char type, FolderId& target) {
        struct stat info;
        if (type == DT_UNKNOWN) {
            pumpDue_ = true;
            if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return Kind::Other;
            if (S_ISLNK(info.st_mode))
                type = DT_LNK;
            else if (S_ISDIR(info.st_mode))
                type = DT_DIR;
            else if (S_ISREG(info.st_mode))
                type = DT_REG;
            else
                return Kind::Other;
        }
        switch (type) {
            case DT_DIR:
                return Kind::Folder;
            case DT_REG:
                return Kind::File;
            case DT_LNK:
                pumpDue_ = true;
                if (::fstatat(dirFd, name, &info, 0) != 0) return Kind::Other;  // leads nowhere
                if (S_ISREG(info.st_mode)) return Kind::File;
                if (!S_ISDIR(info.st_mode)) return Kind::Other;
                target = idOf(info);
                return Kind::LinkedFolder;
            default:  // a pipe, a socket, a device
                return Kind::Other;
        }
    }

    // A folder is walked once in a scan, however many ways lead to it, and never one that holds
    // the chosen folder: its walk would list everything beside it too.
    bool enter(FolderId id) { return !holding_.contains(id) && visited_.insert(id).second; }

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
        pumpDue_ = true;
    }

    void pump() {
        pumpDue_ = false;
        entriesSincePump_ = 0;
        window_.pumpEvents();
    }

    ListSide box_;
    CatalogueWindow& window_;
    FormState& state_;
    const FolderIds holding_;
    FolderIds visited_;
    std::deque<std::string> linked_;
    int entriesSincePump_ = 0;
    bool pumpDue_ = false;
    bool stopped_ = false;
};

}  // namespace

void ScanFolder(const std::string& folder, ListSide box, CatalogueWindow& window,
                FormState& state) {
    if (!fitsInListFile(folder) || !withinPathLimit(folder)) return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    Walk walk(box, window, state, foldersHolding(folder, fd));
    walk.run(fd, folder);
}

}  // namespace vantoro
