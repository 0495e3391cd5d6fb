#pragma once
// Mounts of this test process's own, which the programs it starts inherit and nobody else sees:
// the process leaves the machine's mount namespace once, at the first call. Needs root.

#include <string>

namespace vantoro::desktop {

// Empty once this process has a mount namespace of its own, else why not.
std::string privateMounts();

}  // namespace vantoro::desktop
