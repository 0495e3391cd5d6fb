#pragma once
// The reading rule of list files, shared by the list load and the membership cache, so both cut a
// file into exactly the same entries.

#include <string_view>

namespace vantoro {

// Calls onLine for each entry of a list-file text, in order. A line ends at CR, LF or a zero byte;
// after it one CR, then one LF is skipped, so LF CR ends two lines. A zero byte where a line would
// start, or inside a line, ends the text; a line end at the very end adds no entry.
template <typename OnLine>
void forEachListLine(std::string_view text, OnLine&& onLine) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p != '\0') {
        const char* start = p;
        while (p != end && *p != '\r' && *p != '\n' && *p != '\0') ++p;
        onLine(std::string_view(start, static_cast<size_t>(p - start)));
        if (p != end && *p == '\r') ++p;
        if (p != end && *p == '\n') ++p;
    }
}

}  // namespace vantoro
