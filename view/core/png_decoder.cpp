// PNG through libpng. libpng reports fatal errors by jumping back to a setjmp point; each method of
// the decoder that calls libpng sets its own, and the C++ state it touches lives in the decoder.

#include <png.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/errors.h"
#include "view/core/colour_profile.h"
#include "view/core/decoder_support.h"
#include "view/core/decoders.h"
#include "view/core/photo_memory.h"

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

constexpr const char* kNotValid = "PNG image is not valid";

class PngDecoder final : public FileDecoder {
  public:
    PngDecoder(const uint8_t* data, size_t size) : reader_(data, size) {}
    ~PngDecoder() override {
        if (png_ != nullptr) png_destroy_read_struct(&png_, &info_, nullptr);
    }

  private:
    PhotoHeader onReadHeader() override {
        if (!readInfo()) throw EInvalidGraphic(kNotValid);
        PhotoHeader header;
        header.width = static_cast<int>(png_get_image_width(png_, info_));
        header.height = static_cast<int>(png_get_image_height(png_, info_));
        header.colourProfile = std::move(profile_);
        return header;
    }

    PixelsOutcome onDecodePixels(Picture& picture) override {
        if (!readRows(picture))
            return {PixelsEnd::Rejected, std::make_exception_ptr(EInvalidGraphic(kNotValid)), {}};
        if (keyedColour_) {
            for (int y = 0; y < picture.height(); ++y) {
                uint8_t* p = picture.scanLine(y);
                for (int x = 0; x < picture.width(); ++x, p += 4) {
                    if (p[3] == 0) p[0] = p[1] = p[2] = 0;
                }
            }
        }
        return {};
    }

    bool mayRejectPixels() const override { return true; }

    // Reads up to the image data and sets the rows to come out as 4-byte blue, green, red,
    // fourth-byte pixels. Returns false when libpng rejects the file.
    bool readInfo() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOut, ignoreWarning);
        if (png_ == nullptr) return false;
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) return false;
        if (setjmp(png_jmpbuf(png_))) return false;
        png_set_read_fn(png_, &reader_, readFromMemory);
        // No chunk can hold more than the file does, and what one unpacks to (text, a profile) is
        // small: a chunk that claims gigabytes is refused before anything is allocated for it.
        png_set_chunk_malloc_max(
            png_, std::min<size_t>(photoMemoryLimit(), reader_.size() + kUnpackedChunkAllowance));
        // Neither side can be longer than a picture within the photo's limit could be; such a
        // header is refused by libpng itself.
        const size_t longestSide = std::min<size_t>(photoMemoryLimit() / 4, PNG_UINT_31_MAX);
        png_set_user_limits(png_, static_cast<png_uint_32>(longestSide),
                            static_cast<png_uint_32>(longestSide));
        // Chunks the view has no use for are skipped unread, whatever length they claim; only the
        // palette, its transparency and the colour profile are read.
        static const png_byte kUnused[] =
            "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iTXt\0oFFs\0pCAL\0pHYs\0"
            "sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kUnused,
                                    static_cast<int>(sizeof kUnused / 5));
        png_read_info(png_, info_);

        const int colourType = png_get_color_type(png_, info_);
        // A colour photo's profile goes with the picture; grey and palette photos keep their
        // rules.
        if ((colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGB_ALPHA) &&
            png_get_valid(png_, info_, PNG_INFO_iCCP) != 0) {
            png_charp name = nullptr;
            int compression = 0;
            png_bytep bytes = nullptr;
            png_uint_32 length = 0;
            if (png_get_iCCP(png_, info_, &name, &compression, &bytes, &length) != 0 &&
                bytes != nullptr && length <= kLargestColourProfile) {
                profile_.assign(bytes, bytes + length);
            }
        }
        // The single transparent colour of a grey or RGB file shows black. A palette's
        // transparency is not drawn: its entries show in their own colours, opaque.
        keyedColour_ = (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_RGB) &&
                       png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;

        // Everything becomes 8-bit B, G, R and a fourth byte: alpha where the file (or its
        // transparent colour, which the expansion turns into alpha 0) gives one, else a filler.
        png_set_expand(png_);
        png_set_strip_16(png_);
        png_set_gray_to_rgb(png_);
        png_set_bgr(png_);
        png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
        passes_ = png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        if (png_get_rowbytes(png_, info_) !=
            static_cast<size_t>(png_get_image_width(png_, info_)) * 4) {
            png_error(png_, "unexpected row layout");
        }
        return true;
    }

    // Interlaced passes combine into the rows already read, so every row goes straight to the
    // raster and no other buffer is needed. Returns false when libpng rejects the data.
    bool readRows(Picture& picture) {
        if (setjmp(png_jmpbuf(png_))) return false;
        for (int pass = 0; pass < passes_; ++pass) {
            for (int y = 0; y < picture.height(); ++y)
                png_read_row(png_, picture.scanLine(y), nullptr);
        }
        return true;
    }

    // Every libpng call is made from a method that sets its own jump point first, and none of
    // them keeps a C++ object with a destructor on the stack: the state lives here.
    MemoryReader reader_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::vector<uint8_t> profile_;
    bool keyedColour_ = false;
    int passes_ = 1;
};

}  // namespace

std::unique_ptr<FileDecoder> makePngDecoder(const uint8_t* data, size_t size) {
    return std::make_unique<PngDecoder>(data, size);
}

}  // namespace vantoro
