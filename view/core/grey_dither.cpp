#include "view/core/grey_dither.h"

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

// By a sample with the error carried into it, kOffset added (the sum lies within -255..510): the
// grey it is shown as, and the error it leaves, the sum clamped to 0..255 first. One lookup on
// the chain from pixel to pixel.
struct Levels {
    static constexpr int kOffset = 256;
    uint8_t greyOf[768];
    int16_t errorOf[768];

    Levels() {
        int level = 0;
        uint8_t shownAs[256];
        for (int sample = 0; sample < 256; ++sample) {
            while (sample > largestSampleOf(level)) ++level;
            shownAs[sample] = static_cast<uint8_t>(levelValue(level));
        }
        for (int i = 0; i < 768; ++i) {
            const int sample = std::clamp(i - kOffset, 0, 255);
            greyOf[i] = shownAs[sample];
            errorOf[i] = static_cast<int16_t>(sample - shownAs[sample]);
        }
    }
};

// Made at the first grey row, not at start-up.
const Levels& levelTable() {
    static const Levels table;
    return table;
}

}  // namespace

GreyDither::Shown GreyDither::shown(int sampleAndCarried) {
    const Levels& levels = levelTable();
    const int at = sampleAndCarried + Levels::kOffset;
    return {levels.greyOf[at], levels.errorOf[at]};
}

GreyDither::GreyDither(int width)
    : width_(width), samples_(static_cast<size_t>(std::max(width, 0))) {
    state_.errors.assign(static_cast<size_t>(std::max(width, 0)) + 2, 0);
}

void GreyDither::ditherRow(uint8_t* row) {
    const Levels& levels = levelTable();
    const bool rightToLeft = state_.rightToLeft;
    std::memcpy(samples_.data(), row, samples_.size());
    const int step = rightToLeft ? -1 : 1;
    int x = rightToLeft ? width_ - 1 : 0;
    // `below` points at the entry for the column before the current one, in the direction of
    // travel; it holds what the row above left there until this row overwrites it.
    int16_t* below = state_.errors.data() + (rightToLeft ? width_ + 1 : 0);
    int along = 0;          // sixteenths going on along the row
    int belowCurrent = 0;   // for the row below, under the current pixel
    int belowPrevious = 0;  // for the row below, under the previous pixel
    for (int n = 0; n < width_; ++n, x += step, below += step) {
        // Rounded towards minus infinity, as the library's shift rounds.
        const int carried = (along + below[step] + 8) >> 4;
        const int at = samples_[x] + carried + Levels::kOffset;
        const uint32_t pixel = 0xFF000000u | 0x010101u * levels.greyOf[at];
        std::memcpy(row + 4 * static_cast<size_t>(x), &pixel, 4);
        const int error = levels.errorOf[at];
        below[0] = static_cast<int16_t>(belowPrevious + error * 3);
        belowPrevious = belowCurrent + error * 5;
        belowCurrent = error;
        along = error * 7;
    }
    below[0] = static_cast<int16_t>(belowPrevious);
    state_.rightToLeft = !rightToLeft;
}

}  // namespace vantoro
