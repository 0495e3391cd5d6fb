#pragma once
// A colour JPEG's rows on their way into the picture. While every row so far is one colour they
// are decoded into a band of their own and only their colour is kept, so that a photo of one colour
// takes no raster at all (a small file that claims a huge picture of one colour, say). At the
// first row of another colour the rows above it become the picture's top rows, held as their
// colour, and from there on the rows go straight into the picture. A photo's first row already
// differs, so it pays for one band copied. CMYK and YCCK rows come as inks and are converted
// first.

#include <cstdint>
#include <vector>

#include "view/core/row_sink.h"

namespace vantoro {

class ColourRows final : public RowSink {
  public:
    enum class Inks { None, Plain, Inverted };
    ColourRows(int width, int bandRows, Inks inks);

    uint8_t* rowAt(Picture& picture, int y, int i) override;
    void take(Picture& picture, int y, int count) override;
    bool holding() const override { return state_ == State::OneColour; }
    bool fill(Picture& picture, const DataEnd& end,
              const std::function<void(int rows)>& finished) override;
    void end(Picture& picture, int rows) override;

  private:
    enum class State { OneColour, Direct };

    int width_;
    size_t stride_;
    Inks inks_;
    State state_ = State::OneColour;
    uint32_t colour_ = 0;  // of every row so far, while one colour
    std::vector<uint8_t> band_;
};

// Converts `width` pixels of C, M, Y, K (inverted when an Adobe marker says so) to the picture's
// colours in place.
void convertInks(uint8_t* row, int width, bool inverted);

}  // namespace vantoro
