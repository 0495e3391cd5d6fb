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
    : width_(width),
      errors_(static_cast<size_t>(std::max(width, 0)) + 2, 0),
      samples_(static_cast<size_t>(std::max(width, 0))) {
    int level = 0;
    uint8_t shownAs[256];
    for (int sample = 0; sample < 256; ++sample) {
        while (sample > largestSampleOf(level)) ++level;
        shownAs[sample] = static_cast<uint8_t>(levelValue(level));
    }
    for (int i = 0; i < 768; ++i) {
        const int sample = std::clamp(i - kOffset, 0, 255);
        greyOf_[i] = shownAs[sample];
        errorOf_[i] = static_cast<int16_t>(sample - shownAs[sample]);
    }
}

void GreyDither::ditherRow(uint8_t* row) {
    std::memcpy(samples_.data(), row, samples_.size());
    const int step = rightToLeft_ ? -1 : 1;
    int x = rightToLeft_ ? width_ - 1 : 0;
    // `below` points at the entry for the column before the current one, in the direction of
    // travel; it holds what the row above left there until this row overwrites it.
    int16_t* below = errors_.data() + (rightToLeft_ ? width_ + 1 : 0);
    int along = 0;          // sixteenths going on along the row
    int belowCurrent = 0;   // for the row below, under the current pixel
    int belowPrevious = 0;  // for the row below, under the previous pixel
    for (int n = 0; n < width_; ++n, x += step, below += step) {
        // Rounded towards minus infinity, as the library's shift rounds.
        const int carried = (along + below[step] + 8) >> 4;
        const int at = samples_[x] + carried + kOffset;
        const uint32_t pixel = 0xFF000000u | 0x010101u * greyOf_[at];
        std::memcpy(row + 4 * static_cast<size_t>(x), &pixel, 4);
        const int error = errorOf_[at];
        below[0] = static_cast<int16_t>(belowPrevious + error * 3);
        belowPrevious = belowCurrent + error * 5;
        belowCurrent = error;
        along = error * 7;
    }
    below[0] = static_cast<int16_t>(belowPrevious);
    rightToLeft_ = !rightToLeft_;
}

}  // namespace vantoro
