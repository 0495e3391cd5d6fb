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

// Runs of rows among the stored ones that their decoder never wrote, each held apart as one row of
// its colour, so that reading them touches none of the raster's pages: sorted top to bottom, not
// overlapping. A small file that skips most of what it claims (a run-length bitmap's deltas, a
// small image on a large screen) then costs the rows it wrote.
struct BlankRows {
    struct Run {
        int first = 0;
        int end = 0;
        size_t start = 0;  // where the run's row begins in `block`
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs;
    std::vector<uint8_t> block;

    bool empty() const { return runs.empty(); }
    // The first run that ends below row y (runs.size() when none does).
    size_t runFrom(int y) const {
        size_t low = 0, high = runs.size();
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (runs[middle].end <= y) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }
    // Row y when a run holds it, else nullptr.
    const uint8_t* row(int y) const {
        const size_t at = runFrom(y);
        if (at == runs.size() || runs[at].first > y) return nullptr;
        return block.data() + runs[at].start;
    }
    bool operator==(const BlankRows&) const = default;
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
    const BlankRows* blank = nullptr;  // runs among the stored rows, when any

    // The stored rows are [topRows(), storedRows()), as Picture counts them.
    int topRows() const { return above != nullptr ? above->end : 0; }
    int storedRows() const { return below != nullptr ? below->first : height; }
    // Row y, wherever it is held: the one look-up of a row.
    const uint8_t* row(int y) const {
        if (above != nullptr && y < above->end) return above->row(y);
        if (below != nullptr && y >= below->first) return below->row(y);
        if (blank != nullptr)
            if (const uint8_t* held = blank->row(y)) return held;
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
