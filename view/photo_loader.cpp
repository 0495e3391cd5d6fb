#include "view/photo_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/errors.h"
#include "view/decoders.h"
#include "view/photo_memory.h"

namespace vantoro {

namespace {

// The first bytes every photo file must have, whatever its type: a bitmap's two headers.
constexpr size_t kMinimumSize = 54;

class PhotoFile {
  public:
    // Opens for reading. Only regular files are photos: a folder, a pipe or a device could never
    // be decoded, and reading a pipe or a device to its end can wait or run for ever.
    explicit PhotoFile(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) throw EFOpenError(fullPathOf(path), errno);
        struct stat info;
        if (::fstat(fd_, &info) != 0) fail(path, errno);
        if (S_ISDIR(info.st_mode)) fail(path, EISDIR);
        if (!S_ISREG(info.st_mode)) fail(path, EINVAL);
        sizeHint_ = static_cast<size_t>(info.st_size);
    }
    PhotoFile(const PhotoFile&) = delete;
    PhotoFile& operator=(const PhotoFile&) = delete;
    ~PhotoFile() { ::close(fd_); }

    size_t sizeHint() const { return sizeHint_; }

    // Reads until count bytes are in or the file ends; returns how many came.
    size_t read(uint8_t* out, size_t count) {
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(fd_, out + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw EReadError();
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }

  private:
    [[noreturn]] void fail(const std::string& path, int error) {
        ::close(fd_);
        fd_ = -1;
        throw EFOpenError(fullPathOf(path), error);
    }

    int fd_ = -1;
    size_t sizeHint_ = 0;
};

// A whole file in memory, in the buffer given. The buffer is not cleared first: every byte handed
// on was read.
class FileBytes {
  public:
    // The bytes already read from the file (head) followed by the rest of it. The size the file
    // had when opened is only a hint: a file that grows meanwhile is read to its end.
    FileBytes(PhotoFile& file, const uint8_t* head, size_t headSize, FileBuffer& buffer)
        : buffer_(buffer) {
        size_t capacity = std::max(file.sizeHint(), headSize) + 1;
        reserve(capacity);
        std::memcpy(bytes_, head, headSize);
        size_ = headSize;
        while (true) {
            size_ += file.read(bytes_ + size_, capacity - size_);
            if (size_ < capacity) return;
            capacity *= 2;
            reserve(capacity);
        }
    }

    const uint8_t* data() const { return bytes_; }
    size_t size() const { return size_; }

  private:
    void reserve(size_t capacity) {
        if (capacity > photoMemoryLimit()) throw EOutOfResources("Out of memory");
        bytes_ = buffer_.room(capacity, size_);
        if (bytes_ == nullptr) throw EOutOfResources("Out of memory");
    }

    FileBuffer& buffer_;
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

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

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

struct DecoderEntry {
    std::string_view extension;
    DecoderFactory make;
};

// A ".bmp" file that does not begin "BM" reaches the bitmap decoder only to be refused as not
// valid.
constexpr DecoderEntry kDecoders[] = {
    {"jpg", makeJpegDecoder},  {"jpeg", makeJpegDecoder}, {"jfif", makeJpegDecoder},
    {"jpe", makeJpegDecoder},  {"png", makePngDecoder},   {"gif", makeGifDecoder},
    {"tiff", makeTiffDecoder}, {"tif", makeTiffDecoder},  {"bmp", makeBmpDecoder},
};

const DecoderEntry* entryFor(std::string_view extension) {
    for (const DecoderEntry& entry : kDecoders)
        if (sameLetters(entry.extension, extension)) return &entry;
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

// The rows a decoder did not make, as the colour it gives them, held apart.
void holdUnmade(Picture& picture, const UnmadeRows& unmade) {
    if (unmade.end <= unmade.first) return;
    if (unmade.end >= picture.height()) {
        picture.fillFrom(unmade.first, unmade.colour);
    } else if (unmade.first == 0) {
        picture.setTopRows(unmade.end, unmade.colour);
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

void decodeBmp(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makeBmpDecoder(data, size), picture);
}
void decodeJpeg(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makeJpegDecoder(data, size), picture);
}
void decodePng(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makePngDecoder(data, size), picture);
}
void decodeGif(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makeGifDecoder(data, size), picture);
}
void decodeTiff(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makeTiffDecoder(data, size), picture);
}

std::string extensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return {};
    return path.substr(dot + 1);
}

DecoderFactory decoderForExtension(std::string_view extension) {
    const DecoderEntry* entry = entryFor(extension);
    return entry != nullptr ? entry->make : nullptr;
}

void loadPhotoByPath(const std::string& path, Picture& picture, PixelsWatcher* watcher,
                     FileBuffer* buffer) {
    PhotoFile file(path);
    uint8_t head[kMinimumSize];
    if (file.read(head, kMinimumSize) < kMinimumSize) throw EReadError();
    DecoderFactory make = makeBmpDecoder;
    if (head[0] != 'B' || head[1] != 'M') {
        const std::string extension = extensionOf(path);
        const DecoderEntry* entry = entryFor(extension);
        if (!entry) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
        make = entry->make;
    }
    // One read serves both the sniffing above and the decoder: the file is not opened a second
    // time, so it cannot change or vanish in between.
    FileBuffer ownBuffer;
    const FileBytes bytes(file, head, kMinimumSize, buffer != nullptr ? *buffer : ownBuffer);
    decodeInto(*make(bytes.data(), bytes.size()), picture, watcher);
}

}  // namespace vantoro
