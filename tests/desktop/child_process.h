#pragma once
// Helper programs of the desktop suite (the X server, the window manager, a session bus), started
// with their life bound to the test's: they get SIGTERM should the test die.

#include <sys/types.h>

#include <string>
#include <vector>

namespace vantoro::desktop {

// Starts argv[0] (looked up in PATH) with the assignments added to the environment, its standard
// streams on /dev/null and every other descriptor closed but keepFd.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            int keepFd = -1);
// Ends the child (SIGTERM, then SIGKILL) and reaps it; sets it to -1.
void stop(pid_t& child);
// Runs a program to its end; its exit status, or -1.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
// Reads what a child writes on the pipe up to the first newline (a display number, a bus address).
std::string readLine(int fd);
// Starts a session bus of its own (dbus-daemon) as daemon; returns its address, or throws.
std::string spawnSessionBus(pid_t& daemon);

}  // namespace vantoro::desktop
