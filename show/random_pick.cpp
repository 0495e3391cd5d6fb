/*
 * Turns a counter into a list position by multiplying, without division.
 */
#include "show/random_pick.h"

namespace vantoro {

int randomPick(uint64_t counter, int count) {
    uint32_t state = static_cast<uint32_t>(counter);
    state = state * 134775813u + 1u;  // unsigned arithmetic wraps modulo 2^32
    // State 2^31 with count 10 gives position 5.
    const uint64_t product = static_cast<uint64_t>(state) * static_cast<uint32_t>(count);
    return static_cast<int>(product >> 32);
}

}  // namespace vantoro
