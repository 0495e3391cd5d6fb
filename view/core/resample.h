#pragma once
// The view's two scaling filters, on plain 4-byte-a-pixel rasters. Both work on the two axes
// separately and treat each of the four bytes of a pixel as a channel of its own.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/core/raster.h"

namespace vantoro {

enum class ScalingFilter { Nearest, Box };

// Scales a source of one size into a destination of another a band of destination rows at a time,
// so that a source whose rows are still coming in from the top (being decoded) can be scaled as
// they come. Sizes equal on both axes make a straight copy; otherwise the filter scales.
class BandScaler {
  public:
    BandScaler(ScalingFilter filter, int sourceWidth, int sourceHeight, int destinationWidth,
               int destinationHeight);

    // How many source rows, from the top, destination rows [0, rows) are made from.
    int sourceRowsFor(int rows) const;
    // Makes destination rows [from, to) of `destination` from `source`.
    void scale(const ConstRaster& source, const Raster& destination, int from, int to) const;

    struct Span {
        int first;
        int count;
    };

  private:
    void scaleBox(const ConstRaster& source, const Raster& destination, int from, int to) const;

    enum class Kind { Copy, Nearest, Box };
    Kind kind_;
    int sourceHeight_;
    int destinationHeight_;
    std::vector<uint32_t> sourceX_;  // nearest neighbour: the source column of each column
    std::vector<Span> columns_;      // box: the source columns and rows each destination one sums
    std::vector<Span> rows_;
    int64_t largestFootprint_ = 0;
};

// Nearest neighbour: destination index i takes source index floor(i * source length / destination
// length), on each axis.
//
// Box: on an axis whose length does not change every index maps to itself. On a shrunk axis every
// destination pixel is the equal-weight average (rounded half up) of the source pixels whose
// centres lie in its footprint, the footprint's edges included: the contributing rows are first
// summed column by column into one intermediate row, whose contributing columns are then summed.
// On an enlarged axis (the view never enlarges) a footprint can hold no centre; it then takes the
// source pixel under its own centre.
//
// The source drawn at the destination's size: a straight copy when the sizes are equal, otherwise
// through the filter.
void resample(ScalingFilter filter, const ConstRaster& source, const Raster& destination);

}  // namespace vantoro
