#pragma once
// Texts the system writes into a buffer of the caller's without saying beforehand how long they
// are: the target of a symbolic link, the working folder.

#include <optional>
#include <string>

namespace vantoro {

// What the symbolic link at path points to, as it is written in the link; nullopt with errno set
// when it cannot be read (not a link, missing, no access).
std::optional<std::string> linkTarget(const std::string& path);

// The full path of the working folder; nullopt with errno set when the system cannot give it.
std::optional<std::string> workingFolder();

}  // namespace vantoro
