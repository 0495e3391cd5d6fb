// A JPEG whose data end early shows what libjpeg itself makes of it, to the pixel, although the
// decoder stops asking for rows once only the library's one-colour fill is left.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "jpeg_fixtures.h"
#include "view/decoders.h"
#include "view_fixtures.h"

namespace vantoro {
namespace {

void ignoreMessage(j_common_ptr, int) {}

// Every pixel as libjpeg decodes the file on its own, with the view's settings, as 0xAARRGGBB.
std::vector<uint32_t> libraryPixels(const Bytes& file) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    errors.emit_message = ignoreMessage;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.do_block_smoothing = TRUE;
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    std::vector<uint32_t> pixels(static_cast<size_t>(cinfo.output_width) * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(&pixels[cinfo.output_scanline * cinfo.output_width]);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

// The offset of the first scan's data: just past its start-of-scan header.
size_t firstScanData(const Bytes& file) {
    for (size_t i = 0; i + 3 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA) return i + 2 + (file[i + 2] << 8 | file[i + 3]);
    return 0;
}

// The offset of the start-of-frame marker.
size_t startOfFrame(const Bytes& file) {
    for (size_t i = 0; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) return i;
    return 0;
}

struct Case {
    const char* name;
    bool progressive;
    JpegLayout layout;
};

TEST(JpegTruncation, TheFillIsTheLibrarysOwnToThePixel) {
    const Case cases[] = {
        {"baseline 4:2:0", false, {2, 2, 0}},
        {"baseline 4:2:2", false, {2, 1, 0}},
        {"baseline 4:4:4", false, {1, 1, 0}},
        {"baseline 4:2:0, restart every row", false, {2, 2, 1}},
        {"progressive 4:2:0", true, {2, 2, 0}},
        {"progressive 4:4:4", true, {1, 1, 0}},
        {"progressive 4:2:0, restart every row", true, {2, 2, 1}},
    };
    constexpr int kWidth = 96, kHeight = 400;
    for (const Case& c : cases) {
        const Bytes whole =
            encodeJpeg(kWidth, kHeight, JCS_RGB, 3, cameraLikeSamples(kWidth, kHeight),
                       c.progressive, {}, 90, c.layout);
        const size_t data = firstScanData(whole);
        ASSERT_GT(data, 0u) << c.name;
        // Cut at the data's start, a little into them, and further on.
        bool filled = false;
        for (const size_t cut : {data, data + 40, data + 400, data + 3000}) {
            const Bytes file(whole.begin(),
                             whole.begin() + static_cast<long>(std::min(cut, whole.size())));
            const std::string what = std::string(c.name) + ", cut at " + std::to_string(cut);
            Picture picture;
            try {
                decodeJpeg(file.data(), file.size(), picture);
            } catch (const std::exception& e) {
                ADD_FAILURE() << what << ": " << e.what();
                continue;
            }
            ASSERT_EQ(picture.width(), kWidth) << what;
            EXPECT_EQ(test::allPixels(picture), libraryPixels(file)) << what;
            filled = filled || picture.storedRows() < kHeight;
        }
        // Whole, but claiming four times its height: the data end at the end-of-image marker.
        Bytes tall = whole;
        const size_t frame = startOfFrame(tall);
        ASSERT_GT(frame, 0u) << c.name;
        tall[frame + 5] = static_cast<uint8_t>((kHeight * 4) >> 8);
        tall[frame + 6] = static_cast<uint8_t>(kHeight * 4);
        Picture picture;
        decodeJpeg(tall.data(), tall.size(), picture);
        ASSERT_EQ(picture.height(), kHeight * 4) << c.name;
        EXPECT_EQ(test::allPixels(picture), libraryPixels(tall))
            << c.name << ", claiming more rows";
        EXPECT_LT(picture.storedRows(), kHeight * 2) << c.name << ", claiming more rows";
        // The decoder did stop early somewhere, or the comparison proves nothing about the fill.
        EXPECT_TRUE(filled) << c.name;
    }
}

}  // namespace
}  // namespace vantoro
