#pragma once
// The reading rule of list files, shared by the list load and the membership cache, so both cut a
// file into exactly the same entries.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vantoro {

// True when one of the eight bytes at p is CR, LF or zero. A word has a zero byte exactly when its
// zero-byte mask below is not 0; it has a CR or an LF when the word XORed with them has a zero
// byte.
inline bool endsLineIn(const char* p) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kTops = 0x8080808080808080;
    const auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kTops; };
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const uint64_t stops =
        zeroBytes(word) | zeroBytes(word ^ (kOnes * '\r')) | zeroBytes(word ^ (kOnes * '\n'));
    return stops != 0;
}

// Calls onLine for each entry of a list-file text, in order. A line ends at CR, LF or a zero byte;
// after it one CR, then one LF is skipped, so LF CR ends two lines. A zero byte where a line would
// start, or inside a line, ends the text; a line end at the very end adds no entry.
template <typename OnLine>
void forEachListLine(std::string_view text, OnLine&& onLine) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p != '\0') {
        const char* start = p;
        // Eight bytes at a time while none of them ends the line, then byte by byte.
        while (end - p >= 8 && !endsLineIn(p)) p += 8;
        while (p != end && *p != '\r' && *p != '\n' && *p != '\0') ++p;
        onLine(std::string_view(start, static_cast<size_t>(p - start)));
        if (p != end && *p == '\r') ++p;
        if (p != end && *p == '\n') ++p;
    }
}

}  // namespace vantoro
