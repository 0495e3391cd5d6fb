#pragma once
// The view's two scaling filters, on plain 4-byte-a-pixel rasters. Both work on the two axes
// separately and treat each of the four bytes of a pixel as a channel of its own.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace vantoro {

enum class ScalingFilter { Nearest, Box };

struct ConstRaster {
    const uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;  // bytes from one row to the next
    // The rows from storedRows on are not held at bits: each of them is fillRow (width pixels),
    // or, with fillPeriod 2, they are fillRow and the row a stride after it in turn. A fill of
    // period 1 is one colour.
    int storedRows = std::numeric_limits<int>::max();
    const uint8_t* fillRow = nullptr;
    int fillPeriod = 1;
    // Nor are the rows above topRows: they are rows of topBlock, the i-th of them beginning
    // topStarts[i] bytes into it (rows may overlap there): its first topExplicit rows, then its
    // next topPeriod rows in turn. A single row repeated, with none before it, is one colour.
    int topRows = 0;
    const uint8_t* topBlock = nullptr;
    const size_t* topStarts = nullptr;
    int topExplicit = 0;
    int topPeriod = 1;

    const uint8_t* row(int y) const {
        if (y >= storedRows)
            return fillRow + static_cast<size_t>((y - storedRows) % fillPeriod) * stride;
        if (y >= topRows) return bits + static_cast<size_t>(y) * stride;
        const int at = y < topExplicit ? y : topExplicit + (y - topExplicit) % topPeriod;
        return topBlock + topStarts[at];
    }
};

struct Raster {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
};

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
