#pragma once
// The event pump: handles every pending window event, painting included, and returns at once.

#include <chrono>

namespace vantoro {

// How long the primary screen shows one frame (a 60th of a second where it does not say).
std::chrono::steady_clock::duration displayFrame();

// Handles every pending event and returns; never waits. A loop that pumps after every small step
// (the folder scan pumps after each photo file) would spend a fifth of its time only asking the
// window system whether anything waits, a system call and the event loop's round around it, which
// take longer than a fast disk takes to give the next file. So a pump that comes within
// kQuietPumpGap of the previous pump's end returns at once: what arrives meanwhile is handled that
// much later at most, far below what anyone can notice, and a loop whose steps take longer than the
// gap still pumps after every step.
void pumpEvents();
constexpr std::chrono::microseconds kQuietPumpGap{100};

// Waits until at least one event has arrived, then handles what is pending. Used by loops that have
// nothing to do until the user acts (the pause), so they do not keep a core busy.
void waitAndPumpEvents();

}  // namespace vantoro
