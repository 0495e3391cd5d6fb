#pragma once
// The bytes of a trash info file's Path= value, its %XX escapes undone.

#include <string>

namespace vantoro::testing {

inline std::string percentDecoded(const std::string& escaped) {
    std::string bytes;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            bytes += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += escaped[i];
        }
    }
    return bytes;
}

}  // namespace vantoro::testing
