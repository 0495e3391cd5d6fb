/*
 * Forks helper programs, then waits for them, ends them or reads what they report. A pid from
 * spawn stays the caller's to reap, which stop does, while run reaps its own child.
 * spawnSessionBus passes a pipe's write end through spawn and takes the bus address from the read
 * end with readLine.
 */
#include "tests/desktop/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace vantoro::desktop {

using namespace std::chrono_literals;

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            int keepFd) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child > 0) return child;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // putenv keeps the pointer it is given, hence a copy that is never freed.
    for (const std::string& assignment : environment) putenv(strdup(assignment.c_str()));
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) close(fd);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only if execvp failed; _exit skips the exit handlers inherited from the parent, and
    // run returns the 127.
    _exit(127);
}

void stop(pid_t& child) {
    if (child <= 0) return;
    kill(child, SIGTERM);
    // 100 polls 20 ms apart give the child about two seconds before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            child = -1;
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = -1;
}

int run(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    const pid_t child = spawn(argv, environment);
    int status = 0;
    // A child killed by a signal has no exit status, so it gives -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string readLine(int fd) {
    std::string line;
    // Single-byte reads leave whatever follows the newline in the pipe.
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

std::string spawnSessionBus(pid_t& daemon) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    daemon = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--print-address=" + std::to_string(pipeFds[1])},
                   {}, pipeFds[1]);
    // With the parent's write end open, readLine would never see end of file if the daemon died
    // silently.
    close(pipeFds[1]);
    const std::string address = readLine(pipeFds[0]);
    close(pipeFds[0]);
    if (address.empty()) throw std::runtime_error("dbus-daemon did not start");
    return address;
}

}  // namespace vantoro::desktop
