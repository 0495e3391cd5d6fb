#include "view/picture.h"

#include <cstring>
#include <limits>
#include <new>

#include "platform/errors.h"
#include "view/orientation.h"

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

}  // namespace

void Picture::setSize(int width, int height) {
    resize(width, height, false);
}

void Picture::setSizeZeroed(int width, int height) {
    resize(width, height, true);
}

void Picture::resize(int width, int height, bool zeroed) {
    // A new raster is as its decoder stores it until told otherwise.
    orientation_ = kUpright;
    colourProfile_.clear();
    if (width <= 0 || height <= 0) {
        clear();
        return;
    }
    const size_t bytes = rasterBytes(width, height);
    const bool mapped = photoMemoryComesZeroed(bytes);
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
    pixels_ = allocatePhotoMemory(bytes);
    if (!pixels_) throw EOutOfResources("Can't allocate the DIB handle");
    if (zeroed && !mapped) std::memset(pixels_.get(), 0, bytes);
    width_ = width;
    height_ = height;
}

void Picture::setOrientation(int orientation) {
    orientation_ = orientationFrom(orientation);
}

int Picture::uprightWidth() const {
    return swapsAxes(orientation_) ? height_ : width_;
}

int Picture::uprightHeight() const {
    return swapsAxes(orientation_) ? width_ : height_;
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
    orientation_ = kUpright;
    colourProfile_.clear();
    pixels_.reset();
    width_ = 0;
    height_ = 0;
}

}  // namespace vantoro
