#pragma once
// PNG files made in the tests with libpng, from samples given row by row.

#include <png.h>
#include <zlib.h>

#include <vector>

#include "picture_colours.h"

namespace vantoro {

// What a fixture holds: samples row by row (each sample as a number of the file's bit depth),
// and optionally a palette, a tRNS chunk and an ICC profile.
struct PngSpec {
    int width = 4;
    int height = 2;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<int> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;  // tRNS of a palette file
    bool keyed = false;                  // tRNS of a grey or RGB file
    png_color_16 key{};
    // Written into an iCCP chunk as it is (not with a palette): libpng would check the profile and
    // refuse a damaged one, which a file from elsewhere can carry all the same.
    Bytes profile;
};

inline void appendToBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline Bytes encodePng(const PngSpec& fixture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colourType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty()) {
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    }
    if (!fixture.paletteAlpha.empty()) {
        png_set_tRNS(png, info, fixture.paletteAlpha.data(),
                     static_cast<int>(fixture.paletteAlpha.size()), nullptr);
    }
    if (fixture.keyed) png_set_tRNS(png, info, nullptr, 0, &fixture.key);
    png_write_info(png, info);
    if (!fixture.profile.empty()) {
        uLongf packedSize = compressBound(static_cast<uLong>(fixture.profile.size()));
        Bytes chunk{'c', 'a', 'm', 'e', 'r', 'a', 0, 0};
        const size_t header = chunk.size();
        chunk.resize(header + packedSize);
        compress(chunk.data() + header, &packedSize, fixture.profile.data(),
                 static_cast<uLong>(fixture.profile.size()));
        chunk.resize(header + packedSize);
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("iCCP"), chunk.data(), chunk.size());
    }

    const int channels = png_get_channels(png, info);
    const size_t perRow = static_cast<size_t>(fixture.width) * channels;
    std::vector<Bytes> rows(fixture.height, Bytes(png_get_rowbytes(png, info), 0));
    for (int y = 0; y < fixture.height; ++y) {
        for (size_t i = 0; i < perRow; ++i) {
            const int v = fixture.samples[y * perRow + i];
            if (fixture.bitDepth == 16) {
                rows[y][2 * i] = static_cast<uint8_t>(v >> 8);
                rows[y][2 * i + 1] = static_cast<uint8_t>(v);
            } else {
                // Packed depths: the leftmost sample in the high bits.
                const size_t bit = i * fixture.bitDepth;
                rows[y][bit / 8] |= static_cast<uint8_t>(v << (8 - fixture.bitDepth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace vantoro
