/*
 * Builds the texts that errors carry. The constructors put a path in as they get it, so a caller
 * that wants the full path passes it through fullPathOf first; systemReason turns an errno value
 * into the closing words.
 */
#include "platform/errors.h"

#include <cstring>
#include <optional>

#include "platform/system_text.h"

namespace vantoro {

std::string systemReason(int errnoValue) {
    std::string reason = std::strerror(errnoValue);
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

std::string fullPathOf(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    std::optional<std::string> folder = workingFolder();
    // With no working folder to be had, the name stays relative.
    if (!folder) return name;
    // The root already ends in "/": there "a.jpg" gives "/a.jpg", while under "/home" it gives
    // "/home/a.jpg".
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
    // "Disk full" gains a period; "Disk full." and a text ending in ")" stay, as those bytes are
    // not above ".". Compared unsigned, the bytes of non-ASCII letters count as above it even
    // where char is signed.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace vantoro
