#pragma once
// Plain rasters of 4 bytes a pixel, and the rows a picture holds apart from its raster.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantoro {

// Rows [first, end) of a picture held apart from its raster, each a row's worth of bytes of
// `block` beginning at its entry of `starts` (rows may overlap there): the first explicitRows() of
// them as they are, then the last `period` (1 or 2) over and over. A single row repeated with none
// before it is always one colour.
struct RowsApart {
    int first = 0;
    int end = 0;
    std::vector<uint8_t> block;
    std::vector<size_t> starts;
    int period = 1;

    bool empty() const { return end <= first; }
    int explicitRows() const { return static_cast<int>(starts.size()) - period; }
    bool oneColour() const { return explicitRows() == 0 && period == 1; }
    // Row y of the picture, within [first, end).
    const uint8_t* row(int y) const {
        const int i = y - first;
        const int explicitCount = explicitRows();
        const int at = i < explicitCount ? i : explicitCount + (i - explicitCount) % period;
        return block.data() + starts[static_cast<size_t>(at)];
    }
    bool operator==(const RowsApart&) const = default;
};

// A raster read, not written. Its rows may be held apart above and below the stored ones.
//
// The two are held alike and differ only in when they are known. A decoder knows the rows above
// (rows of one colour, or of one grey, from the top) before it tells of the first finished row
// and never changes them after, so the fit beside the decoding may read them while it goes on.
// The rows below (the fill after a data end) are known only when the decoding ends, and are read
// only after it.
struct ConstRaster {
    const uint8_t* bits = nullptr;  // row y at bits + y * stride, for the rows stored
    int width = 0;
    int height = 0;
    size_t stride = 0;                 // bytes from one row to the next
    const RowsApart* above = nullptr;  // rows [0, above->end), when any
    const RowsApart* below = nullptr;  // rows [below->first, height), when any

    // The stored rows are [storedFrom(), storedTo()).
    int storedFrom() const { return above != nullptr ? above->end : 0; }
    int storedTo() const { return below != nullptr ? below->first : height; }
    // Row y, wherever it is held: the one look-up of a row.
    const uint8_t* row(int y) const {
        if (above != nullptr && y < above->end) return above->row(y);
        if (below != nullptr && y >= below->first) return below->row(y);
        return bits + static_cast<size_t>(y) * stride;
    }
};

struct Raster {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
};

}  // namespace vantoro
