#pragma once
// A grey JPEG's rows on their way into the picture: dithered (view/core/grey_dither.h), and held
// apart where the dithering lets whole runs of rows be told by a few. While every row so far has
// the same samples (a grey photo of one grey, or the top of one), the rows are held as the
// picture's top rows, not in its raster, and dithered as runs (view/core/one_grey_dither.h). For
// most greys the dithering's state soon repeats every second row, and from there on so do the rows.
// For the greys that lie halfway between two levels it repeats only after about as many rows as the
// picture is wide: until then each row is a pattern of the two levels in turn over a part of the
// row that grows by a column each row, and so it is the row two before shifted on by two pixels,
// with two new pixels at its end. Such a row is held as those two pixels, the rest read from the
// row before it. Likewise the library's fill after the data end: its samples are all one value, and
// it is made here, not by the library, until it repeats, and held as the picture's fill of two
// rows in turn.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "view/core/grey_dither.h"
#include "view/core/one_grey_dither.h"
#include "view/core/picture.h"
#include "view/core/row_sink.h"

namespace vantoro {

class GreyRows final : public RowSink {
  public:
    GreyRows(int width, int bandRows);

    // Rows come as samples, one byte each, in a band of the picture's row size: each is dithered
    // there and put in the picture, or held apart.
    uint8_t* rowAt(Picture& picture, int y, int i) override;
    void take(Picture& picture, int y, int count) override;
    bool holding() const override { return state_ != State::InRaster; }
    // A fill without data is of the centre sample; the library's fill is of the samples the last
    // rows read all have, when they do. Dithered on from the rows above.
    bool fill(Picture& picture, const DataEnd& end,
              const std::function<void(int rows)>& finished) override;
    // Puts what is held apart into the picture as the rows above `rows`; no more is held after.
    void end(Picture& picture, int rows) override;

  private:
    enum class State {
        HeldAsRuns,     // every row so far of one sample, dithered as runs and held apart
        HeldRepeating,  // the same, the rows now the two before in turn
        InRaster,       // dithered pixel by pixel into the picture
    };

    // Row y, its samples at `row`.
    void takeRow(Picture& picture, int y, uint8_t* row);
    // Dithers row y, every sample `sample`, and holds it apart; false when it cannot be held so.
    bool holdOneGrey(int y, uint8_t sample);
    // Appends the pixels of `greys` [from, to) to `block`.
    static void appendPixels(std::vector<uint8_t>& block, const ValueRuns& greys, int from, int to);
    // The rows from y on as a fill of rows of `sample`; told to `finished` as they are made, as
    // far as they are held in the raster.
    void fillWith(Picture& picture, int y, uint8_t sample,
                  const std::function<void(int rows)>& finished);
    // Makes the next fill row of `sample` at `row`; returns whether the dithering's state is now
    // the one it was two rows before.
    bool fillRow(uint8_t* row, uint8_t sample);

    int width_;
    size_t stride_;
    std::vector<uint8_t> band_;
    GreyDither dither_;
    int sameSamplesFrom_ = 0;  // the first of the rows up to now that all have the same samples
    uint8_t sameSample_ = 0;
    // What is held apart: the rows dithered so far, until the last two repeat. The rows of even
    // and of odd index go into blocks of their own, so that a row can continue the one two before
    // it; each row's start in its block, and the greys of the last row of each.
    State state_ = State::HeldAsRuns;
    std::optional<OneGreyDither> oneGrey_;
    std::vector<uint8_t> blocks_[2];
    std::vector<size_t> starts_;
    ValueRuns lastGreys_[2];
    int wholeRows_ = 0;  // the rows held as all their pixels
    // The states the fill's rows before left, the last one and the one before it.
    std::optional<GreyDither::State> twoBack_, oneBack_;
};

}  // namespace vantoro
