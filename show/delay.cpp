#include "show/delay.h"

#include "platform/core/errors.h"

namespace vantoro {

namespace {
constexpr int kPassSleepMs = 50;
}

std::optional<VirtualKey> WaitDelay(ShowWindow& window, int32_t ms) {
    // A delay is encoded as a time of day (hours below 24 and so on); that accepts exactly the
    // non-negative delays below one day.
    if (ms < 0 || ms >= kDelayLimitMs) throw EConvertError::timeEncode();

    // The end follows the wall clock, so setting the clock forward ends the delay early; the clock
    // is universal time, so a daylight-saving shift neither freezes a photo for an hour nor cuts it
    // short.
    const int64_t end = window.wallClockMs() + ms;
    KeyStateQuery& keys = window.keys();
    for (;;) {
        window.pumpEvents();
        // A delay may last a day: a close request must not wait for it.
        if (window.closeRequested()) return std::nullopt;
        if (keys.isKeyReported(VirtualKey::Left)) return VirtualKey::Left;
        if (keys.isKeyReported(VirtualKey::Escape)) return VirtualKey::Escape;
        window.sleepMs(kPassSleepMs);
        if (window.wallClockMs() >= end) return std::nullopt;
    }
}

int32_t delayMsFromSeconds(int32_t seconds) {
    const int64_t ms = static_cast<int64_t>(seconds) * 1000;
    if (ms < INT32_MIN || ms > INT32_MAX) throw EConvertError::timeEncode();
    return static_cast<int32_t>(ms);
}

}  // namespace vantoro
