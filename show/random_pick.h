#pragma once
// The show's random pick. The generator is reseeded from the performance counter before every pick,
// so a pick never depends on earlier picks or on anything seeded elsewhere in the program.

#include <cstdint>

namespace vantoro {

// A position in 0..count-1 for a list of count entries (count at least 1): the state, seeded with
// the low 32 bits of counter, advances once (state * 134775813 + 1 mod 2^32), and the position is
// the high 32 bits of state * count.
int randomPick(uint64_t counter, int count);

}  // namespace vantoro
