#pragma once
// Text services: the two integer conversions and the case-ignoring comparison of photo paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantoro {

// Strict conversion used wherever the program reads a number back from a control (the delay box,
// the counters). The whole text must be a signed 32-bit integer: optional leading blanks, one sign,
// decimal digits or a "$", "x" or "0x" prefix with hexadecimal digits (all 32 bits usable; a value
// with the top bit set is the negative number of the same bits). Anything else, the empty text
// included, throws EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view text);

// Lenient conversion used when reading a setting: the same grammar (a leading "0x"/"0X" of a text
// longer than two characters is read as "$"), but a text that does not convert gives nullopt and
// the caller falls back to its default. Never throws.
std::optional<int32_t> readIntegerValue(std::string_view text);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The code point of the UTF-8 sequence that starts at text[i], with i moved past it; negative for
// bytes that are not UTF-8 (an overlong or cut sequence, a surrogate, a stray byte).
int32_t nextUtf8CodePoint(std::string_view text, size_t& i);

// Case folding of a photo path for comparisons: Unicode default case folding of UTF-8 text (ICU).
// A path that is not valid UTF-8 is returned unchanged, so such paths compare byte for byte.
std::string foldPathCase(std::string_view path);

// True when two paths are equal with letter case ignored: "/Фото/A.JPG" equals "/фото/a.jpg".
bool pathsEqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vantoro
