#pragma once
// JPEG files made in the tests with libjpeg.

#include <algorithm>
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

// How the first component is sampled against the others (2 x 2: chroma at half size both ways),
// and a restart marker every so many MCU rows (0: none).
struct JpegLayout {
    int lumaH = 2;
    int lumaV = 2;
    int restartRows = 0;
    bool arithmetic = false;  // arithmetic coding instead of Huffman coding
};

// Encodes width x height pixels given by `source` (as 3 or 4 samples a pixel in `space`), with
// the ICC profile when one is given.
inline Bytes encodeJpeg(int width, int height, J_COLOR_SPACE space, int components,
                        const std::function<void(int x, int y, uint8_t* samples)>& source,
                        bool progressive = false, const Bytes& iccProfile = {}, int quality = 95,
                        const JpegLayout& layout = {}) {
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
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (components == 3) {
        cinfo.comp_info[0].h_samp_factor = layout.lumaH;
        cinfo.comp_info[0].v_samp_factor = layout.lumaV;
    }
    cinfo.restart_in_rows = layout.restartRows;
    cinfo.arith_code = layout.arithmetic ? TRUE : FALSE;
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

// Camera-like RGB samples for a width x height photo: smooth colour fields with a little grain, so
// that the file is of a camera's size rather than a flat image's.
inline std::function<void(int x, int y, uint8_t* samples)> cameraLikeSamples(int width,
                                                                             int height) {
    return [width, height, grain = uint32_t{1}](int x, int y, uint8_t* s) mutable {
        grain = grain * 1664525u + 1013904223u;
        const int noise = static_cast<int>(grain >> 28) - 8;
        s[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
        s[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
        s[2] = static_cast<uint8_t>(std::clamp(((x + y) / 16 % 64) * 4 + noise, 0, 255));
    };
}

// The same file with its frame header made to claim width x height (a file that claims far more
// than it holds).
inline Bytes claimingSize(Bytes file, int width, int height) {
    for (size_t i = 2; i + 8 < file.size(); ++i) {
        // Start of frame, baseline, progressive or arithmetic-coded: length, precision, size.
        const uint8_t marker = file[i + 1];
        if (file[i] == 0xFF &&
            (marker == 0xC0 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA)) {
            file[i + 5] = static_cast<uint8_t>(height >> 8);
            file[i + 6] = static_cast<uint8_t>(height);
            file[i + 7] = static_cast<uint8_t>(width >> 8);
            file[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    return file;
}

// The offset of the first scan's data: just past its start-of-scan header.
inline size_t firstScanData(const Bytes& file) {
    for (size_t i = 0; i + 3 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA) return i + 2 + (file[i + 2] << 8 | file[i + 3]);
    return 0;
}

}  // namespace vantoro
