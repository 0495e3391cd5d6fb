// TIFF through libtiff: the first image of the file, whatever its layout, by the library's RGBA
// reader (strips and tiles, the usual compressions, grey, palette, RGB, RGBA and CMYK).

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <memory>
#include <vector>

#include "platform/core/errors.h"
#include "view/core/colour_profile.h"
#include "view/core/decoder_support.h"
#include "view/core/decoders.h"
#include "view/core/orientation.h"
#include "view/core/photo_memory.h"

namespace vantoro {
namespace {

[[noreturn]] void reject() {
    throw EInvalidGraphic("TIF/TIFF image is not valid");
}

MemoryReader& readerOf(thandle_t handle) {
    return *static_cast<MemoryReader*>(handle);
}

tmsize_t readProc(thandle_t handle, void* out, tmsize_t count) {
    if (count <= 0) return 0;
    return static_cast<tmsize_t>(readerOf(handle).read(out, static_cast<size_t>(count)));
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    MemoryReader& reader = readerOf(handle);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(reader.position());
    if (whence == SEEK_END) base = static_cast<int64_t>(reader.size());
    // Relative seeks may go backwards: the library passes them as unsigned two's complement.
    int64_t target = 0;
    if (__builtin_add_overflow(base, static_cast<int64_t>(offset), &target) || target < 0 ||
        !reader.seek(static_cast<uint64_t>(target)))
        return static_cast<toff_t>(-1);
    return static_cast<toff_t>(target);
}
int closeProc(thandle_t) {
    return 0;
}
toff_t sizeProc(thandle_t handle) {
    return readerOf(handle).size();
}
// The file is in memory already: it is its own mapping, which the library reads within its size.
// libtiff 4.5 reads planar tiled files only through a mapping: unmapped, it refuses them.
int mapProc(thandle_t handle, void** base, toff_t* size) {
    const MemoryReader& reader = readerOf(handle);
    *base = const_cast<uint8_t*>(reader.data());  // only read: the file is opened for reading
    *size = reader.size();
    return 1;
}
void unmapProc(thandle_t, void*, toff_t) {}

// A photo viewer has no console to talk to; a failure shows as the format's error.
int silence(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

std::unique_ptr<TIFF, TiffCloser> openInMemory(MemoryReader& reader) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) reject();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), silence, nullptr);
    // No single buffer of the library's may exceed what a photo may take.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(photoMemoryLimit()));
    return std::unique_ptr<TIFF, TiffCloser>(
        TIFFClientOpenExt("photo", "r", &reader, readProc, writeProc, seekProc, closeProc, sizeProc,
                          mapProc, unmapProc, options.get()));
}

// The RGBA reader scales colours by an unassociated alpha; the view shows colours as stored, so
// such alpha is declared associated, which the reader passes through untouched.
void keepColoursAsStored(TIFF* tif) {
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) != 1 || count == 0) return;
    std::vector<uint16_t> declared(kinds, kinds + count);
    bool changed = false;
    for (uint16_t& kind : declared) {
        if (kind == EXTRASAMPLE_UNASSALPHA) {
            kind = EXTRASAMPLE_ASSOCALPHA;
            changed = true;
        }
    }
    if (changed) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, declared.data());
}

// libtiff 4.5's RGBA reader steps through 16-bit grey tiles cut by the right edge of the image by
// the wrong number of bytes and shows the neighbouring tile's data there, so those files are read
// tile by tile here: the high byte of the first sample, inverted for white-is-zero.
bool isGrey16Tiled(TIFF* tif) {
    uint16_t bits = 0, photometric = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    return TIFFIsTiled(tif) && bits == 16 &&
           (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
}

void readGrey16Tiles(TIFF* tif, Picture& picture) {
    uint32_t tileWidth = 0, tileHeight = 0;
    uint16_t samples = 1, planar = PLANARCONFIG_CONTIG, photometric = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    const tmsize_t tileBytes = TIFFTileSize(tif);
    const tmsize_t rowBytes = TIFFTileRowSize(tif);
    const size_t step = planar == PLANARCONFIG_CONTIG ? samples : 1;
    if (tileWidth == 0 || tileHeight == 0 || tileBytes <= 0 || rowBytes <= 0 ||
        static_cast<uint64_t>(rowBytes) < uint64_t{tileWidth} * step * 2 ||
        static_cast<uint64_t>(tileBytes) < static_cast<uint64_t>(rowBytes) * tileHeight) {
        reject();
    }
    const uint8_t invert = photometric == PHOTOMETRIC_MINISWHITE ? 0xFF : 0;
    // The tile's size comes from the file: it gets no more than a photo may take, and its pages
    // take memory only where the library writes them.
    if (static_cast<uint64_t>(tileBytes) > photoMemoryLimit()) reject();
    const PhotoMemory buffer = allocatePhotoMemory(static_cast<size_t>(tileBytes));
    if (!buffer) reject();
    const auto* tile = reinterpret_cast<const uint16_t*>(buffer.get());
    const uint32_t width = static_cast<uint32_t>(picture.width());
    const uint32_t height = static_cast<uint32_t>(picture.height());
    for (uint32_t top = 0; top < height; top += tileHeight) {
        for (uint32_t left = 0; left < width; left += tileWidth) {
            if (TIFFReadTile(tif, buffer.get(), left, top, 0, 0) < 0) reject();
            const uint32_t rows = std::min(tileHeight, height - top);
            const uint32_t columns = std::min(tileWidth, width - left);
            for (uint32_t y = 0; y < rows; ++y) {
                const uint16_t* in = tile + y * static_cast<size_t>(rowBytes) / 2;
                uint8_t* out = picture.scanLine(static_cast<int>(top + y)) + 4 * size_t{left};
                for (uint32_t x = 0; x < columns; ++x, in += step, out += 4) {
                    const uint8_t v = static_cast<uint8_t>((*in >> 8) ^ invert);
                    out[0] = out[1] = out[2] = v;
                    out[3] = 0xFF;
                }
            }
            // With absurd tile sizes the next position would wrap past the 32-bit range.
            if (left + tileWidth < left) break;
        }
        if (top + tileHeight < top) break;
    }
}

// The ICC profile of an RGB photo (YCbCr ones are RGB once read); grey and palette photos keep
// their rules, and so do the rest.
std::vector<uint8_t> colourProfileOf(TIFF* tif) {
    uint16_t photometric = 0;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    if (photometric != PHOTOMETRIC_RGB && photometric != PHOTOMETRIC_YCBCR) return {};
    uint32_t length = 0;
    void* bytes = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &length, &bytes) != 1 || bytes == nullptr ||
        length > kLargestColourProfile)
        return {};
    const auto* begin = static_cast<const uint8_t*>(bytes);
    return {begin, begin + length};
}

class TiffDecoder final : public FileDecoder {
  public:
    TiffDecoder(const uint8_t* data, size_t size) : reader_(data, size) {}

  private:
    PhotoHeader onReadHeader() override {
        tif_ = openInMemory(reader_);
        if (!tif_) reject();
        uint32_t width = 0;
        uint32_t height = 0;
        if (TIFFGetField(tif_.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
            TIFFGetField(tif_.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 ||
            height == 0 || width > INT_MAX || height > INT_MAX) {
            reject();
        }
        char message[1024];
        if (!TIFFRGBAImageOK(tif_.get(), message)) reject();
        keepColoursAsStored(tif_.get());
        // The raster is read as stored and turned upright by the view, for all eight orientations
        // alike (the library's reader would mirror some of them and transpose none).
        uint16_t stored = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(tif_.get(), TIFFTAG_ORIENTATION, &stored);
        TIFFSetField(tif_.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);

        PhotoHeader header;
        header.width = static_cast<int>(width);
        header.height = static_cast<int>(height);
        header.orientation = orientationFrom(stored);
        header.colourProfile = colourProfileOf(tif_.get());
        return header;
    }

    PixelsOutcome onDecodePixels(Picture& picture) override {
        return rejectedOnInvalidGraphic([&] {
            if (isGrey16Tiled(tif_.get())) {
                readGrey16Tiles(tif_.get(), picture);
            } else {
                readRgba(picture);
            }
        });
    }

    bool mayRejectPixels() const override { return true; }

    // The reader packs each pixel as a 32-bit R, G, B, A value, the same size as the picture's
    // pixel, so it writes straight into the raster and each pixel is reordered in place.
    void readRgba(Picture& picture) {
        const auto width = static_cast<uint32_t>(picture.width());
        const auto height = static_cast<uint32_t>(picture.height());
        auto* raster = reinterpret_cast<uint32_t*>(picture.scanLine(0));
        if (!TIFFReadRGBAImageOriented(tif_.get(), width, height, raster, ORIENTATION_TOPLEFT, 1)) {
            reject();
        }
        const size_t count = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t v = raster[i];
            auto* p = reinterpret_cast<uint8_t*>(raster + i);
            p[0] = static_cast<uint8_t>(TIFFGetB(v));
            p[1] = static_cast<uint8_t>(TIFFGetG(v));
            p[2] = static_cast<uint8_t>(TIFFGetR(v));
            p[3] = static_cast<uint8_t>(TIFFGetA(v));
        }
    }

    MemoryReader reader_;  // declared first: the open file reads through it until it closes
    std::unique_ptr<TIFF, TiffCloser> tif_;
};

}  // namespace

std::unique_ptr<FileDecoder> makeTiffDecoder(const uint8_t* data, size_t size) {
    return std::make_unique<TiffDecoder>(data, size);
}

}  // namespace vantoro
