#include "view/core/photo_loader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/ascii_case.h"
#include "platform/core/errors.h"
#include "platform/core/file_io.h"
#include "view/core/claimed_size.h"
#include "view/core/decoders.h"
#include "view/core/photo_memory.h"

namespace vantoro {

namespace {

// The first bytes every photo file must have, whatever its type: a bitmap's two headers.
constexpr size_t kMinimumSize = 54;
// The bytes read before the header is looked at: every format's size but a JPEG's behind large
// markers and a TIFF's directory further on, which are read where they lie.
constexpr size_t kHeadSize = 64 * 1024;

// Sizes the raster the pixels go into to the header's size. When it cannot be made the view's
// picture goes empty, whether or not it is that raster: setSize empties its own picture first.
void sizeRaster(Picture& raster, Picture& view, const PhotoHeader& header) {
    try {
        if (header.startsBlack) {
            raster.setSizeZeroed(header.width, header.height);
        } else {
            raster.setSize(header.width, header.height);
        }
    } catch (const EOutOfResources&) {
        view.clear();
        throw;
    }
}

struct DecoderEntry {
    std::string_view extension;
    DecoderFactory make;
    PhotoFormat format;
};

// A ".bmp" file that does not begin "BM" reaches the bitmap decoder only to be refused as not
// valid.
constexpr DecoderEntry kDecoders[] = {
    {"jpg", makeJpegDecoder, PhotoFormat::Jpeg},  {"jpeg", makeJpegDecoder, PhotoFormat::Jpeg},
    {"jfif", makeJpegDecoder, PhotoFormat::Jpeg}, {"jpe", makeJpegDecoder, PhotoFormat::Jpeg},
    {"png", makePngDecoder, PhotoFormat::Png},    {"gif", makeGifDecoder, PhotoFormat::Gif},
    {"tiff", makeTiffDecoder, PhotoFormat::Tiff}, {"tif", makeTiffDecoder, PhotoFormat::Tiff},
    {"bmp", makeBmpDecoder, PhotoFormat::Bmp},
};

const DecoderEntry* entryFor(std::string_view extension) {
    for (const DecoderEntry& entry : kDecoders)
        if (equalIgnoringAsciiCase(entry.extension, extension)) return &entry;
    return nullptr;
}

// Decodes the pixels into target with the watcher told, which is told of the end on every way out.
PixelsOutcome watchedPixels(FileDecoder& decoder, const PhotoHeader& header, Picture& target,
                            PixelsWatcher* watcher) {
    if (watcher == nullptr || !decoder.tellsFinishedRows()) return decoder.decodePixels(target);
    struct EndTold {
        PixelsWatcher* watcher;
        ~EndTold() { watcher->ended(); }
    } endTold{watcher};
    decoder.watchPixels(watcher);
    watcher->started(header, target);
    return decoder.decodePixels(target);
}

// The rows a decoder did not make, as the colour it gives them, held apart: from the top, to the
// bottom, or as blank runs in between.
void holdUnmade(Picture& picture, const std::vector<UnmadeRows>& unmade) {
    for (const UnmadeRows& rows : unmade) {
        if (rows.end <= rows.first) continue;
        if (rows.end >= picture.height()) {
            picture.fillFrom(rows.first, rows.colour);
        } else if (rows.first == 0) {
            picture.setTopRows(rows.end, rows.colour);
        } else {
            picture.setBlankRows(rows.first, rows.end, rows.colour);
        }
    }
}

}  // namespace

uint8_t* FileBuffer::room(size_t bytes, size_t kept) {
    // A room far larger than asked for is given back rather than kept: one large file read once
    // must not hold its memory for every small one after it.
    if (capacity_ >= bytes && (kept > 0 || capacity_ / 2 <= bytes)) return memory_.get();
    if (kept == 0) {  // nothing to carry over: the old room goes before the new one is made
        memory_.reset();
        capacity_ = 0;
    }
    PhotoMemory grown = allocatePhotoMemory(bytes);
    if (grown && kept > 0) std::memcpy(grown.get(), memory_.get(), std::min(kept, capacity_));
    memory_ = std::move(grown);
    capacity_ = memory_ ? bytes : 0;
    return memory_.get();
}

void decodeInto(FileDecoder& decoder, Picture& picture, PixelsWatcher* watcher) {
    const PhotoHeader header = decoder.readHeader();
    PixelsOutcome outcome;
    if (decoder.mayRejectPixels()) {
        Picture fresh;
        sizeRaster(fresh, picture, header);
        outcome = watchedPixels(decoder, header, fresh, watcher);
        if (outcome.end != PixelsEnd::Rejected) picture = std::move(fresh);
    } else {
        sizeRaster(picture, picture, header);
        outcome = watchedPixels(decoder, header, picture, watcher);
    }
    switch (outcome.end) {
        case PixelsEnd::Complete:
        case PixelsEnd::Partial:
            holdUnmade(picture, outcome.unmade);
            picture.setOrientation(header.orientation);
            picture.setColourProfile(header.colourProfile);
            break;
        case PixelsEnd::Damaged:
            picture.fill(0xFFFFFFFF);
            break;
        case PixelsEnd::Rejected:
            break;
    }
    if (outcome.error) std::rethrow_exception(outcome.error);
}

std::string extensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return {};
    return path.substr(dot + 1);
}

void loadPhotoByPath(const std::string& path, Picture& picture, PixelsWatcher* watcher,
                     FileBuffer* buffer) {
    FileReader file(path, FileKinds::RegularOnly);
    std::string head(kHeadSize, '\0');
    head.resize(file.read(head.data(), kHeadSize));
    if (head.size() < kMinimumSize) throw EReadError();
    DecoderFactory make = makeBmpDecoder;
    PhotoFormat format = PhotoFormat::Bmp;
    if (head[0] != 'B' || head[1] != 'M') {
        const std::string extension = extensionOf(path);
        const DecoderEntry* entry = entryFor(extension);
        if (!entry) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
        make = entry->make;
        format = entry->format;
    }
    // A header claiming a picture no raster could hold is refused as the raster would be, before
    // the rest of the file is read: a huge file costs its header, not its length.
    const std::optional<ClaimedSize> claimed =
        claimedSize(format, [&](uint64_t offset, uint8_t* out, size_t count) {
            if (offset < head.size() && count <= head.size() - offset) {
                std::memcpy(out, head.data() + offset, count);
                return count;
            }
            return file.readAt(offset, reinterpret_cast<char*>(out), count);
        });
    if (claimed && !fitsPhotoMemory(*claimed)) {
        picture.clear();
        throw EOutOfResources("Can't allocate the DIB handle");
    }
    // One read serves both the sniffing above and the decoder: the file is not opened a second
    // time, so it cannot change or vanish in between. The buffer is not cleared first: every byte
    // handed on was read.
    FileBuffer ownBuffer;
    FileBuffer& bytes = buffer != nullptr ? *buffer : ownBuffer;
    uint8_t* data = nullptr;
    size_t kept = 0;
    const size_t size = file.readRestInto(head, [&](size_t capacity) {
        if (capacity > photoMemoryLimit()) throw EOutOfResources("Out of memory");
        data = bytes.room(capacity, kept);
        if (data == nullptr) throw EOutOfResources("Out of memory");
        kept = capacity;
        return reinterpret_cast<char*>(data);
    });
    decodeInto(*make(data, size), picture, watcher);
}

}  // namespace vantoro
