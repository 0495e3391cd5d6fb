#include "view/grey_rows.h"

#include <algorithm>
#include <cstring>

namespace vantoro {

namespace {

// Rows of the same samples repeat, or continue the row two before them, within a few dozen rows;
// should they not, the rows after this many held whole go into the raster.
constexpr int kMostWholeRows = 1024;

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
        hold(y, row);
        if (twoBack_ == dither_.state()) {
            repeating_ = true;
            return;
        }
        twoBack_ = std::move(oneBack_);
        oneBack_ = dither_.state();
        if (wholeRows_ < kMostWholeRows) return;
        release(picture, y + 1);
        return;
    }
    if (holding_) release(picture, y);
    std::memcpy(picture.scanLine(y), row, stride_);
}

void GreyRows::hold(int y, const uint8_t* row) {
    std::vector<uint8_t>& block = blocks_[y % 2];
    // The row two before is the last in the same block.
    constexpr size_t kShift = 2 * 4;
    if (y >= 2 && stride_ > kShift) {
        const size_t twoBefore = starts_[static_cast<size_t>(y) - 2];
        if (std::memcmp(row, block.data() + twoBefore + kShift, stride_ - kShift) == 0) {
            block.insert(block.end(), row + stride_ - kShift, row + stride_);
            starts_.push_back(twoBefore + kShift);
            return;
        }
    }
    starts_.push_back(block.size());
    block.insert(block.end(), row, row + stride_);
    ++wholeRows_;
}

void GreyRows::release(Picture& picture, int rows) {
    if (!holding_) return;
    holding_ = false;
    RowsApart above;
    // Those repeating are the last two; without a repeat, there are no more rows than were held.
    above.period = repeating_ ? 2 : 1;
    const int held = static_cast<int>(starts_.size());
    if (!repeating_) rows = std::min(rows, held);
    if (rows > 0 && held >= above.period) {
        above.block = std::move(blocks_[0]);
        const size_t oddFrom = above.block.size();
        above.block.insert(above.block.end(), blocks_[1].begin(), blocks_[1].end());
        above.starts = std::move(starts_);
        for (size_t i = 1; i < above.starts.size(); i += 2) above.starts[i] += oddFrom;
        picture.setTopRows(rows, std::move(above));
    }
    blocks_[0] = {};
    blocks_[1] = {};
    starts_ = {};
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
