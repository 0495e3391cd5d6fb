#pragma once
// The reading rule of list files, shared by the list load and the membership cache, so both cut a
// file into exactly the same entries.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantoro {

// The place of the first CR, LF or zero byte among the eight bytes at p, or 8 when there is none,
// a word at a time where words are little-endian: a word's zero-byte mask below marks its lowest
// zero byte exactly (bytes above it may be marked wrongly, by a borrow, never one below it); a word
// has a CR or an LF where the word XORed with them has a zero byte. Elsewhere the bytes are looked
// at one by one.
inline size_t lineStopInEight(const char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101;
        constexpr uint64_t kTops = 0x8080808080808080;
        const auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kTops; };
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const uint64_t stops =
            zeroBytes(word) | zeroBytes(word ^ (kOnes * '\r')) | zeroBytes(word ^ (kOnes * '\n'));
        return stops == 0 ? 8 : static_cast<size_t>(std::countr_zero(stops)) / 8;
    } else {
        size_t i = 0;
        while (i < 8 && p[i] != '\r' && p[i] != '\n' && p[i] != '\0') ++i;
        return i;
    }
}

#if defined(__SSE2__)
// The number of bytes lineStopIn looks at together.
inline constexpr size_t kLineStopSpan = 16;

// The place of the first CR, LF or zero byte among the kLineStopSpan bytes at p, or kLineStopSpan
// when there is none.
inline size_t lineStopIn(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(stops));
    return mask == 0 ? kLineStopSpan : static_cast<size_t>(std::countr_zero(mask));
}
#else
inline constexpr size_t kLineStopSpan = 8;

inline size_t lineStopIn(const char* p) {
    return lineStopInEight(p);
}
#endif

// Calls onLine for each entry of a list-file text, in order. A line ends at CR, LF or a zero byte;
// after it one CR, then one LF is skipped, so LF CR ends two lines. A zero byte where a line would
// start, or inside a line, ends the text; a line end at the very end adds no entry.
template <typename OnLine>
void forEachListLine(std::string_view text, OnLine&& onLine) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p != '\0') {
        const char* start = p;
        // Many bytes at a time while there are enough, the last few one by one.
        for (;;) {
            if (static_cast<size_t>(end - p) < kLineStopSpan) {
                while (p != end && *p != '\r' && *p != '\n' && *p != '\0') ++p;
                break;
            }
            const size_t stop = lineStopIn(p);
            p += stop;
            if (stop < kLineStopSpan) break;
        }
        onLine(std::string_view(start, static_cast<size_t>(p - start)));
        if (p != end && *p == '\r') ++p;
        if (p != end && *p == '\n') ++p;
    }
}

}  // namespace vantoro
