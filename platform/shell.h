#pragma once
// Desktop services: the freedesktop trash, and opening addresses and files with their programs.

#include <QString>
#include <functional>
#include <string>

namespace vantoro {

// Moves one file to the trash. On failure returns false and puts the system's reason into *reason.
bool moveFileToTrash(const std::string& path, std::string* reason);

// Opens a web address, or a file (a relative name is taken against the working folder), with the
// program the desktop associates with it. The outcome is not reported.
void openWithDesktop(const QString& target);

// Tests replace the opener to see what would have been opened: it receives the address, or the
// file:// address of the file's absolute path. An empty function restores it.
void setDesktopOpenerForTests(std::function<void(const QString&)> opener);

}  // namespace vantoro
