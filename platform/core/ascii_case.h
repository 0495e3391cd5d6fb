#pragma once
// Letter case of ASCII text: A-Z against a-z, every other byte exactly as it is. File name
// extensions, INI section and key names and plain-ASCII paths compare this way; other text goes
// through the Unicode case folding of platform/core/text.h.

#include <string_view>

namespace vantoro {

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

constexpr bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace vantoro
