#pragma once
// Small fixtures for the view's tests: bitmap files written byte by byte, pictures made pixel by
// pixel. Their files go into tests/scratch_folder.h's ScratchFolder, aside.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "view/core/picture.h"

namespace vantoro::testing {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A bitmap file as its headers describe it. The pixel data are given as stored, rows padded by
// the caller; the builder writes the headers, masks and palette in front of them.
struct BmpLayout {
    int32_t width = 1;
    int32_t height = 1;  // negative: top row first
    uint16_t bits = 24;
    uint32_t compression = 0;  // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
    uint16_t planes = 1;
    uint32_t headerSize = 40;         // 12 writes the OS/2 core header
    std::vector<uint32_t> palette{};  // 0xRRGGBB
    std::vector<uint32_t> masks{};    // red, green, blue
    uint32_t colorsUsed = 0;
    uint32_t imageSize = 0;
    Bytes pixels{};
};

inline Bytes makeBmp(const BmpLayout& layout) {
    const bool core = layout.headerSize == 12;
    const bool masksInHeader = layout.headerSize >= 52;
    const uint32_t maskBytes = masksInHeader ? 0 : static_cast<uint32_t>(layout.masks.size()) * 4;
    const uint32_t paletteBytes = static_cast<uint32_t>(layout.palette.size()) * (core ? 3 : 4);
    const uint32_t pixelOffset = 14 + layout.headerSize + maskBytes + paletteBytes;

    Bytes out = {'B', 'M'};
    put32(out, pixelOffset + static_cast<uint32_t>(layout.pixels.size()));
    put32(out, 0);
    put32(out, pixelOffset);
    put32(out, layout.headerSize);
    if (core) {
        put16(out, static_cast<uint32_t>(layout.width));
        put16(out, static_cast<uint32_t>(layout.height));
        put16(out, layout.planes);
        put16(out, layout.bits);
    } else {
        put32(out, static_cast<uint32_t>(layout.width));
        put32(out, static_cast<uint32_t>(layout.height));
        put16(out, layout.planes);
        put16(out, layout.bits);
        put32(out, layout.compression);
        put32(out, layout.imageSize);
        put32(out, 2835);
        put32(out, 2835);
        put32(out, layout.colorsUsed);
        put32(out, 0);
        // The rest of a larger header: the masks first, then zeros.
        const size_t headerEnd = 14 + layout.headerSize;
        if (masksInHeader)
            for (uint32_t mask : layout.masks) put32(out, mask);
        out.resize(headerEnd, 0);
    }
    if (!masksInHeader)
        for (uint32_t mask : layout.masks) put32(out, mask);
    for (uint32_t colour : layout.palette) {
        out.push_back(static_cast<uint8_t>(colour));
        out.push_back(static_cast<uint8_t>(colour >> 8));
        out.push_back(static_cast<uint8_t>(colour >> 16));
        if (!core) out.push_back(0);
    }
    out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
    return out;
}

// A pixel as 0xAARRGGBB, the fourth byte in the top bits.
inline uint32_t argbAt(const Picture& picture, int x, int y) {
    return picture.pixel(x, y);
}

// Every pixel of the picture, top row first, as 0xAARRGGBB.
inline std::vector<uint32_t> allPixels(const Picture& picture) {
    std::vector<uint32_t> out;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) out.push_back(argbAt(picture, x, y));
    return out;
}

// Writes a pixel given as 0xAARRGGBB into a stored row.
inline void setArgb(Picture& picture, int x, int y, uint32_t v) {
    uint8_t* p = picture.scanLine(y) + 4 * x;
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline Picture makePicture(int width, int height, const std::function<uint32_t(int, int)>& argb) {
    Picture picture;
    picture.setSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setArgb(picture, x, y, argb(x, y));
    return picture;
}

// A 24-bit bottom-up bitmap of the given pixels (0xRRGGBB, top row first).
inline Bytes bmp24(int width, int height, const std::function<uint32_t(int, int)>& rgb) {
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    for (int row = height - 1; row >= 0; --row) {
        const size_t start = layout.pixels.size();
        for (int x = 0; x < width; ++x) {
            const uint32_t v = rgb(x, row);
            layout.pixels.push_back(static_cast<uint8_t>(v));
            layout.pixels.push_back(static_cast<uint8_t>(v >> 8));
            layout.pixels.push_back(static_cast<uint8_t>(v >> 16));
        }
        layout.pixels.resize(start + stride, 0);
    }
    return makeBmp(layout);
}

}  // namespace vantoro::testing
