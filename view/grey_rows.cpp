#include "view/grey_rows.h"

#include <algorithm>
#include <cstring>

namespace vantoro {

namespace {

// Rows of the same samples repeat within a few dozen rows; should they not, they are all made and
// held in the raster after this many.
constexpr int kMostRowsToRepeat = 1024;

bool samplesAre(const uint8_t* row, int width, uint8_t value) {
    for (int x = 0; x < width; ++x)
        if (row[x] != value) return false;
    return true;
}

}  // namespace

GreyRows::GreyRows(int width)
    : width_(width), stride_(static_cast<size_t>(width) * 4), dither_(width) {}

void GreyRows::take(Picture& picture, int y, uint8_t* row) {
    if (!samplesAre(row, width_, row[0])) {
        sameSamplesFrom_ = y + 1;
    } else if (row[0] != sameSample_ || y == 0) {
        sameSample_ = row[0];
        sameSamplesFrom_ = y;
    }
    if (holding_ && repeating_ && sameSamplesFrom_ == 0) {
        // Held as the row two before, and it leaves the state that row left: the one kept.
        std::swap(dither_.state(), *oneBack_);
        return;
    }
    dither_.ditherRow(row);
    if (holding_ && sameSamplesFrom_ == 0) {
        block_.insert(block_.end(), row, row + stride_);
        ++blockRows_;
        if (twoBack_ == dither_.state()) {
            repeating_ = true;
            return;
        }
        twoBack_ = std::move(oneBack_);
        oneBack_ = dither_.state();
        if (blockRows_ < kMostRowsToRepeat) return;
        release(picture, y + 1);
        return;
    }
    if (holding_) release(picture, y);
    std::memcpy(picture.scanLine(y), row, stride_);
}

void GreyRows::release(Picture& picture, int rows) {
    if (!holding_) return;
    holding_ = false;
    if (repeating_) {
        picture.setTopRows(rows, block_.data(), blockRows_ - 2, 2);
    } else {
        const int held = std::min(rows, blockRows_);
        for (int y = 0; y < held; ++y)
            std::memcpy(picture.scanLine(y), block_.data() + stride_ * y, stride_);
    }
    block_ = {};
}

void GreyRows::fill(Picture& picture, int y, uint8_t sample,
                    const std::function<void(int rows)>& finished) {
    release(picture, y);
    twoBack_.reset();
    oneBack_.reset();
    for (int at = y; at < picture.height(); ++at) {
        const bool repeats = fillRow(picture.scanLine(at), sample);
        finished(at + 1);
        if (repeats) {
            // Rows at + 1 and at + 2 come from the states that made rows at - 1 and at, and leave
            // the same states again, and so on.
            picture.fillFromRows(at + 1, picture.scanLine(at - 1), 2);
            return;
        }
    }
}

bool GreyRows::fillRow(uint8_t* row, uint8_t sample) {
    std::memset(row, sample, static_cast<size_t>(width_));
    dither_.ditherRow(row);
    const bool repeats = twoBack_ == dither_.state();
    twoBack_ = std::move(oneBack_);
    oneBack_ = dither_.state();
    return repeats;
}

}  // namespace vantoro
