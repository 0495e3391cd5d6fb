#pragma once
// Runs a program as a child process and waits for it: how it ended and its peak memory.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace vantoro::testing {

struct ChildRun {
    int exitCode = -1;  // -1 when it could not start or did not exit by itself
    long peakMiB = -1;  // its peak resident memory
};

// Runs arguments[0], looked up on the search path, with the arguments, its output and errors
// going where the caller's go.
inline ChildRun runChild(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return {};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss / 1024};
}

}  // namespace vantoro::testing
