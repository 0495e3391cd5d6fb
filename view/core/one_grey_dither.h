#pragma once
// Rows whose samples are all one grey, dithered exactly as GreyDither dithers them, with the state
// held as runs (view/core/value_runs.h). Such rows settle into stretches of one level, or of two in
// turn, wherever the errors carried from the row above do, so a row costs by its stretches, not
// by its width. That matters for the greys halfway between two levels: their state repeats only
// after about as many rows as the picture is wide, and each of those rows would otherwise be
// dithered pixel by pixel.

#include <cstdint>

#include "view/core/grey_dither.h"
#include "view/core/value_runs.h"

namespace vantoro {

class OneGreyDither {
  public:
    // A row whose state would take more runs than this is given up: its rows go on in GreyDither.
    static constexpr int kMostRuns = 512;

    // The state before the first row, as GreyDither starts.
    explicit OneGreyDither(int width);

    // Dithers the next row, every sample `sample`. False, with nothing changed, when the row does
    // not fit in kMostRuns runs.
    bool ditherRow(uint8_t sample);
    // The greys of the row just dithered, by column.
    const ValueRuns& greys() const { return greys_; }
    // Whether the state is now the one two rows before: each row from here on is then the row two
    // before it, and leaves the state that row left.
    bool repeats() const { return repeats_; }
    // Goes on by one such row.
    void repeatRow();
    // The state the rows so far leave, for GreyDither to go on from.
    GreyDither::State state() const;

  private:
    int width_;
    bool rightToLeft_ = false;
    ValueRuns errors_;      // as GreyDither::State holds them, width + 2 entries
    ValueRuns lastErrors_;  // those the row before left
    ValueRuns greys_;
    bool repeats_ = false;
};

}  // namespace vantoro
