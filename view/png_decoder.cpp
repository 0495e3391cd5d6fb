// PNG through libpng. libpng reports fatal errors by jumping back to a setjmp point; that point and
// every libpng call live in one function, and all C++ state it touches belongs to its caller.

#include <png.h>

#include <algorithm>
#include <vector>

#include "platform/errors.h"
#include "view/decoder_support.h"
#include "view/decoders.h"
#include "view/photo_memory.h"

namespace vantoro {
namespace {

// What a compressed chunk (text, a colour profile) may unpack to beyond the file's own size.
constexpr size_t kUnpackedChunkAllowance = size_t{16} << 20;

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->read(out, count) != count) png_error(png, "unexpected end of data");
}

[[noreturn]] void jumpOut(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

// Decodes the file into `fresh` as 4-byte blue, green, red, fourth-byte pixels. Returns false when
// libpng rejects the file; throws only the raster's EOutOfResources.
bool runLibrary(MemoryReader& reader, Picture& fresh, Picture& target) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOut, ignoreWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    // No chunk can hold more than the file does, and what one unpacks to (text, a profile) is
    // small: a chunk that claims gigabytes is refused before anything is allocated for it.
    png_set_chunk_malloc_max(
        png, std::min<size_t>(photoMemoryLimit(), reader.size() + kUnpackedChunkAllowance));
    // Chunks the view has no use for are skipped unread, whatever length they claim; only the
    // palette, its transparency and the colour profile are read.
    static const png_byte kUnused[] =
        "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iTXt\0oFFs\0pCAL\0pHYs\0"
        "sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnused,
                                static_cast<int>(sizeof kUnused / 5));
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    // A colour photo's profile goes with the picture; grey and palette photos keep their rules.
    std::vector<uint8_t> profile;
    if ((colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGB_ALPHA) &&
        png_get_valid(png, info, PNG_INFO_iCCP) != 0) {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep bytes = nullptr;
        png_uint_32 length = 0;
        if (png_get_iCCP(png, info, &name, &compression, &bytes, &length) != 0 &&
            bytes != nullptr) {
            profile.assign(bytes, bytes + length);
        }
    }
    // The single transparent colour of a grey or RGB file shows black. A palette's transparency
    // is not drawn: its entries show in their own colours, opaque.
    const bool keyedColour =
        (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_RGB) &&
        png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Everything becomes 8-bit B, G, R and a fourth byte: alpha where the file (or its transparent
    // colour, which the expansion turns into alpha 0) gives one, else a filler.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        png_error(png, "unexpected row layout");
    }

    try {
        sizeFreshRaster(fresh, target, static_cast<int>(width), static_cast<int>(height));
    } catch (...) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    // Interlaced passes combine into the rows already read, so every row goes straight to the
    // raster and no other buffer is needed.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, fresh.scanLine(static_cast<int>(y)), nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fresh.setColourProfile(std::move(profile));

    if (keyedColour) {
        for (png_uint_32 y = 0; y < height; ++y) {
            uint8_t* p = fresh.scanLine(static_cast<int>(y));
            for (png_uint_32 x = 0; x < width; ++x, p += 4) {
                if (p[3] == 0) p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return true;
}

}  // namespace

void decodePng(const uint8_t* data, size_t size, Picture& picture) {
    MemoryReader reader(data, size);
    Picture fresh;
    if (!runLibrary(reader, fresh, picture)) throw EInvalidGraphic("PNG image is not valid");
    picture = std::move(fresh);
}

}  // namespace vantoro
