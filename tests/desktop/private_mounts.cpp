/*
 * Makes the two system calls inside a static initialiser, so the outcome, a failure included, is
 * kept and returned by later calls without a retry.
 */
#include "tests/desktop/private_mounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace vantoro::desktop {

std::string privateMounts() {
    static const std::string why = [] {
        if (::unshare(CLONE_NEWNS) != 0) return "unshare: " + std::string(strerror(errno));
        // A new namespace takes over the propagation of the old one; unless made private from the
        // root down, shared mounts would pass changes back.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return "private mounts: " + std::string(strerror(errno));
        }
        return std::string();
    }();
    return why;
}

}  // namespace vantoro::desktop
