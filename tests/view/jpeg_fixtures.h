#pragma once
// JPEG files made in the tests with libjpeg.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "picture_colours.h"

namespace vantoro {

// Encodes width x height pixels given by `source` (as 3 or 4 samples a pixel in `space`), with
// the ICC profile when one is given.
inline Bytes encodeJpeg(int width, int height, J_COLOR_SPACE space, int components,
                        const std::function<void(int x, int y, uint8_t* samples)>& source,
                        bool progressive = false, const Bytes& iccProfile = {}) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (!iccProfile.empty()) {
        jpeg_write_icc_profile(&cinfo, iccProfile.data(),
                               static_cast<unsigned int>(iccProfile.size()));
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) source(x, cinfo.next_scanline, &row[x * components]);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace vantoro
