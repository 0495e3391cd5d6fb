#include "view/core/picture.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/errors.h"
#include "view/core/orientation.h"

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
        holdEveryRow();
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
    // What a decoder leaves unwritten is to take no memory, also where it writes a pixel here and
    // there.
    if (zeroed) expectScatteredWrites(pixels_);
    width_ = width;
    height_ = height;
    holdEveryRow();
}

void Picture::holdEveryRow() {
    above_ = {};
    below_ = {};
    blank_ = {};
}

void Picture::setBlankRows(int first, int end, uint32_t argb) {
    if (empty()) return;
    first = std::max(first, topRows());
    if (!blank_.runs.empty()) first = std::max(first, blank_.runs.back().end);
    end = std::min(end, storedRows());
    if (end <= first) return;
    // Runs of one colour share its row: the block holds a row for each colour.
    size_t start = 0;
    for (; start < blank_.block.size(); start += bytesPerLine()) {
        uint32_t colour;
        std::memcpy(&colour, blank_.block.data() + start, 4);
        if (colour == argb) break;
    }
    if (start == blank_.block.size()) {
        const std::vector<uint32_t> pixels(static_cast<size_t>(width_), argb);
        const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
        blank_.block.insert(blank_.block.end(), bytes, bytes + bytesPerLine());
    }
    blank_.runs.push_back({first, end, start});
    releasePhotoMemory(pixels_, static_cast<size_t>(first) * bytesPerLine(),
                       static_cast<size_t>(end) * bytesPerLine());
}

void Picture::keepBlankWithinStored() {
    std::vector<BlankRows::Run> kept;
    for (BlankRows::Run run : blank_.runs) {
        run.first = std::max(run.first, topRows());
        run.end = std::min(run.end, storedRows());
        if (run.first < run.end) kept.push_back(run);
    }
    if (kept.empty()) {
        blank_ = {};
    } else {
        blank_.runs = std::move(kept);
    }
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

ConstRaster Picture::raster() const {
    return {pixels_.get(),
            width_,
            height_,
            bytesPerLine(),
            above_.empty() ? nullptr : &above_,
            below_.empty() ? nullptr : &below_,
            blank_.empty() ? nullptr : &blank_};
}

uint32_t Picture::pixel(int x, int y) const {
    const uint8_t* p = raster().row(y) + static_cast<size_t>(x) * 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void Picture::holdApart(RowsApart& rows, const uint8_t* block, int explicitRows, int period) const {
    rows.block.assign(block, block + static_cast<size_t>(explicitRows + period) * bytesPerLine());
    rows.starts.resize(static_cast<size_t>(explicitRows + period));
    for (size_t i = 0; i < rows.starts.size(); ++i) rows.starts[i] = i * bytesPerLine();
    rows.period = period;
}

void Picture::fillFrom(int row, uint32_t argb) {
    const std::vector<uint32_t> pixels(static_cast<size_t>(std::max(width_, 0)), argb);
    fillFromRows(row, reinterpret_cast<const uint8_t*>(pixels.data()), 1);
}

void Picture::fillFromRows(int row, const uint8_t* rows, int period) {
    if (empty()) return;
    RowsApart below;
    holdApart(below, rows, 0, period);  // first: the rows may lie in the raster
    below.first = std::clamp(row, 0, storedRows());
    below.end = height_;
    if (below.first == 0) {
        pixels_.reset();
    } else {
        releasePhotoMemoryBeyond(pixels_, static_cast<size_t>(below.first) * bytesPerLine());
    }
    above_.end = std::min(above_.end, below.first);
    if (above_.empty()) above_ = {};
    below_ = std::move(below);
    keepBlankWithinStored();
}

void Picture::setTopRows(int rows, uint32_t argb) {
    const std::vector<uint32_t> pixels(static_cast<size_t>(std::max(width_, 0)), argb);
    setTopRows(rows, reinterpret_cast<const uint8_t*>(pixels.data()), 0, 1);
}

void Picture::setTopRows(int rows, const uint8_t* block, int explicitRows, int period) {
    if (empty()) return;
    RowsApart above;
    holdApart(above, block, explicitRows, period);
    setTopRows(rows, std::move(above));
}

void Picture::setTopRows(int rows, RowsApart above) {
    if (empty()) return;
    above.first = 0;
    above.end = std::clamp(rows, 0, storedRows());
    above_ = std::move(above);
    releasePhotoMemory(pixels_, 0, static_cast<size_t>(above_.end) * bytesPerLine());
    keepBlankWithinStored();
}

void Picture::clear() {
    orientation_ = kUpright;
    colourProfile_.clear();
    pixels_.reset();
    width_ = 0;
    height_ = 0;
    holdEveryRow();
}

}  // namespace vantoro
