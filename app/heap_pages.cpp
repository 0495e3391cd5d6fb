#include "app/heap_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vantoro {

namespace {
constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kHugePages[] = "glibc.malloc.hugetlb=1";
}  // namespace

void restartWithHugeHeapPages(char** argv) {
    const char* current = std::getenv(kTunables);
    std::string tunables = current != nullptr ? current : "";
    // Present already: either we restarted, or the user chose the heap's pages; never loop.
    if (tunables.find("glibc.malloc.hugetlb=") != std::string::npos) return;
    tunables = tunables.empty() ? kHugePages : tunables + ":" + kHugePages;
    if (::setenv(kTunables, tunables.c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // Not restarted: the environment must not claim what this process does not have.
    if (current != nullptr) {
        ::setenv(kTunables, current, 1);
    } else {
        ::unsetenv(kTunables);
    }
}

}  // namespace vantoro
