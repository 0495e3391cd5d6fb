#pragma once
// Grey photos are shown through a palette of 236 levels, dithered with Floyd-Steinberg error
// diffusion exactly as libjpeg's one-pass quantizer does it (the view's rule for grey JPEGs): the
// levels are equally spaced from 0 to 255, rows go left to right and right to left in turn, and
// each pixel's error goes 7/16 on along the row and 3/16, 5/16 and 1/16 to the row below, in
// sixteenths rounded as the library rounds them.
//
// Doing it here rather than in the library lets the decoder see the dithering's state: when the
// rows below are all one grey (the fill after a file's data end), the state soon repeats every
// second row, and from there on the rows only repeat the two before them.

#include <cstdint>
#include <vector>

namespace vantoro {

class GreyDither {
  public:
    static constexpr int kLevels = 236;

    // All that one row leaves for the next: the direction it goes in and the errors carried into
    // it, in sixteenths, one entry before and after the row.
    struct State {
        bool rightToLeft = false;
        std::vector<int16_t> errors;
        bool operator==(const State&) const = default;
    };

    // How a pixel shows: its grey level and the error it leaves, by its sample plus the error
    // carried into it (within -255..510).
    struct Shown {
        uint8_t grey;
        int16_t error;
    };
    static Shown shown(int sampleAndCarried);

    explicit GreyDither(int width);

    // Dithers the next row: `width` grey samples, one byte each, at the start of `row`, are
    // replaced by their pixels, four bytes each (the level three times, then 0xFF).
    void ditherRow(uint8_t* row);
    // The state the rows so far leave; it can be set back to one they left before.
    State& state() { return state_; }
    const State& state() const { return state_; }

  private:
    int width_;
    State state_;
    std::vector<uint8_t> samples_;  // the row's samples, read here while its pixels are written
};

}  // namespace vantoro
