#include "view/core/one_grey_dither.h"

#include <cstddef>
#include <utility>

namespace vantoro {

namespace {

// What GreyDither carries from one pixel of a row to the next, in sixteenths.
struct Carry {
    int along = 0;
    int belowCurrent = 0;
    int belowPrevious = 0;
    bool operator==(const Carry&) const = default;
};

struct Pixel {
    int16_t grey;
    int16_t entry;  // the error entry of the column before, now final
};

// One pixel of `sample` whose column's entry from the row above is `above`, as
// GreyDither::ditherRow steps.
Pixel step(Carry& carry, int sample, int above) {
    const int carried = (carry.along + above + 8) >> 4;
    const GreyDither::Shown shown = GreyDither::shown(sample + carried);
    const Pixel pixel{shown.grey, static_cast<int16_t>(carry.belowPrevious + shown.error * 3)};
    carry.belowPrevious = carry.belowCurrent + shown.error * 5;
    carry.belowCurrent = shown.error;
    carry.along = shown.error * 7;
    return pixel;
}

}  // namespace

OneGreyDither::OneGreyDither(int width) : width_(width) {
    errors_.pushAlternating(0, 0, width + 2);
}

bool OneGreyDither::ditherRow(uint8_t sample) {
    // The entries of the row's columns (1 to width) in the order the row goes.
    ValueRuns above;
    above.pushFrom(errors_, 1, width_);
    if (rightToLeft_) above = above.reversed();

    // The greys, and the entries from the column before the first to the last, in that order too.
    ValueRuns greys, entries;
    Carry carry;
    for (const ValueRuns::Run& run : above.runs()) {
        for (int i = 0; i < run.length;) {
            if (run.length - i < 2) {
                const Pixel pixel = step(carry, sample, run.at(i));
                greys.push(pixel.grey);
                entries.push(pixel.entry);
                ++i;
                continue;
            }
            // Over two values in turn: two pixels that leave the carry as they found it make
            // every further two of the run the same.
            const Carry before = carry;
            const Pixel a = step(carry, sample, run.first);
            const Pixel b = step(carry, sample, run.second);
            const int count = carry == before ? (run.length - i) / 2 * 2 : 2;
            greys.pushAlternating(a.grey, b.grey, count);
            entries.pushAlternating(a.entry, b.entry, count);
            i += count;
            if (static_cast<int>(entries.runs().size()) > kMostRuns) return false;
        }
    }
    entries.push(static_cast<int16_t>(carry.belowPrevious));

    // The entry beyond the row's end stays as it was.
    ValueRuns errors;
    if (rightToLeft_) {
        errors.pushFrom(errors_, 0, 1);
        const ValueRuns backwards = entries.reversed();
        errors.pushFrom(backwards, 0, backwards.size());
        greys_ = greys.reversed();
    } else {
        errors.pushFrom(entries, 0, entries.size());
        errors.pushFrom(errors_, width_ + 1, 1);
        greys_ = std::move(greys);
    }
    repeats_ = errors == lastErrors_;
    lastErrors_ = std::move(errors_);
    errors_ = std::move(errors);
    rightToLeft_ = !rightToLeft_;
    return true;
}

void OneGreyDither::repeatRow() {
    std::swap(errors_, lastErrors_);
    rightToLeft_ = !rightToLeft_;
}

GreyDither::State OneGreyDither::state() const {
    GreyDither::State state;
    state.rightToLeft = rightToLeft_;
    state.errors.resize(static_cast<size_t>(errors_.size()));
    errors_.expandInto(state.errors.data());
    return state;
}

}  // namespace vantoro
