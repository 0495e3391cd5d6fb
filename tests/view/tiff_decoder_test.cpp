/*
 * Writes small TIFF files with libtiff into a scratch folder, reads them back as bytes and checks
 * what decodeTiff makes of them. A table joins a Layout, which says how the file is stored, with
 * one function for the samples that go in and another for the colours that should come out.
 * writeImage turns a layout and a sample function into one image of an open file, and the tests
 * share it. Further tests cover a file with two images and rejected files, which must raise an
 * error naming the format and leave the picture untouched.
 */
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "picture_colours.h"
#include "platform/core/errors.h"
#include "tests/scratch_folder.h"
#include "view/core/decoders.h"
#include "view/core/picture.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

namespace fs = std::filesystem;

using testing::ScratchFolder;

// Samples of pixel (x, y) at full range for the bit depth, in the file's sample order.
using SampleSource = std::function<std::vector<int>(int x, int y)>;

// The cases fill this by position, so the order of the fields matters: a new one belongs at the
// end, or the existing brace lists would set the wrong members. Fields left out keep their
// defaults, which describe uncompressed 8-bit RGB in strips.
struct Layout {
    int photometric = PHOTOMETRIC_RGB;
    int samples = 3;
    int bits = 8;
    int compression = COMPRESSION_NONE;
    int tile = 0;  // edge of square tiles; 0 writes strips of 3 rows
    bool separatePlanes = false;
    // A negative value writes no EXTRASAMPLES tag at all.
    int extraSample = -1;  // kind of the fourth sample of RGBA files
};

// Writes one image into an open file: first the tags, then the pixels, then the directory. The
// tags must come first because libtiff works out strip, tile and codec settings from them when
// pixel data are written. Calling it again on the same handle adds a further image.
void writeImage(TIFF* tif, const Layout& layout, int width, int height,
                const SampleSource& source) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                 layout.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // PREDICTOR belongs to the codec, so libtiff accepts it only once COMPRESSION is set. The
    // value 2 stores each sample as the difference from the same channel of the pixel to its left,
    // which the reader has to add up again.
    if (layout.compression == COMPRESSION_LZW) TIFFSetField(tif, TIFFTAG_PREDICTOR, 2);
    if (layout.extraSample >= 0) {
        const uint16_t kinds[] = {static_cast<uint16_t>(layout.extraSample)};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    if (layout.photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
        // TIFF colour maps hold 16-bit values. Multiplying by 257 repeats the byte, so 255 becomes
        // 65535 and narrowing gives back the exact number. Entry 10 is red 245, green 10, blue 50,
        // the same formula as paletteColour below.
        std::vector<uint16_t> r(256), g(256), b(256);
        for (int i = 0; i < 256; ++i) {
            r[i] = static_cast<uint16_t>((255 - i) * 257);
            g[i] = static_cast<uint16_t>(i * 257);
            b[i] = static_cast<uint16_t>((i * 5 % 256) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }

    // Chunks are written sample by sample when planes are separate, else all samples together.
    const int planes = layout.separatePlanes ? layout.samples : 1;
    const int perPixel = layout.separatePlanes ? 1 : layout.samples;
    const int bytes = layout.bits / 8;
    // Stores the samples of one pixel that belong to the given plane. With all samples together
    // plane is 0 and i runs through them; with separate planes i stays 0 and plane picks the
    // sample.
    auto fill = [&](uint8_t* out, int x, int y, int plane) {
        const std::vector<int> s = source(x, y);
        for (int i = 0; i < perPixel; ++i) {
            const int v = s[plane + i];
            if (bytes == 2) {
                // Copied in the machine's own byte order, which is what libtiff expects from its
                // caller.
                const uint16_t w = static_cast<uint16_t>(v);
                std::memcpy(out + 2 * i, &w, 2);
            } else {
                out[i] = static_cast<uint8_t>(v);
            }
        }
    };
    if (layout.tile > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, layout.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, layout.tile);
        // One buffer serves every tile. Where a tile reaches beyond the image, its padding keeps
        // zeros or pixels of an earlier tile, which must not show in the decoded picture.
        Bytes buffer(static_cast<size_t>(layout.tile) * layout.tile * perPixel * bytes, 0);
        for (int plane = 0; plane < planes; ++plane) {
            for (int ty = 0; ty < height; ty += layout.tile) {
                for (int tx = 0; tx < width; tx += layout.tile) {
                    for (int y = 0; y < layout.tile; ++y) {
                        for (int x = 0; x < layout.tile; ++x) {
                            // Keeps the sample function from being asked for pixels outside the
                            // image.
                            if (tx + x < width && ty + y < height) {
                                fill(&buffer[(y * layout.tile + x) * perPixel * bytes], tx + x,
                                     ty + y, plane);
                            }
                        }
                    }
                    TIFFWriteTile(tif, buffer.data(), tx, ty, 0, static_cast<uint16_t>(plane));
                }
            }
        }
    } else {
        // The 18 rows of the layout cases make 6 strips per plane, and the 64 rows of the
        // rejection test make 22, the last with a single row.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 3);
        Bytes row(static_cast<size_t>(width) * perPixel * bytes);
        // The plane loop is the outer one so that rows go out in ascending order within each
        // plane; compressed strips can't be written in random order.
        for (int plane = 0; plane < planes; ++plane) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) fill(&row[x * perPixel * bytes], x, y, plane);
                TIFFWriteScanline(tif, row.data(), y, static_cast<uint16_t>(plane));
            }
        }
    }
    // Closes this image and leaves the handle ready for the next one, which is how the two-image
    // file is made.
    TIFFWriteDirectory(tif);
}

Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The weights of x and y differ, so swapped axes show: red(1, 0) is 13 but red(0, 1) is 1. The
// remainder keeps the result within a byte: red(19, 17) is 264 - 256 = 8.
int red(int x, int y) {
    return (x * 13 + y) % 256;
}
int green(int x, int y) {
    return (y * 17 + 3 * x) % 256;
}
int blue(int x, int y) {
    return (x * y * 7) % 256;
}
int grey(int x, int y) {
    return (x * 11 + y * 19) % 256;
}

// samples gives what is written to the file, in its own sample order and depth; expected gives the
// 8-bit colour that the decoder should produce for the same pixel.
struct Case {
    const char* name;
    Layout layout;
    SampleSource samples;
    std::function<Colour(int x, int y)> expected;
};

std::vector<Case> decodeCases() {
    const auto rgb8 = [](int x, int y) {
        return std::vector<int>{red(x, y), green(x, y), blue(x, y)};
    };
    const auto rgb16Samples = [](int x, int y) {
        // Both bytes of each sample are equal (13 * 257 = 0x0D0D), so dropping the low byte and
        // rounding lead to the same 8-bit value and the comparison can be exact.
        return std::vector<int>{red(x, y) * 257, green(x, y) * 257, blue(x, y) * 257};
    };
    const auto rgba8 = [](int x, int y) {
        // The alpha changes from pixel to pixel, so a decoder that multiplied or divided by it
        // would miss the expected colours.
        return std::vector<int>{red(x, y), green(x, y), blue(x, y), (x * 37 + y) % 256};
    };
    const auto colour = [](int x, int y) { return Colour{red(x, y), green(x, y), blue(x, y)}; };
    const auto grey16Samples = [](int x, int y) { return std::vector<int>{grey(x, y) * 257}; };
    const auto greyColour = [](int x, int y) { return Colour{grey(x, y), grey(x, y), grey(x, y)}; };
    // Inks without black, or full black: the conversion is then exact.
    const auto cmyk8 = [](int x, int y) {
        return std::vector<int>{red(x, y), green(x, y), blue(x, y), x == 0 ? 255 : 0};
    };
    const auto cmykColour = [](int x, int y) {
        if (x == 0) return Colour{0, 0, 0};
        // Ink is the complement of light: at (1, 0) the first ink is 13, so red is 242.
        return Colour{255 - red(x, y), 255 - green(x, y), 255 - blue(x, y)};
    };
    const auto paletteIndex = [](int x, int y) { return std::vector<int>{(x * 9 + y * 4) % 256}; };
    const auto paletteColour = [](int x, int y) {
        const int i = (x * 9 + y * 4) % 256;
        return Colour{255 - i, i, i * 5 % 256};
    };

    Layout rgb;
    Layout rgbLzw{PHOTOMETRIC_RGB, 3, 8, COMPRESSION_LZW};
    Layout rgbDeflateTiles{PHOTOMETRIC_RGB, 3, 8, COMPRESSION_ADOBE_DEFLATE, 16};
    Layout rgbPackBits{PHOTOMETRIC_RGB, 3, 8, COMPRESSION_PACKBITS};
    Layout rgb16{PHOTOMETRIC_RGB, 3, 16, COMPRESSION_NONE};
    // With LZW the predictor is on as well; in separate planes the neighbouring sample is then the
    // previous pixel's, as each plane has one channel.
    Layout rgbPlanes{PHOTOMETRIC_RGB, 3, 8, COMPRESSION_LZW, 0, true};
    Layout rgbPlaneTiles{PHOTOMETRIC_RGB, 3, 8, COMPRESSION_NONE, 16, true};
    Layout rgbPlaneDeflateTiles{PHOTOMETRIC_RGB, 3, 8, COMPRESSION_ADOBE_DEFLATE, 16, true};
    Layout grey8{PHOTOMETRIC_MINISBLACK, 1, 8, COMPRESSION_LZW};
    Layout grey16{PHOTOMETRIC_MINISBLACK, 1, 16, COMPRESSION_PACKBITS};
    Layout grey16Tiles{PHOTOMETRIC_MINISBLACK, 1, 16, COMPRESSION_ADOBE_DEFLATE, 16};
    // Takes the same samples as the other 16-bit grey cases but expects them inverted, so a stored
    // 0 must come out as 255.
    Layout whiteIsZero16Tiles{PHOTOMETRIC_MINISWHITE, 1, 16, COMPRESSION_NONE, 16};
    Layout palette{PHOTOMETRIC_PALETTE, 1, 8, COMPRESSION_PACKBITS};
    Layout rgbaUnassociated{PHOTOMETRIC_RGB,       4, 8, COMPRESSION_NONE, 0, false,
                            EXTRASAMPLE_UNASSALPHA};
    Layout rgbaAssociated{PHOTOMETRIC_RGB,       4, 8, COMPRESSION_LZW, 16, false,
                          EXTRASAMPLE_ASSOCALPHA};
    Layout cmyk{PHOTOMETRIC_SEPARATED, 4, 8, COMPRESSION_NONE};

    return {
        {"RGB 8 bits, strips, uncompressed", rgb, rgb8, colour},
        {"RGB 8 bits, strips, LZW with predictor", rgbLzw, rgb8, colour},
        {"RGB 8 bits, tiles, deflate", rgbDeflateTiles, rgb8, colour},
        {"RGB 8 bits, strips, PackBits", rgbPackBits, rgb8, colour},
        {"RGB 16 bits", rgb16, rgb16Samples, colour},
        {"RGB 8 bits, separate planes", rgbPlanes, rgb8, colour},
        {"RGB 8 bits, separate planes, tiles", rgbPlaneTiles, rgb8, colour},
        {"RGB 8 bits, separate planes, tiles, deflate", rgbPlaneDeflateTiles, rgb8, colour},
        {"grey 8 bits", grey8, [](int x, int y) { return std::vector<int>{grey(x, y)}; },
         greyColour},
        {"grey 16 bits", grey16, grey16Samples, greyColour},
        {"grey 16 bits, tiles", grey16Tiles, grey16Samples, greyColour},
        {"grey 16 bits, white is zero, tiles", whiteIsZero16Tiles, grey16Samples,
         [](int x, int y) {
             return Colour{255 - grey(x, y), 255 - grey(x, y), 255 - grey(x, y)};
         }},
        {"palette", palette, paletteIndex, paletteColour},
        // Alpha plays no part: colours show as stored, never scaled by it.
        {"RGBA, unassociated alpha", rgbaUnassociated, rgba8, colour},
        {"RGBA, associated alpha, tiles", rgbaAssociated, rgba8, colour},
        {"CMYK", cmyk, cmyk8, cmykColour},
    };
}

// 20 x 18: neither a multiple of the 3-row strips nor of the 16-pixel tiles.
constexpr int kWidth = 20;
// Tiles of 16 need a 2 x 2 grid here: the right ones hold 4 image columns and the lower ones 2
// image rows, so both kinds of padding occur.
constexpr int kHeight = 18;

TEST(TiffDecoder, DecodesEveryLayout) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    for (const Case& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        // Each case writes over the same file, as mode "w" starts it afresh.
        const fs::path path = folder / "photo.tif";
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        writeImage(tif, c.layout, kWidth, kHeight, c.samples);
        // Close before reading, so that everything libtiff still holds is in the file.
        TIFFClose(tif);
        const Bytes file = readAll(path);

        Picture picture;
        decodeTiff(file.data(), file.size(), picture);
        ASSERT_EQ(picture.width(), kWidth);
        ASSERT_EQ(picture.height(), kHeight);
        // Collected row by row, then compared in one go with the whole picture.
        std::vector<Colour> expected;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) expected.push_back(c.expected(x, y));
        }
        EXPECT_EQ(pixelsOf(picture), expected);
    }
}

TEST(TiffDecoder, ShowsTheFirstImageOnly) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    const fs::path path = folder / "pages.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    const Layout grey{PHOTOMETRIC_MINISBLACK, 1, 8};
    // The two images differ in size and in grey, so taking the second, or mixing them, can't give
    // six pixels of 40.
    writeImage(tif, grey, 3, 2, [](int, int) { return std::vector<int>{40}; });
    writeImage(tif, grey, 5, 4, [](int, int) { return std::vector<int>{200}; });
    TIFFClose(tif);
    const Bytes file = readAll(path);

    Picture picture;
    decodeTiff(file.data(), file.size(), picture);
    EXPECT_EQ(pixelsOf(picture), std::vector<Colour>(6, Colour{40, 40, 40}));
}

uint32_t little32(const Bytes& b, size_t at) {
    // The top byte is widened to unsigned before the shift, since a value of 128 or more would
    // otherwise move into the sign bit of an int. The caller must make sure that four bytes exist
    // from at onwards.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Points the last strip of a little-endian file's first image at its final 10 bytes, so that
// the strip's data end early.
void movePastTheEnd(Bytes& file) {
    // Bytes 4 to 7 of the header hold the position of the first directory, which begins with a
    // 2-byte entry count.
    const size_t directory = little32(file, 4);
    const int entries = file[directory] | file[directory + 1] << 8;
    for (int i = 0; i < entries; ++i) {
        // Each entry takes 12 bytes: tag 2, type 2, count 4, and then 4 for the value or its
        // position.
        const size_t entry = directory + 2 + 12 * static_cast<size_t>(i);
        if ((file[entry] | file[entry + 1] << 8) != TIFFTAG_STRIPOFFSETS) continue;
        const size_t count = little32(file, entry + 4);
        // A single offset would sit in the entry itself; only with two or more does the entry
        // point to a separate array, which the next step relies on. A failure leaves this function
        // but not the calling test.
        ASSERT_GT(count, 1u);
        // The offsets are taken as 4 bytes each: with 22 strips the last one is at 4 * 21 = 84
        // bytes into the array.
        const size_t last = little32(file, entry + 8) + 4 * (count - 1);
        const uint32_t target = static_cast<uint32_t>(file.size() - 10);
        // Written low byte first, to match the file: 0x3039 is stored as 39 30 00 00.
        for (int k = 0; k < 4; ++k) file[last + k] = static_cast<uint8_t>(target >> (8 * k));
        return;
    }
    FAIL() << "no strip offsets";
}

TEST(TiffDecoder, RejectedFileLeavesThePictureAsItWasAndNamesTheFormat) {
    ScratchFolder folder(ScratchFolder::Use::Aside);
    const fs::path path = folder / "photo.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    // The last strip has one row of 64 * 3 = 192 bytes, far more than the 10 left once its offset
    // is moved.
    writeImage(tif, Layout{}, 64, 64, [](int x, int y) {
        return std::vector<int>{red(x, y), green(x, y), blue(x, y)};
    });
    TIFFClose(tif);
    const Bytes good = readAll(path);
    Bytes noByteOrder = good;
    std::fill(noByteOrder.begin(), noByteOrder.begin() + 2, 0);
    Bytes stripPastTheEnd = good;
    movePastTheEnd(stripPastTheEnd);
    // The header is well formed, but its directory offset reads 0x7FFFFFF0, far beyond the 100
    // bytes of the buffer.
    Bytes garbage = {'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0x7F};
    garbage.resize(100, 0xEE);
    struct Reject {
        const char* name;
        Bytes file;
    };
    // The header-only entry keeps a directory offset that points past its 8 bytes, while the last
    // entry has an intact directory and fails only when the pixels are read.
    const Reject cases[] = {
        {"garbage after a valid byte order mark", garbage},
        {"no byte order mark", noByteOrder},
        {"header only", Bytes(good.begin(), good.begin() + 8)},
        {"last strip past the end of the file", stripPastTheEnd},
    };
    for (const Reject& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        // One pixel of a known colour is enough to show both a changed size and overwritten
        // contents after a failed decode.
        picture.setSize(1, 1);
        picture.fill(0xFF102030);
        try {
            // Only EInvalidGraphic is caught below; an exception of another type would escape and
            // fail the test.
            decodeTiff(c.file.data(), c.file.size(), picture);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()).find("TIF"), std::string::npos) << e.what();
        }
        EXPECT_EQ(pixelsOf(picture), (std::vector<Colour>{{0x10, 0x20, 0x30}}));
    }
}

}  // namespace
}  // namespace vantoro
