#include "platform/core/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <random>

#include "platform/core/errors.h"
#include "platform/core/system_text.h"

namespace vantoro {

namespace {

// Closes a descriptor on every way out, keeping errno as the failing call left it.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            int saved = errno;
            ::close(fd_);
            errno = saved;
        }
    }
    int get() const { return fd_; }
    // Closes now and reports the result; a close can be the first to report a failed write (NFS).
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// Writes every byte; false with errno set when the file takes fewer (no room, quota, size limit).
bool writeAll(int fd, std::string_view bytes) {
    constexpr size_t kMaxChunk = size_t{1} << 30;
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), kMaxChunk));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Flushes to disk. Pipes and devices cannot be flushed and need not be.
bool flushToDisk(int fd) {
    if (::fsync(fd) == 0) return true;
    return errno == EINVAL || errno == EROFS;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows a chain of symbolic links to the file it ends at, which need not exist yet: saving
// through a link must replace the file it points to and leave the link in place.
std::string followLinks(const std::string& path, const std::string& shownPath) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        const std::optional<std::string> target = linkTarget(current);
        if (!target) throw EFCreateError(shownPath, errno);
        current = target->front() == '/' ? *target : folderOf(current) + "/" + *target;
    }
    throw EFCreateError(shownPath, ELOOP);
}

// A temporary file's name: "." + the first kTemporaryStemBytes of the file's name + "." +
// kTemporarySuffixBytes letters or digits drawn at random. A short stem keeps the name inside the
// file system's name limit.
constexpr char kTemporaryLetters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kTemporaryStemBytes = 200;
constexpr size_t kTemporarySuffixBytes = 8;

std::string temporaryStemOf(std::string_view fileName) {
    std::string stem(1, '.');
    stem += fileName.substr(0, kTemporaryStemBytes);
    stem += '.';
    return stem;
}

// Creates a new, empty file beside target with the usual creation mode (umask and default ACLs
// apply). Returns -1 with errno set when the folder does not allow it.
int createTemporaryBeside(const std::string& target, std::string& temporaryPath) {
    static std::mt19937_64 random{std::random_device{}()};
    std::string folder = folderOf(target);
    size_t slash = target.rfind('/');
    const std::string stem = temporaryStemOf(
        std::string_view(target).substr(slash == std::string::npos ? 0 : slash + 1));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (size_t i = 0; i < kTemporarySuffixBytes; ++i)
            suffix += kTemporaryLetters[random() % (sizeof(kTemporaryLetters) - 1)];
        temporaryPath = folder + "/" + stem + suffix;
        int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The documented way: empty the file (or create it) and write the bytes into it. Used where a
// replacement by rename is not possible; a failed write then leaves the file partly written.
void writeInPlace(const std::string& target, const std::string& shownPath, std::string_view bytes) {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0) throw EFCreateError(shownPath, errno);
    if (!writeAll(file.get(), bytes) || !flushToDisk(file.get()) || !file.close()) {
        throw EWriteError();
    }
}

// Removes the temporary file on every way out unless the rename consumed it.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) {
            int saved = errno;
            ::unlink(path_.c_str());
            errno = saved;
        }
    }
    void release() { path_.clear(); }

  private:
    std::string path_;
};

}  // namespace

std::string readWholeFile(const std::string& path) {
    return readWholeFileAs<std::string>(path);
}

FileReader::FileReader(const std::string& path, FileKinds kinds) : path_(path) {
    const int flags = kinds == FileKinds::RegularOnly ? O_NONBLOCK : 0;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | flags);
    if (fd_ < 0) throw EFOpenError(fullPathOf(path), errno);
    struct stat info;
    int refusal = 0;
    if (::fstat(fd_, &info) != 0)
        refusal = errno;
    else if (S_ISDIR(info.st_mode))
        refusal = EISDIR;
    else if (kinds == FileKinds::RegularOnly && !S_ISREG(info.st_mode))
        refusal = EINVAL;
    if (refusal != 0) {
        ::close(fd_);
        throw EFOpenError(fullPathOf(path), refusal);
    }
    // Pipes and devices tell no size.
    sizeHint_ = S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 65536;
}

FileReader::~FileReader() {
    ::close(fd_);
}

size_t FileReader::read(char* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd_, out + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EFOpenError(fullPathOf(path_), errno);
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t FileReader::readAt(uint64_t offset, char* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const uint64_t at = offset + done;
        if (at > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) break;
        const ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw EFOpenError(fullPathOf(path_), errno);
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t FileReader::readRestInto(std::string_view head, const std::function<char*(size_t)>& room) {
    // A byte more than the hint, so that the read that finds the end needs no growth.
    size_t size = std::max(sizeHint_, head.size()) + 1;
    char* content = room(size);
    std::copy(head.begin(), head.end(), content);
    size_t filled = head.size();
    for (;;) {
        filled += read(content + filled, size - filled);
        if (filled < size) return filled;
        size *= 2;
        content = room(size);
    }
}

size_t readWholeFileInto(const std::string& path, const std::function<char*(size_t)>& room) {
    return FileReader(path).readRestInto({}, room);
}

void saveFileSafely(const std::string& path, std::string_view bytes) {
    const std::string shownPath = fullPathOf(path);
    const std::string target = followLinks(path, shownPath);

    struct stat old;
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) throw EFCreateError(shownPath, errno);
    // A file without write permission is refused, although the folder would allow a rename: the
    // user who made it read-only wants it kept as it is.
    if (exists && ::access(target.c_str(), W_OK) != 0) throw EFCreateError(shownPath, errno);
    // Devices and pipes are written, never replaced.
    if (exists && !S_ISREG(old.st_mode)) return writeInPlace(target, shownPath, bytes);

    std::string temporaryPath;
    FileDescriptor file(createTemporaryBeside(target, temporaryPath));
    if (file.get() < 0) {
        if (errno == EACCES || errno == EPERM) return writeInPlace(target, shownPath, bytes);
        throw EFCreateError(shownPath, errno);
    }
    TemporaryFile temporary(temporaryPath);

    if (exists) {
        // The replacement must look like the old file to everyone else. Where we cannot give it the
        // old owner (someone else's file we may write), only writing in place keeps the owner.
        struct stat fresh;
        if (::fstat(file.get(), &fresh) == 0 &&
            (fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
            ::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
            file.close();
            ::unlink(temporaryPath.c_str());
            temporary.release();
            return writeInPlace(target, shownPath, bytes);
        }
        if (::fchmod(file.get(), old.st_mode & 07777) != 0) throw EFCreateError(shownPath, errno);
    }

    if (!writeAll(file.get(), bytes) || !flushToDisk(file.get()) || !file.close()) {
        throw EWriteError();
    }
    if (::rename(temporaryPath.c_str(), target.c_str()) != 0) throw EFCreateError(shownPath, errno);
    temporary.release();
    syncFolder(folderOf(target));
}

bool isTemporaryNameOf(std::string_view name, std::string_view fileName) {
    const std::string stem = temporaryStemOf(fileName);
    if (name.size() != stem.size() + kTemporarySuffixBytes || !name.starts_with(stem)) return false;
    const std::string_view letters(kTemporaryLetters, sizeof(kTemporaryLetters) - 1);
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                       [&](char c) { return letters.find(c) != std::string_view::npos; });
}

void removeLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& names) {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return;
    const int dirFd = ::dirfd(entries);
    while (const dirent* entry = ::readdir(entries)) {
        const bool ours = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return isTemporaryNameOf(entry->d_name, name);
        });
        // Regular files only: a folder or a link of that name is nothing a save made.
        struct stat info;
        if (ours && ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

bool isFolderEntry(int dirFd, const char* name, unsigned char entryType) {
    if (entryType == DT_DIR) return true;
    if (entryType != DT_LNK && entryType != DT_UNKNOWN) return false;
    struct stat info;
    return ::fstatat(dirFd, name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace vantoro
