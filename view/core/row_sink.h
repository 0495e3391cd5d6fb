#pragma once
// Where a JPEG decoder's rows go, chosen once per photo: colour rows (view/core/colour_rows.h),
// held as their colour while they are one colour, then straight into the picture; or grey rows,
// dithered (view/core/grey_rows.h). The decoder's loop reads each band of rows into the places its
// sink gives and hands the band on; everything the rows need beyond that is the sink's own.

#include <cstdint>
#include <functional>

#include "view/core/picture.h"

namespace vantoro {

// Where the rows from `y` on are what a data end makes of them.
struct DataEnd {
    int y = 0;
    // The rows are blocks whose data never came, every sample the centre value, and the library
    // would not make them so (arithmetic coding): the sink makes them.
    bool withoutData = false;
    // Otherwise the library fills them with one sample value, which the last `rowsShowingFill`
    // rows read show.
    int rowsShowingFill = 0;
    uint8_t centreSample = 0;
    uint32_t centreColour = 0;  // the colour of the centre samples, 0xAARRGGBB
};

class RowSink {
  public:
    virtual ~RowSink() = default;
    // Where the i-th row of the band from row y is to be decoded, a row of the picture's size.
    virtual uint8_t* rowAt(Picture& picture, int y, int i) = 0;
    // Rows [y, y + count) are decoded where rowAt said.
    virtual void take(Picture& picture, int y, int count) = 0;
    // Whether the rows taken are held apart, and so not final in the picture yet.
    virtual bool holding() const = 0;
    // Makes the rows from end.y on as the data end shows them (what it holds apart, through
    // holdUnmade of view/core/decoders.h), telling `finished` of rows made in
    // the raster; false, with nothing changed, when the rows read do not show the library's fill.
    virtual bool fill(Picture& picture, const DataEnd& end,
                      const std::function<void(int rows)>& finished) = 0;
    // No rows come after `rows`: what is held goes into the picture.
    virtual void end(Picture& picture, int rows) = 0;
};

}  // namespace vantoro
