#pragma once
// Time sources: the high-resolution counter that seeds the random pick, the wall clock of the
// delay, and sleeping.

#include <cstdint>

namespace vantoro {

// A monotonic high-resolution counter (nanoseconds of the steady clock).
uint64_t performanceCounter();

// The wall clock in milliseconds since the epoch, universal time: setting the system clock moves
// it, a daylight-saving change of local time does not.
int64_t wallClockMs();

void sleepMs(int milliseconds);

}  // namespace vantoro
