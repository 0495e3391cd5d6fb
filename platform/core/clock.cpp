/*
 * Thin wrappers over the standard clocks and the thread sleep, sharing no state.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <thread>

namespace vantoro {

uint64_t performanceCounter() {
    // Steady time has no fixed starting point, so a reading is no date.
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

int64_t wallClockMs() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

void sleepMs(int milliseconds) {
    // Zero or a negative count returns at once.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace vantoro
