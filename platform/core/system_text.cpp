#include "platform/core/system_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantoro {

namespace {

// Calls `call(buffer, size)` with a buffer twice as large each time the text did not fit: the call
// returns the text's length, or -1 with errno set, ERANGE when the buffer was too small. A length
// that fills the whole buffer may have been cut short, so it asks for more room too.
template <typename Call>
std::optional<std::string> textOfGrowingBuffer(Call call) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = call(buffer.data(), buffer.size());
        if (length >= 0 && static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
        if (length < 0 && errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::optional<std::string> linkTarget(const std::string& path) {
    return textOfGrowingBuffer(
        [&path](char* buffer, size_t size) { return ::readlink(path.c_str(), buffer, size); });
}

std::optional<std::string> workingFolder() {
    return textOfGrowingBuffer([](char* buffer, size_t size) -> ssize_t {
        if (::getcwd(buffer, size) == nullptr) return -1;
        return static_cast<ssize_t>(std::strlen(buffer));
    });
}

}  // namespace vantoro
