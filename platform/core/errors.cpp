/*
 * Builds the texts the error classes carry. The file open and create errors join a path with the
 * system's reason, which is converted to UTF-8 and stripped of its final full stops; errorBoxText
 * decides separately about a closing one. The constructors use the path as given, so a caller that
 * wants the full path shown passes it through fullPathOf first.
 */
#include "platform/core/errors.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/core/system_text.h"

namespace vantoro {

namespace {

// The system words its messages in the encoding of the user's locale (KOI8-R, ISO-8859-1 in an
// older one); the program's texts are UTF-8. Text that cannot be converted stays as it is.
std::string fromLocaleEncoding(std::string text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char byte) {
        return static_cast<unsigned char>(byte) < 0x80;
    });
    const char* codeset = nl_langinfo(CODESET);
    if (ascii || codeset == nullptr || *codeset == '\0' || strcasecmp(codeset, "UTF-8") == 0 ||
        strcasecmp(codeset, "UTF8") == 0) {
        return text;
    }
    const iconv_t converter = iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1)) return text;
    // A byte becomes four at most.
    std::string converted(text.size() * 4, '\0');
    char* in = text.data();
    size_t inLeft = text.size();
    char* out = converted.data();
    size_t outLeft = converted.size();
    // iconv advances both pointers and lowers both counts, so outLeft ends as the unused tail that
    // the resize cuts off: 10 bytes get room for 40, and 28 left over means 12 were written.
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // A conversion that stops midway is dropped whole, so the result never mixes two encodings.
    if (result == static_cast<size_t>(-1) || inLeft != 0) return text;
    converted.resize(converted.size() - outLeft);
    return converted;
}

}  // namespace

std::string systemReason(int errnoValue) {
    std::string reason = fromLocaleEncoding(std::strerror(errnoValue));
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

std::string fullPathOf(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    std::optional<std::string> folder = workingFolder();
    // Without a working folder the name is returned still relative.
    if (!folder) return name;
    // The root already ends in a slash: "/" and "a.jpg" give "/a.jpg".
    if (folder->empty() || folder->back() != '/') *folder += '/';
    return *folder + name;
}

EFOpenError::EFOpenError(const std::string& path, int errnoValue)
    : Error("Cannot open file \"" + path + "\". " + systemReason(errnoValue)) {}

EFCreateError::EFCreateError(const std::string& path, int errnoValue)
    : Error("Cannot create file \"" + path + "\". " + systemReason(errnoValue)) {}

EWriteError::EWriteError() : Error("Stream write error") {}

EReadError::EReadError() : Error("Stream read error") {}

EStringListError::EStringListError(long long index)
    : Error("List index out of bounds (" + std::to_string(index) + ")") {}

EConvertError EConvertError::notAnInteger(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid integer value");
}

EConvertError EConvertError::timeEncode() {
    return EConvertError("Invalid argument to time encode");
}

EIniFileException::EIniFileException(const std::string& path)
    : Error("Unable to write to " + path) {}

EJPEG::EJPEG(int messageCode)
    : Error("JPEG error #" + std::to_string(messageCode)), code_(messageCode) {}

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    // Compared as unsigned, so a text ending in a Cyrillic letter, whose UTF-8 bytes are 0x80 or
    // more, gets the stop; one ending in ")" (0x29), like the list index error, does not.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace vantoro
