#include "view/grey_dither.h"

#include <algorithm>
#include <cstring>

namespace vantoro {

namespace {

constexpr int kLast = GreyDither::kLevels - 1;

// The value of level j: 0 and 255 at the ends, the rest spaced evenly between.
int levelValue(int j) {
    return (j * 255 + kLast / 2) / kLast;
}

// The largest sample shown as level j: the breakpoints lie halfway between the levels.
int largestSampleOf(int j) {
    return ((2 * j + 1) * 255 + kLast) / (2 * kLast);
}

}  // namespace

GreyDither::GreyDither(int width)
    : width_(width), errors_(static_cast<size_t>(std::max(width, 0)) + 2, 0), levels_(kLevels) {
    for (int j = 0; j < kLevels; ++j) levels_[j] = static_cast<uint8_t>(levelValue(j));
    int level = 0;
    for (int sample = 0; sample < 256; ++sample) {
        while (sample > largestSampleOf(level)) ++level;
        levelOf_[sample] = static_cast<uint8_t>(level);
    }
}

void GreyDither::ditherRow(uint8_t* row) {
    // The levels are worked out first, in place, then widened from the right: a four-byte pixel
    // never overwrites a level not yet widened.
    const int step = rightToLeft_ ? -1 : 1;
    int x = rightToLeft_ ? width_ - 1 : 0;
    // `below` points at the entry for the column before the current one, in the direction of
    // travel; it holds what the row above left there until this row overwrites it.
    int16_t* below = errors_.data() + (rightToLeft_ ? width_ + 1 : 0);
    int along = 0;          // sixteenths going on along the row
    int belowCurrent = 0;   // for the row below, under the current pixel
    int belowPrevious = 0;  // for the row below, under the previous pixel
    for (int n = 0; n < width_; ++n, x += step, below += step) {
        // Both shifts round towards minus infinity, as the library's does.
        const int carried = (along + below[step] + 8) >> 4;
        const int value = std::clamp(row[x] + carried, 0, 255);
        const int level = levelOf_[value];
        row[x] = static_cast<uint8_t>(level);
        const int error = value - levels_[level];
        below[0] = static_cast<int16_t>(belowPrevious + error * 3);
        belowPrevious = belowCurrent + error * 5;
        belowCurrent = error;
        along = error * 7;
    }
    below[0] = static_cast<int16_t>(belowPrevious);
    rightToLeft_ = !rightToLeft_;
    for (int i = width_ - 1; i >= 0; --i) {
        const uint8_t v = levels_[row[i]];
        const uint8_t pixel[4] = {v, v, v, 0xFF};
        std::memcpy(row + 4 * static_cast<size_t>(i), pixel, 4);
    }
}

}  // namespace vantoro
