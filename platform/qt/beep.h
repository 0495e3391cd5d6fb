#pragma once
// The system's default sound.

#include <functional>

namespace vantoro {

void beep();

// Tests observe beeps through this hook; an empty function restores the real sound.
void setBeepHookForTests(std::function<void()> hook);

}  // namespace vantoro
