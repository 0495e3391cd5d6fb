#pragma once
// Desktop services: opening addresses and files with the programs the desktop associates with them.

#include <QString>
#include <functional>

namespace vantoro {

// Opens a web address, or a file (a relative name is taken against the working folder), with the
// program the desktop associates with it. The outcome is not reported.
void openWithDesktop(const QString& target);

// Tests replace the opener to see what would have been opened: it receives the address, or the
// file:// address of the file's absolute path. An empty function restores it.
void setDesktopOpenerForTests(std::function<void(const QString&)> opener);

}  // namespace vantoro
