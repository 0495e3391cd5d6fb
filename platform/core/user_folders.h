#pragma once
// The user's own folders as the freedesktop base-directory rules name them, and making folders
// that only the user may enter.

#include <string>

namespace vantoro {

// The user's home folder as the file system's bytes: $HOME when it is an absolute path, else the
// user database's; empty when neither names one. Without a trailing "/".
std::string homeFolder();

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or not absolute; empty when the user
// has no home either. Without a trailing "/".
std::string userDataFolder();
// $XDG_CONFIG_HOME, or ~/.config, by the same rule.
std::string userConfigFolder();

// "a/b/" and "a/b" are the same folder; "/" stays "/".
std::string withoutTrailingSlashes(std::string path);

// Makes a folder (mode 0700) unless a folder is there. On failure errno tells why.
bool ensureFolder(const std::string& path);
// Makes a folder and the folders above it as needed.
bool ensureFolders(const std::string& path);

}  // namespace vantoro
