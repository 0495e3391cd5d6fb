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

    explicit GreyDither(int width);

    // Dithers the next row: `width` grey samples, one byte each, at the start of `row`, are
    // replaced by their pixels, four bytes each (the level three times, then 0xFF).
    void ditherRow(uint8_t* row);
    // Whether the errors carried into the next row and its direction are those `other` carries.
    bool sameState(const GreyDither& other) const {
        return rightToLeft_ == other.rightToLeft_ && errors_ == other.errors_;
    }

  private:
    int width_;
    bool rightToLeft_ = false;
    // Sixteenths of the errors carried into the row below, one entry before and after the row.
    std::vector<int16_t> errors_;
    std::vector<uint8_t>
        samples_;  // the row's samples, read from here while its pixels are written
    // By a sample with the error carried into it, kOffset added (the sum lies within
    // -255..510): the grey it is shown as, and the error it leaves, the sum clamped to 0..255
    // first. One lookup on the chain from pixel to pixel.
    static constexpr int kOffset = 256;
    uint8_t greyOf_[768];
    int16_t errorOf_[768];
};

}  // namespace vantoro
