#pragma once
// The event pump: handles every pending window event, painting included, and returns at once.

#include <chrono>

namespace vantoro {

// How long the primary screen shows one frame (a 60th of a second where it does not say).
std::chrono::steady_clock::duration displayFrame();

// Never waits.
void pumpEvents();

// Waits until at least one event has arrived, then handles what is pending. Used by loops that have
// nothing to do until the user acts (the pause), so they do not keep a core busy.
void waitAndPumpEvents();

}  // namespace vantoro
