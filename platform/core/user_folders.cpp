/*
 * Finds the user's home and base folders, from the environment first and the user database second,
 * and makes folders one level at a time. The lookups report failure as an empty text. The makers
 * return false and leave the cause in errno, to be read before another call changes it.
 */
#include "platform/core/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vantoro {

namespace {

constexpr mode_t kPrivateFolder = 0700;

std::string baseFolder(const char* variable, const char* belowHome) {
    const char* set = std::getenv(variable);
    if (set != nullptr && set[0] == '/') return withoutTrailingSlashes(set);
    const std::string home = homeFolder();
    // Without this test a missing home would give "/.config", a folder at the root.
    return home.empty() ? "" : home + belowHome;
}

}  // namespace

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') return "";
        home = user->pw_dir;
    }
    return withoutTrailingSlashes(home);
}

std::string userDataFolder() {
    return baseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string userConfigFolder() {
    return baseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool ensureFolder(const std::string& path) {
    if (::mkdir(path.c_str(), kPrivateFolder) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        // stat succeeded here, so errno has to be set by hand.
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool ensureFolders(const std::string& path) {
    // Starting at 1 skips the root: "/a/b" makes "/a" here and "/a/b" after the loop.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!ensureFolder(path.substr(0, slash))) return false;
    }
    return ensureFolder(path);
}

}  // namespace vantoro
