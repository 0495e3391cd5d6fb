#pragma once
// How a file name's bytes are shown on screen. Names are byte strings as the file system gives
// them; the shown text is for the eye only and never goes back to the file system.

#include <QString>
#include <string_view>

namespace vantoro {

// The bytes as text: each valid UTF-8 sequence as its character, each other byte as the Latin-1
// character of the same value ("Caf\xE9" shows as "Café"). Latin-1 gives every byte a character of
// its own, so no byte of a name from an 8-bit code page is dropped or merged into a placeholder,
// names of Western European archives read as written, and names of other code pages (CP1251) keep
// their length and their ASCII parts. A "/" stays a "/", so a path shows as its names joined.
QString displayNameFromBytes(std::string_view bytes);

}  // namespace vantoro
