#include "platform/core/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/core/user_folders.h"

namespace vantoro {

namespace {

// How many names a file tries in one trash ("name.jpg", "name.2.jpg", ...) before giving up.
constexpr int kNameAttempts = 1000;
constexpr char kInfoSuffix[] = ".trashinfo";
constexpr mode_t kPrivateFolder = 0700;

bool fail(std::string* reason, int error) {
    if (reason) *reason = error == EROFS ? kReadOnlyDiskReason : systemReason(error);
    return false;
}

// "/a/b" gives "/a", "/a" gives "/".
std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// A trash folder on a shared disk must be the user's own real folder: not a link another user
// could point elsewhere, not a folder someone else made for them.
bool ensureOwnFolder(const std::string& path) {
    if (::mkdir(path.c_str(), kPrivateFolder) != 0 && errno != EEXIST) return false;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        errno = EPERM;
        return false;
    }
    return true;
}

bool ensureTrashFolders(const std::string& trash, bool (*ensure)(const std::string&)) {
    return ensure(trash) && ensure(trash + "/files") && ensure(trash + "/info");
}

std::string homeTrash() {
    const std::string dataFolder = userDataFolder();
    return dataFolder.empty() ? "" : dataFolder + "/Trash";
}

// The disk a folder is on, or would be on once made: that of its nearest existing ancestor.
std::optional<dev_t> diskOf(std::string path) {
    for (;;) {
        struct stat info;
        if (::stat(path.c_str(), &info) == 0) return info.st_dev;
        if (path == "/") return std::nullopt;
        path = parentOf(path);
    }
}

// The top folder of the disk that holds a folder (given as a canonical path): its highest ancestor
// on the same disk.
std::string topFolderOf(std::string folder, dev_t disk) {
    while (folder != "/") {
        const std::string up = parentOf(folder);
        struct stat info;
        if (::stat(up.c_str(), &info) != 0 || info.st_dev != disk) break;
        folder = up;
    }
    return folder;
}

// The user's trash at the top of a disk: $topdir/.Trash/$uid when the administrator provides
// $topdir/.Trash (a real folder with the sticky bit, so users cannot remove each other's folders),
// else $topdir/.Trash-$uid; made when missing. Empty when neither can be used; errno then tells why
// the last one failed.
std::string diskTrash(const std::string& top) {
    const std::string prefix = top == "/" ? "" : top;
    const std::string uid = std::to_string(::geteuid());
    const std::string shared = prefix + "/.Trash";
    struct stat info;
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) {
        const std::string own = shared + "/" + uid;
        if (ensureTrashFolders(own, ensureOwnFolder)) return own;
    }
    const std::string own = prefix + "/.Trash-" + uid;
    if (ensureTrashFolders(own, ensureOwnFolder)) return own;
    return "";
}

std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The first bytes of text, at most `length`, not ending inside a UTF-8 sequence when the text is
// UTF-8.
std::string cut(const std::string& text, size_t length, bool utf8) {
    if (text.size() <= length) return text;
    while (utf8 && length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return text.substr(0, length);
}

// The name a file takes in the trash at the given attempt (1 = its own name, then "name.2.jpg",
// ...), shortened so that its info file's name fits in nameMax bytes. The extension stays.
std::string trashNameFor(const std::string& base, int attempt, size_t nameMax) {
    std::string number;
    if (attempt > 1) number.append(".").append(std::to_string(attempt));
    const size_t dot = base.rfind('.');
    std::string stem = base;
    std::string extension;
    if (dot != std::string::npos && dot > 0) {
        stem = base.substr(0, dot);
        extension = base.substr(dot);
    }
    const size_t infoSuffix = sizeof kInfoSuffix - 1;
    const size_t room = nameMax > infoSuffix + 32 ? nameMax - infoSuffix : 32;
    if (stem.size() + number.size() + extension.size() <= room) return stem + number + extension;
    // An extension too long to leave room for a part of the name is just more name.
    if (number.size() + extension.size() + 16 > room) {
        stem = base;
        extension.clear();
    }
    return cut(stem, room - number.size() - extension.size(), isValidUtf8(base)) + number +
           extension;
}

bool writeAll(int file, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(file, text.data() + written, text.size() - written);
        if (count < 0) return false;
        if (count == 0) {
            errno = ENOSPC;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// Moves the file into the trash folder, its info file naming it as infoPath. The info file, made
// first and exclusively, reserves the name; it is removed again when the move does not happen.
bool moveInto(const std::string& trash, const std::string& path, const std::string& infoPath,
              std::string* reason) {
    const std::string info = trash + "/info/";
    const std::string files = trash + "/files/";
    const long nameMax = ::pathconf(info.c_str(), _PC_NAME_MAX);
    const std::string text = "[Trash Info]\nPath=" + trashInfoEscaped(infoPath) +
                             "\nDeletionDate=" + deletionDate() + "\n";
    const std::string base = baseNameOf(path);
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const std::string name =
            trashNameFor(base, attempt, nameMax > 0 ? static_cast<size_t>(nameMax) : NAME_MAX);
        const std::string infoFile = info + name + kInfoSuffix;
        const int file = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file < 0) {
            if (errno == EEXIST) continue;
            return fail(reason, errno);
        }
        bool written = writeAll(file, text);
        int error = errno;
        if (::close(file) != 0 && written) {
            written = false;
            error = errno;
        }
        if (!written) {
            ::unlink(infoFile.c_str());
            return fail(reason, error);
        }
        // A file left in the trash without its info file keeps its name: rename would replace it.
        const std::string target = files + name;
        struct stat existing;
        if (::lstat(target.c_str(), &existing) == 0) {
            ::unlink(infoFile.c_str());
            continue;
        }
        if (::rename(path.c_str(), target.c_str()) != 0) {
            error = errno;
            ::unlink(infoFile.c_str());
            return fail(reason, error);
        }
        return true;
    }
    return fail(reason, EEXIST);
}

// A file on another disk than the home trash goes to the trash at the top of its own disk.
bool moveToDiskTrash(const std::string& path, std::string* reason) {
    const std::unique_ptr<char, decltype(&std::free)> folder(
        ::realpath(parentOf(path).c_str(), nullptr), &std::free);
    if (!folder) return fail(reason, errno);
    struct stat info;
    if (::stat(folder.get(), &info) != 0) return fail(reason, errno);
    const std::string top = topFolderOf(folder.get(), info.st_dev);
    const std::string trash = diskTrash(top);
    if (trash.empty()) {
        const int error = errno;
        if (error == EROFS || error == ENOSPC || error == EDQUOT) return fail(reason, error);
        if (reason) *reason = kNoTrashOnDiskReason;
        return false;
    }
    // The info file names the file relative to the disk's top folder: a removable disk is mounted
    // at another place on another day, or on another computer, and the file can still be put back.
    const std::string parent = folder.get();
    const std::string canonical = (parent == "/" ? "" : parent) + "/" + baseNameOf(path);
    return moveInto(trash, path, canonical.substr(top == "/" ? 1 : top.size() + 1), reason);
}

}  // namespace

std::string trashInfoEscaped(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return escaped;
}

bool moveFileToTrash(const std::string& given, std::string* reason) {
    const std::string path = withoutTrailingSlashes(fullPathOf(given));
    struct stat photo;
    if (::lstat(path.c_str(), &photo) != 0) return fail(reason, errno);
    const std::string trash = homeTrash();
    const std::optional<dev_t> trashDisk = trash.empty() ? std::nullopt : diskOf(trash);
    if (!trashDisk || *trashDisk != photo.st_dev) return moveToDiskTrash(path, reason);
    if (!ensureFolders(parentOf(trash)) || !ensureTrashFolders(trash, ensureFolder)) {
        return fail(reason, errno);
    }
    return moveInto(trash, path, path, reason);
}

}  // namespace vantoro
