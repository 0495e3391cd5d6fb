#pragma once
// The delay that holds each photo of a show on screen.

#include <cstdint>
#include <optional>

#include "show/show_window.h"

namespace vantoro {

// The longest delay is one day minus a millisecond; anything outside 0..86,399,999 ms throws
// EConvertError "Invalid argument to time encode" before any waiting.
inline constexpr int32_t kDelayLimitMs = 86'400'000;

// Waits until the wall clock reaches the moment ms after the call, in passes of one pump, a query
// of Left arrow, a query of Escape and a 50 ms sleep. A pass that reports Left arrow or Escape
// (Escape is not queried once Left arrow was reported) or that finds the window closing ends it
// early. Every delay, also one of 0 ms, makes at least one pass. Returns the key that ended it
// (Left arrow or Escape), or nothing when its time ran out or the window is closing: the pass's
// query has used up that key's mark, so the show takes the key from here, or a short press (one
// that is up again by the next query) would be lost.
std::optional<VirtualKey> WaitDelay(ShowWindow& window, int32_t ms);

// The delay box's seconds as milliseconds. A product that does not fit 32 bits is out of range like
// any other too long delay, rather than wrapping round to some short one.
int32_t delayMsFromSeconds(int32_t seconds);

}  // namespace vantoro
