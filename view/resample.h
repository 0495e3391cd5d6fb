#pragma once
// The view's two scaling filters, on plain 4-byte-a-pixel rasters. Both work on the two axes
// separately and treat each of the four bytes of a pixel as a channel of its own.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace vantoro {

enum class ScalingFilter { Nearest, Box };

struct ConstRaster {
    const uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;  // bytes from one row to the next
    // The rows from storedRows on are not held at bits: each of them is fillRow (width pixels).
    int storedRows = std::numeric_limits<int>::max();
    const uint8_t* fillRow = nullptr;

    const uint8_t* row(int y) const {
        return y < storedRows ? bits + static_cast<size_t>(y) * stride : fillRow;
    }
};

struct Raster {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
};

// Destination index i takes source index floor(i * source length / destination length), on each
// axis.
void resampleNearest(const ConstRaster& source, const Raster& destination);

// On an axis whose length does not change every index maps to itself. On a shrunk axis every
// destination pixel is the equal-weight average (rounded half up) of the source pixels whose
// centres lie in its footprint, the footprint's edges included: the contributing rows are first
// summed column by column into one intermediate row, whose contributing columns are then summed.
// On an enlarged axis (the view never enlarges) a footprint can hold no centre; it then takes the
// source pixel under its own centre.
void resampleBox(const ConstRaster& source, const Raster& destination);

// The source drawn at the destination's size: a straight copy when the sizes are equal, otherwise
// through the filter.
void resample(ScalingFilter filter, const ConstRaster& source, const Raster& destination);

}  // namespace vantoro
