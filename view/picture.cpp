#include "view/picture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <new>

#include "platform/errors.h"

namespace vantoro {

namespace {

// The byte size of a width x height raster, or 0 when it does not fit in size_t.
size_t rasterBytes(int width, int height) {
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    const size_t max = std::numeric_limits<size_t>::max();
    if (w > max / 4 || h > max / (w * 4)) return 0;
    return w * h * 4;
}

// From this size on a raster is mapped on its own with transparent huge pages: a 24-megapixel photo
// then costs the decoder a few dozen page faults instead of some 24,000, which otherwise take about
// as long as decoding the JPEG itself.
constexpr size_t kMappedFrom = size_t{4} << 20;

}  // namespace

void Picture::Release::operator()(uint8_t* pixels) const {
    if (mappedBytes != 0)
        ::munmap(pixels, mappedBytes);
    else
        delete[] pixels;
}

size_t photoMemoryLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return std::numeric_limits<size_t>::max() / 2;
    return static_cast<size_t>(static_cast<unsigned long long>(pages) / 2 *
                               static_cast<unsigned long long>(pageSize));
}

void Picture::setSize(int width, int height) {
    resize(width, height, false);
}

void Picture::setSizeZeroed(int width, int height) {
    resize(width, height, true);
}

void Picture::resize(int width, int height, bool zeroed) {
    if (width <= 0 || height <= 0) {
        clear();
        return;
    }
    const size_t bytes = rasterBytes(width, height);
    const bool mapped = bytes >= kMappedFrom;
    // Same byte count: the raster is reused, only its shape changes. A zeroed raster that is
    // mapped is made anew instead, which costs less than clearing it.
    if (pixels_ && bytes != 0 && bytes == static_cast<size_t>(width_) * height_ * 4 &&
        !(zeroed && mapped)) {
        width_ = width;
        height_ = height;
        if (zeroed) std::memset(pixels_.get(), 0, bytes);
        return;
    }
    // The old raster goes first, so that two large photos in a row never need both at once.
    clear();
    if (bytes == 0 || bytes > photoMemoryLimit())
        throw EOutOfResources("Can't allocate the DIB handle");
    if (mapped) {
        // A fresh mapping reads as zeros, and its pages take memory only once written.
        void* raster =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raster == MAP_FAILED) throw EOutOfResources("Can't allocate the DIB handle");
        ::madvise(raster, bytes, MADV_HUGEPAGE);  // only advice: without it the raster still works
        pixels_ =
            std::unique_ptr<uint8_t[], Release>(static_cast<uint8_t*>(raster), Release{bytes});
    } else {
        pixels_ = std::unique_ptr<uint8_t[], Release>(new (std::nothrow) uint8_t[bytes], Release{});
        if (!pixels_) throw EOutOfResources("Can't allocate the DIB handle");
        if (zeroed) std::memset(pixels_.get(), 0, bytes);
    }
    width_ = width;
    height_ = height;
}

void Picture::fill(uint32_t argb) {
    if (empty()) return;
    const uint8_t pixel[4] = {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                              static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)};
    if (pixel[0] == pixel[1] && pixel[1] == pixel[2] && pixel[2] == pixel[3]) {
        std::memset(pixels_.get(), pixel[0], bytesPerLine() * static_cast<size_t>(height_));
        return;
    }
    // One row pixel by pixel, the others copied from it: copying whole rows runs at memory speed.
    uint8_t* first = scanLine(0);
    for (int x = 0; x < width_; ++x) std::memcpy(first + 4 * static_cast<size_t>(x), pixel, 4);
    for (int y = 1; y < height_; ++y) std::memcpy(scanLine(y), first, bytesPerLine());
}

void Picture::clear() {
    pixels_.reset();
    width_ = 0;
    height_ = 0;
}

}  // namespace vantoro
