#include "platform/core/text.h"

#include <unicode/ucasemap.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <string>

#include "platform/core/ascii_case.h"
#include "platform/core/errors.h"

namespace vantoro {

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The grammar both conversions share: blanks (code 32 only), one sign, then a hexadecimal number
// after "$", "x", "X", "0x" or "0X", or decimal digits; the number must end the text.
std::optional<int32_t> parseInteger(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size()) return std::nullopt;

    size_t digitsFrom = at;
    bool hex = false;
    if (text[at] == '$' || text[at] == 'x' || text[at] == 'X') {
        hex = true;
        digitsFrom = at + 1;
    } else if (text[at] == '0' && at + 1 < text.size() &&
               (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        hex = true;
        digitsFrom = at + 2;
    }
    if (digitsFrom == text.size()) return std::nullopt;

    if (hex) {
        // All 32 bits are usable; wider values are out of range.
        uint32_t value = 0;
        for (size_t i = digitsFrom; i < text.size(); ++i) {
            int digit = hexDigitValue(text[i]);
            if (digit < 0 || (value >> 28) != 0) return std::nullopt;
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
        if (negative) value = 0u - value;
        return static_cast<int32_t>(value);
    }

    const uint32_t limit = negative ? 2147483648u : 2147483647u;
    uint32_t value = 0;
    for (size_t i = digitsFrom; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        uint32_t digit = static_cast<uint32_t>(c - '0');
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// One case map per thread, made at first use: opening one costs more than folding a path.
UCaseMap* foldingCaseMap() {
    struct Holder {
        UCaseMap* map = nullptr;
        ~Holder() {
            if (map != nullptr) ucasemap_close(map);
        }
    };
    thread_local Holder holder;
    if (holder.map == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        holder.map = ucasemap_open(nullptr, U_FOLD_CASE_DEFAULT, &status);
        if (U_FAILURE(status)) holder.map = nullptr;
    }
    return holder.map;
}

}  // namespace

int32_t StrToInt(std::string_view text) {
    std::optional<int32_t> value = parseInteger(text);
    if (!value) throw EConvertError::notAnInteger(std::string(text));
    return *value;
}

std::optional<int32_t> readIntegerValue(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::string rewritten = "$";
        rewritten.append(text.substr(2));
        return parseInteger(rewritten);
    }
    return parseInteger(text);
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

int32_t nextUtf8CodePoint(std::string_view text, size_t& i) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    auto at = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    i = static_cast<size_t>(at);
    return c;
}

std::string foldPathCase(std::string_view path) {
    // Most paths are plain ASCII, where default case folding is exactly A-Z to a-z; the membership
    // cache folds every entry of a large list, so this path matters.
    if (isAscii(path)) {
        std::string folded(path);
        for (char& c : folded) c = asciiLower(c);
        return folded;
    }

    // Validate first: ICU would replace ill-formed bytes, and two different byte strings must never
    // fold to the same key.
    if (!isValidUtf8(path)) return std::string(path);
    const int32_t length = static_cast<int32_t>(path.size());

    UCaseMap* caseMap = foldingCaseMap();
    if (caseMap == nullptr) return std::string(path);
    UErrorCode status = U_ZERO_ERROR;
    std::string folded(path.size() + 16, '\0');
    int32_t needed = ucasemap_utf8FoldCase(
        caseMap, folded.data(), static_cast<int32_t>(folded.size()), path.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        folded.assign(static_cast<size_t>(needed), '\0');
        needed =
            ucasemap_utf8FoldCase(caseMap, folded.data(), needed, path.data(), length, &status);
    }
    if (U_FAILURE(status)) return std::string(path);
    folded.resize(static_cast<size_t>(needed));
    return folded;
}

bool pathsEqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return foldPathCase(a) == foldPathCase(b);
}

}  // namespace vantoro
