#pragma once
// Helpers of the tests of files (the platform's file services and the stored state above them):
// what a folder holds, a file's mode, and running a check in a child process, optionally without
// root's right to write read-only files. The folder itself is tests/scratch_folder.h.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace vantoro::testing::scratch {

using testing::kUnprivilegedId;

inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Runs body in a child process and returns what it reports: an empty text when all went as
// expected, else a description of what did not. With unprivileged, a root run first drops to an
// ordinary user, since root may write read-only files and folders. The child's own changes to the
// process (resource limits, signals, the membership cache) stay in the child.
inline std::string inChildProcess(bool unprivileged, const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
             ::setuid(kUnprivilegedId) != 0)) {
            report = "cannot drop root rights";
        } else {
            try {
                report = body();
            } catch (const std::exception& error) {
                report = std::string("unexpected exception: ") + error.what();
            }
        }
        ssize_t ignored = ::write(channel[1], report.data(), report.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) report.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "child process died; report so far: " + report;
    return report;
}

// The message of the error of kind E that action throws, or "(nothing thrown)". Errors of other
// kinds pass through and fail the test.
template <typename E, typename Action>
std::string messageOf(Action&& action) {
    try {
        action();
    } catch (const E& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

// Collects the failed expectations of a check run in a child process.
class ChildReport {
  public:
    void expect(bool ok, const std::string& what) {
        if (!ok) text_ += what + "; ";
    }
    template <typename T>
    void expectEqual(const T& actual, const T& expected, const std::string& what) {
        if (actual == expected) return;
        if constexpr (requires(std::ostream & out) { out << actual; }) {
            std::ostringstream shown;
            shown << what << " is " << actual << ", expected " << expected;
            expect(false, shown.str());
        } else {
            expect(false, what + " differs");
        }
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace vantoro::testing::scratch
