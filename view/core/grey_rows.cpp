#include "view/core/grey_rows.h"

#include <algorithm>
#include <cstring>

#include "view/core/decoders.h"

namespace vantoro {

namespace {

// Rows of the same samples repeat, or continue the row two before them, within a few dozen rows;
// should they not, the rows after this many held whole go into the raster.
constexpr int kMostWholeRows = 1024;

bool samplesAre(const uint8_t* row, int width, uint8_t value) {
    // Without an early way out the loop runs many bytes at a time.
    uint8_t differ = 0;
    for (int x = 0; x < width; ++x) differ |= static_cast<uint8_t>(row[x] ^ value);
    return differ == 0;
}

}  // namespace

GreyRows::GreyRows(int width, int bandRows)
    : width_(width),
      stride_(static_cast<size_t>(width) * 4),
      band_(stride_ * static_cast<size_t>(bandRows)),
      dither_(width),
      oneGrey_(width) {}

uint8_t* GreyRows::rowAt(Picture&, int, int i) {
    return band_.data() + stride_ * static_cast<size_t>(i);
}

void GreyRows::take(Picture& picture, int y, int count) {
    for (int i = 0; i < count; ++i) takeRow(picture, y + i, rowAt(picture, y, i));
}

void GreyRows::takeRow(Picture& picture, int y, uint8_t* row) {
    if (!samplesAre(row, width_, row[0])) {
        sameSamplesFrom_ = y + 1;
    } else if (row[0] != sameSample_ || y == 0) {
        sameSample_ = row[0];
        sameSamplesFrom_ = y;
    }
    if (holding() && sameSamplesFrom_ == 0 && holdOneGrey(y, row[0])) {
        if (state_ == State::HeldAsRuns && wholeRows_ >= kMostWholeRows) end(picture, y + 1);
        return;
    }
    end(picture, y);
    dither_.ditherRow(row);
    std::memcpy(picture.scanLine(y), row, stride_);
}

bool GreyRows::holdOneGrey(int y, uint8_t sample) {
    if (state_ == State::HeldRepeating) {
        // The row two before, as the rows held apart end: nothing more to hold.
        oneGrey_->repeatRow();
        return true;
    }
    if (!oneGrey_->ditherRow(sample)) return false;
    const ValueRuns& greys = oneGrey_->greys();
    std::vector<uint8_t>& block = blocks_[y % 2];
    ValueRuns& twoBefore = lastGreys_[y % 2];
    // The row two before is the last in the same block.
    constexpr int kShift = 2;
    if (y >= 2 && width_ > kShift && sameValues(greys, 0, twoBefore, kShift, width_ - kShift)) {
        starts_.push_back(starts_[static_cast<size_t>(y) - 2] + kShift * 4);
        appendPixels(block, greys, width_ - kShift, width_);
    } else {
        starts_.push_back(block.size());
        appendPixels(block, greys, 0, width_);
        ++wholeRows_;
    }
    twoBefore = greys;
    if (oneGrey_->repeats()) state_ = State::HeldRepeating;
    return true;
}

void GreyRows::appendPixels(std::vector<uint8_t>& block, const ValueRuns& greys, int from, int to) {
    int x = 0;
    for (const ValueRuns::Run& run : greys.runs()) {
        for (int i = std::max(from - x, 0); i < std::min(run.length, to - x); ++i) {
            const uint32_t pixel = 0xFF000000u | 0x010101u * static_cast<uint8_t>(run.at(i));
            const auto* bytes = reinterpret_cast<const uint8_t*>(&pixel);
            block.insert(block.end(), bytes, bytes + 4);
        }
        x += run.length;
    }
}

void GreyRows::end(Picture& picture, int rows) {
    if (!holding()) return;
    const bool repeating = state_ == State::HeldRepeating;
    state_ = State::InRaster;
    dither_.state() = oneGrey_->state();
    oneGrey_.reset();
    RowsApart above;
    // Those repeating are the last two; without a repeat, there are no more rows than were held.
    above.period = repeating ? 2 : 1;
    const int held = static_cast<int>(starts_.size());
    if (!repeating) rows = std::min(rows, held);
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

bool GreyRows::fill(Picture& picture, const DataEnd& end,
                    const std::function<void(int rows)>& finished) {
    if (end.withoutData) {
        // Blocks whose data never came: every sample the centre value.
        fillWith(picture, end.y, end.centreSample, finished);
        return true;
    }
    // Grey rows are dithered, and the dithering carries each pixel's error into the rows below,
    // so the library's fill is not one colour: it is made here, from where the samples have been
    // one value for as many rows as show the fill.
    if (sameSamplesFrom_ > end.y - end.rowsShowingFill) return false;
    fillWith(picture, end.y, sameSample_, finished);
    return true;
}

void GreyRows::fillWith(Picture& picture, int y, uint8_t sample,
                        const std::function<void(int rows)>& finished) {
    this->end(picture, y);
    twoBack_.reset();
    oneBack_.reset();
    for (int at = y; at < picture.height(); ++at) {
        const bool repeats = fillRow(picture.scanLine(at), sample);
        finished(at + 1);
        if (repeats) {
            // Rows at + 1 and at + 2 come from the states that made rows at - 1 and at, and leave
            // the same states again, and so on.
            holdUnmade(picture, {at + 1, picture.height(), 0, 2});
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
