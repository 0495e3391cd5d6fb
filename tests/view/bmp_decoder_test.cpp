#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "previous_photo.h"
#include "view/core/decoders.h"
#include "view/core/view_drawing.h"
#include "view_fixtures.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

using testing::BmpLayout;
using testing::Bytes;
using testing::expectPreviousPhoto;
using testing::makeBmp;
using testing::previousPhoto;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kSkipped = 0;  // what run-length data pass over: black, the fourth byte 0

uint32_t opaque(uint32_t rgb) {
    return 0xFF000000 | rgb;
}

std::vector<uint32_t> opaque(std::initializer_list<uint32_t> rgbs) {
    std::vector<uint32_t> out;
    for (uint32_t rgb : rgbs) out.push_back(opaque(rgb));
    return out;
}

void decode(const Bytes& file, Picture& picture) {
    decodeBmp(file.data(), file.size(), picture);
}

struct DecodeCase {
    const char* what;
    Bytes file;
    int width, height;
    std::vector<uint32_t> pixels;  // top row first, 0xAARRGGBB
};

std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases;
    const uint32_t c0 = 0x112233, c1 = 0xAABBCC, c2 = 0x445566, c3 = 0x778899;

    {  // rows of 10 bits padded to 4 bytes, bottom row first
        BmpLayout s{.width = 10, .height = 2, .bits = 1, .palette = {c0, c1}};
        s.pixels = {0x5F, 0x00, 0, 0, 0xA0, 0xC0, 0, 0};
        cases.push_back(
            {"1 bit", makeBmp(s), 10, 2, opaque({c1, c0, c1, c0, c0, c0, c0, c0, c1, c1,  //
                                                 c0, c1, c0, c1, c1, c1, c1, c1, c0, c0})});
    }
    {  // two colours used: index 5 lies past the palette and draws black
        BmpLayout s{.width = 3, .height = 1, .bits = 4, .palette = {c0, c1}, .colorsUsed = 2};
        s.pixels = {0x01, 0x50, 0, 0};
        cases.push_back(
            {"4 bit, short palette", makeBmp(s), 3, 1, {opaque(c0), opaque(c1), kBlack}});
    }
    {
        BmpLayout s{.width = 2, .height = -2, .bits = 8, .palette = {c0, c1, c2}, .colorsUsed = 3};
        s.pixels = {2, 0, 0, 0, 1, 2, 0, 0};
        cases.push_back({"8 bit, top-down", makeBmp(s), 2, 2, opaque({c2, c0, c1, c2})});
    }
    {  // 5 bits a channel scaled with rounding: 1 -> 8, 31 -> 255
        BmpLayout s{.width = 3, .height = 1, .bits = 16};
        s.pixels = {0xFF, 0x7F, 0x00, 0x7C, 0x01, 0x00, 0, 0};
        cases.push_back({"16 bit 5-5-5", makeBmp(s), 3, 1, opaque({0xFFFFFF, 0xFF0000, 0x000008})});
    }
    {  // masks after a 40-byte header; a green of 1 in 6 bits is 4
        BmpLayout s{.width = 2,
                    .height = 1,
                    .bits = 16,
                    .compression = 3,
                    .masks = {0xF800, 0x07E0, 0x001F}};
        s.pixels = {0xE0, 0x07, 0x20, 0x00};
        cases.push_back({"16 bit fields 5-6-5", makeBmp(s), 2, 1, opaque({0x00FF00, 0x000400})});
    }
    {  // masks inside a version 4 header, in an order of their own
        BmpLayout s{.width = 1,
                    .height = 1,
                    .bits = 32,
                    .compression = 3,
                    .headerSize = 108,
                    .masks = {0x0000FF00, 0x00FF0000, 0xFF000000}};
        s.pixels = {0x00, 0x10, 0x20, 0x30};
        cases.push_back({"32 bit fields", makeBmp(s), 1, 1, {opaque(0x102030)}});
    }
    {
        BmpLayout s{.width = 1, .height = 2, .bits = 24};
        s.pixels = {0x66, 0x55, 0x44, 0, 0x33, 0x22, 0x11, 0};
        cases.push_back({"24 bit, bottom-up", makeBmp(s), 1, 2, opaque({c0, c2})});
        s.height = -2;
        cases.push_back({"24 bit, top-down", makeBmp(s), 1, 2, opaque({c2, c0})});
    }
    {
        BmpLayout s{.width = 2, .height = 1, .bits = 24, .headerSize = 12};
        s.pixels = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0};
        cases.push_back({"OS/2 core, 24 bit", makeBmp(s), 2, 1, opaque({c0, c2})});
    }
    {  // a full palette of 3-byte entries
        BmpLayout s{.width = 2, .height = 1, .bits = 8, .headerSize = 12};
        for (uint32_t i = 0; i < 256; ++i) s.palette.push_back(i * 0x010203);
        s.pixels = {7, 255, 0, 0};
        cases.push_back({"OS/2 core, 8 bit", makeBmp(s), 2, 1,
                         opaque({7 * 0x010203, 255 * 0x010203 & 0xFFFFFF})});
    }
    {  // not single-plane, so not the straight copy: drawn like any bitmap, opaque
        BmpLayout s{.width = 1, .height = 1, .bits = 32, .planes = 2};
        s.pixels = {0x33, 0x22, 0x11, 0x44};
        cases.push_back({"32 bit, two planes", makeBmp(s), 1, 1, {opaque(c0)}});
    }
    {  // the straight copy keeps the fourth byte as the file has it
        BmpLayout s{.width = 2, .height = 2, .bits = 32};
        s.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        cases.push_back({"32 bit straight, bottom-up",
                         makeBmp(s),
                         2,
                         2,
                         {0x0C0B0A09, 0x100F0E0D, 0x04030201, 0x08070605}});
        s.height = -2;
        s.headerSize = 124;
        cases.push_back({"32 bit straight, top-down, version 5 header",
                         makeBmp(s),
                         2,
                         2,
                         {0x04030201, 0x08070605, 0x0C0B0A09, 0x100F0E0D}});
    }
    {  // runs, an absolute run with its pad byte, a run cut at the right edge, end of line,
       // delta and end of bitmap; skipped pixels stay black
        BmpLayout s{.width = 4,
                    .height = 3,
                    .bits = 8,
                    .compression = 1,
                    .palette = {c0, c1, c2, c3},
                    .colorsUsed = 4};
        s.pixels = {3, 1, 0, 0,                    // bottom row: 3 x c1, end of line
                    0, 3, 2, 3, 2, 0, 5, 3, 0, 0,  // c2 c3 c2, then 5 x c3 cut to 1
                    0, 2, 2, 0, 1, 1, 0, 1};       // top row: delta 2 right, c1, end
        s.imageSize = static_cast<uint32_t>(s.pixels.size());
        cases.push_back({"RLE8",
                         makeBmp(s),
                         4,
                         3,
                         {kSkipped, kSkipped, opaque(c1), kSkipped,        //
                          opaque(c2), opaque(c3), opaque(c2), opaque(c3),  //
                          opaque(c1), opaque(c1), opaque(c1), kSkipped}});
    }
    {
        BmpLayout s{.width = 5, .height = 2, .bits = 4, .compression = 2};
        for (uint32_t i = 0; i < 16; ++i) s.palette.push_back(i * 0x111111);
        // bottom: a run alternating two nibbles; top: 5 nibbles absolute, padded to 4 bytes
        s.pixels = {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1};
        cases.push_back({"RLE4", makeBmp(s), 5, 2,
                         opaque({0x333333, 0x444444, 0x555555, 0x666666, 0x777777,  //
                                 0x111111, 0x222222, 0x111111, 0x222222, 0x111111})});
        // delta one right and one up, then two pixels; no end of bitmap: the data just stop
        s.pixels = {0, 2, 1, 1, 2, 0x67};
        cases.push_back({"RLE4 delta",
                         makeBmp(s),
                         5,
                         2,
                         {kSkipped, opaque(0x666666), opaque(0x777777), kSkipped, kSkipped,  //
                          kSkipped, kSkipped, kSkipped, kSkipped, kSkipped}});
    }
    return cases;
}

TEST(BmpDecoder, DecodesEveryVariant) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.what);
        Picture picture = previousPhoto();
        decode(c.file, picture);
        ASSERT_EQ(picture.width(), c.width);
        ASSERT_EQ(picture.height(), c.height);
        EXPECT_EQ(testing::allPixels(picture), c.pixels);
    }
}

// Header fields patched into an otherwise good 24-bit file.
struct Field {
    size_t offset;
    uint32_t value;
    size_t bytes = 4;
};

Bytes patched(std::initializer_list<Field> fields) {
    Bytes file = makeBmp({.width = 1, .height = 1, .bits = 24, .pixels = {1, 2, 3, 0}});
    for (const Field& f : fields)
        for (size_t i = 0; i < f.bytes; ++i)
            file[f.offset + i] = static_cast<uint8_t>(f.value >> (8 * i));
    return file;
}

constexpr size_t kHeaderSize = 14, kWidth = 18, kHeight = 22, kBits = 28, kCompression = 30;

TEST(BmpDecoder, RefusesWhatItCannotDrawAndLeavesThePictureAsItWas) {
    struct Case {
        const char* what;
        Bytes file;
    };
    Bytes notBm = patched({});
    notBm[0] = 'X';
    const Case cases[] = {
        {"no BM", notBm},
        {"header of 20 bytes", patched({{kHeaderSize, 20}})},
        {"width 0", patched({{kWidth, 0}})},
        {"negative width", patched({{kWidth, uint32_t(-1)}})},
        {"height 0", patched({{kHeight, 0}})},
        {"height of the most negative number", patched({{kHeight, uint32_t(INT_MIN)}})},
        {"2 bits", patched({{kBits, 2, 2}})},
        {"0 bits", patched({{kBits, 0, 2}})},
        {"64 bits", patched({{kBits, 64, 2}})},
        {"JPEG inside", patched({{kCompression, 4}})},
        {"bit fields at 24 bits", patched({{kCompression, 3}})},
        {"RLE8 at 24 bits", patched({{kCompression, 1}})},
        {"RLE4 at 8 bits", patched({{kCompression, 2}, {kBits, 8, 2}})},
        {"RLE8 top-down", patched({{kCompression, 1}, {kBits, 8, 2}, {kHeight, uint32_t(-1)}})},
        {"OS/2 core at 16 bits",
         makeBmp({.width = 1, .height = 1, .bits = 16, .headerSize = 12, .pixels = {0, 0, 0, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture = previousPhoto();
        try {
            decode(c.file, picture);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid");
        }
        expectPreviousPhoto(picture);
    }
}

TEST(BmpDecoder, EarlyEndIsAReadErrorAndLeavesThePictureAsItWas) {
    struct Case {
        const char* what;
        Bytes file;
    };
    auto cut = [](Bytes file, size_t size) {
        file.resize(size);
        return file;
    };
    const Bytes rgb = makeBmp({.width = 2, .height = 2, .bits = 24, .pixels = Bytes(16, 7)});
    const Bytes palette8 = makeBmp({.width = 1,
                                    .height = 1,
                                    .bits = 8,
                                    .palette = std::vector<uint32_t>(256, 0x010203),
                                    .pixels = {0, 0, 0, 0}});
    const Bytes fields = makeBmp({.width = 1,
                                  .height = 1,
                                  .bits = 16,
                                  .compression = 3,
                                  .masks = {0xF800, 0x07E0, 0x001F},
                                  .pixels = {0, 0, 0, 0}});
    const Bytes rle = makeBmp({.width = 2,
                               .height = 1,
                               .bits = 8,
                               .compression = 1,
                               .palette = {0},
                               .colorsUsed = 1,
                               .imageSize = 100,
                               .pixels = {2, 0, 0, 1}});
    Bytes farOffset = rgb;
    farOffset[10] = 0xFF;
    farOffset[11] = 0xFF;
    const Case cases[] = {
        {"file header only", cut(rgb, 16)},
        {"info header cut", cut(rgb, 40)},
        {"last row cut", cut(rgb, rgb.size() - 1)},
        {"pixel data past the end", farOffset},
        {"palette cut", cut(palette8, 14 + 40 + 100)},
        {"masks cut", cut(fields, 14 + 40 + 8)},
        {"run-length data shorter than the header says", rle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture = previousPhoto();
        try {
            decode(c.file, picture);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "Stream read error");
        }
        expectPreviousPhoto(picture);
    }
}

TEST(BmpDecoder, StraightCopyCutShortKeepsTheNewSizeAndTheRowsRead) {
    // 2 x 3, bottom row first; the file holds one and a half rows
    Bytes file = makeBmp(
        {.width = 2, .height = 3, .bits = 32, .pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
    Picture picture = previousPhoto();
    EXPECT_THROW(decode(file, picture), EReadError);
    ASSERT_EQ(picture.width(), 2);
    ASSERT_EQ(picture.height(), 3);
    EXPECT_EQ(testing::allPixels(picture),
              (std::vector<uint32_t>{0, 0, 0, 0, 0x04030201, 0x08070605}));
}

TEST(BmpDecoder, PictureTooLargeForMemoryLeavesItEmpty) {
    const Bytes straight = makeBmp({.width = 1000000, .height = 1000000, .bits = 32});
    const Bytes runLength = makeBmp({.width = 1000000,
                                     .height = 1000000,
                                     .bits = 8,
                                     .compression = 1,
                                     .palette = {0},
                                     .colorsUsed = 1,
                                     .pixels = {0, 1}});
    for (const Bytes* file : {&straight, &runLength}) {
        Picture picture = previousPhoto();
        try {
            decode(*file, picture);
            ADD_FAILURE() << "accepted";
        } catch (const EOutOfResources& e) {
            EXPECT_STREQ(e.what(), "Can't allocate the DIB handle");
        }
        EXPECT_TRUE(picture.empty());
    }
}

// The memory the process holds now (not its peak), from the kernel's count of resident pages.
size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST(BmpDecoder, SmallDamagedFileClaimingAHugePictureTakesLittleMemory) {
    // 8000 x 8000 is a raster of 256 MB; each file holds a few bytes of it
    const Bytes runLength = makeBmp({.width = 8000,
                                     .height = 8000,
                                     .bits = 8,
                                     .compression = 1,
                                     .palette = {0xFFFFFF},
                                     .colorsUsed = 1,
                                     .pixels = {2, 0, 0, 1}});
    const Bytes straight =
        makeBmp({.width = 8000, .height = 8000, .bits = 32, .pixels = Bytes(32000, 0xFF)});
    for (const Bytes* file : {&runLength, &straight}) {
        Picture picture;
        const size_t before = residentBytes();
        try {
            decode(*file, picture);
        } catch (const EReadError&) {  // the straight copy's data end early
        }
        const size_t after = residentBytes();
        ASSERT_EQ(picture.width(), 8000);
        // the written bottom row is white, the rest black
        EXPECT_EQ(testing::argbAt(picture, 1, 7999) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(testing::argbAt(picture, 1, 0), 0u);
        EXPECT_LT(after, before + (size_t{32} << 20));
    }
}

// Rows that the runs never reach (skipped by a delta or an end of line, or above where the data
// end) are held apart as the black the picture started with, wherever they lie; the rows written
// stay stored, black where the runs left them.
TEST(BmpDecoder, RowsTheRunsSkipAreHeldApartAsBlack) {
    constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
    // 4 x 12, bottom row first: a pixel on row 11 from the top, a delta of 3 rows up and a column
    // on, a pixel on row 8, two ends of line (row 7 skipped), a pixel on row 6, then the end of the
    // bitmap: rows 5 to 0 are never reached.
    const Bytes pixels = {1, 0, 0, 2, 1, 3, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1};
    const Bytes file = makeBmp({.width = 4,
                                .height = 12,
                                .bits = 8,
                                .compression = 1,
                                .palette = {kRed, kBlue},
                                .colorsUsed = 2,
                                .pixels = pixels});
    Picture picture;
    decode(file, picture);
    ASSERT_EQ(picture.width(), 4);
    ASSERT_EQ(picture.height(), 12);
    std::vector<std::pair<int, int>> runs;
    for (const BlankRows::Run& run : picture.blankRows().runs)
        runs.emplace_back(run.first, run.end);
    // The rows above where the data end are the top rows; those in between, blank runs.
    EXPECT_EQ(picture.topRows(), 6);
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{7, 8}, {9, 11}}));
    std::vector<uint32_t> expected(48, 0);
    expected[11 * 4 + 0] = opaque(kRed);
    expected[8 * 4 + 2] = opaque(kBlue);
    expected[6 * 4 + 0] = opaque(kRed);
    EXPECT_EQ(testing::allPixels(picture), expected);
}

// A run-length bitmap of 8000 x 8000 (a raster of 256 MB) that writes one pixel, then skips 255
// rows, over and over: loading and fitting it full screen takes about what those pixels take, not
// a page of memory for each row between, nor a huge page for each pixel.
TEST(BmpDecoder, RunsThatSkipMostRowsCostWhatTheyWrite) {
    Bytes pixels;
    for (int y = 0; y < 8000; y += 255) pixels.insert(pixels.end(), {1, 0, 0, 2, 0, 255});
    pixels.insert(pixels.end(), {0, 1});
    const Bytes file = makeBmp({.width = 8000,
                                .height = 8000,
                                .bits = 8,
                                .compression = 1,
                                .palette = {0xFFFFFF},
                                .colorsUsed = 1,
                                .pixels = pixels});
    Picture picture;
    const size_t before = residentBytes();
    decode(file, picture);
    const FittedPicture fitted = fitIntoView(picture, 1920, 1080, ScalingFilter::Box);
    const size_t after = residentBytes();
    ASSERT_EQ(picture.height(), 8000);
    EXPECT_EQ(testing::argbAt(picture, 0, 7999), 0xFFFFFFFFu);
    EXPECT_EQ(testing::argbAt(picture, 0, 7998), 0u);
    EXPECT_EQ(fitted.rect.height, 1080);
    EXPECT_LT(after, before + (size_t{32} << 20));
}

// Whatever the file holds, the decoder stops at its end: every cut of every variant either decodes
// or fails with one of the bitmap's own errors.
TEST(BmpDecoder, EveryCutOfEveryVariantEndsCleanly) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.what);
        for (size_t size = 0; size < c.file.size(); ++size) {
            const Bytes cut(c.file.begin(), c.file.begin() + static_cast<ptrdiff_t>(size));
            Picture picture;
            try {
                decode(cut, picture);
            } catch (const EReadError&) {
            } catch (const EInvalidGraphic& e) {
                EXPECT_STREQ(e.what(), "Bitmap image is not valid") << size;
            }
        }
    }
}

}  // namespace
}  // namespace vantoro
