#include "view/core/photo_loader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/errors.h"
#include "platform/core/file_io.h"
#include "platform/core/photo_formats.h"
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

// The decoder of each format; which extensions name a format is the table of
// platform/core/photo_formats.h, which the folder scan reads too. A format without a decoder here
// is a compiler warning.
DecoderFactory decoderOf(PhotoFormat format) {
    switch (format) {
        case PhotoFormat::Bmp:
            return makeBmpDecoder;
        case PhotoFormat::Jpeg:
            return makeJpegDecoder;
        case PhotoFormat::Png:
            return makePngDecoder;
        case PhotoFormat::Gif:
            return makeGifDecoder;
        case PhotoFormat::Tiff:
            return makeTiffDecoder;
    }
    return makeBmpDecoder;  // not reached: every format is above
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
    // A ".bmp" file that does not begin "BM" reaches the bitmap decoder only to be refused as not
    // valid.
    PhotoFormat format = PhotoFormat::Bmp;
    if (head[0] != 'B' || head[1] != 'M') {
        const std::string extension = extensionOf(path);
        const PhotoExtension* entry = photoExtension(extension);
        if (!entry) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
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
    decodeInto(*decoderOf(format)(data, size), picture, watcher);
}

}  // namespace vantoro
