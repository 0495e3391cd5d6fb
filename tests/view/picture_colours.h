#pragma once
// What the decoder tests compare: the colours a picture shows, without its fourth byte.

#include <cstdint>
#include <ostream>
#include <vector>

#include "view/core/picture.h"

namespace vantoro {

using Bytes = std::vector<uint8_t>;

struct Colour {
    int r, g, b;
    bool operator==(const Colour&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

inline Colour pixelAt(const Picture& picture, int x, int y) {
    const uint32_t v = picture.pixel(x, y);
    return {static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF),
            static_cast<int>(v & 0xFF)};
}

// Every pixel, row by row.
inline std::vector<Colour> pixelsOf(const Picture& picture) {
    std::vector<Colour> pixels;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) pixels.push_back(pixelAt(picture, x, y));
    }
    return pixels;
}

}  // namespace vantoro
