#pragma once
// The photo view's picture: width x height pixels of 4 bytes in the order blue, green, red, fourth
// byte. The fourth byte plays no part in drawing.
//
// Rows may be held apart from the raster, above and below the stored ones (view/core/raster.h), so
// that a small file claiming a huge picture costs what its content costs. The rows from
// storedRows() on are one colour, held as one row, or a dithered grey's two rows in turn
// (rowsBelow()): a picture that is one colour (the white of a damaged JPEG) has no raster at all,
// and a photo whose data end early keeps only the rows its data made. Likewise the rows above
// topRows(), when a decoder found them one colour, or rows of one grey dithered (rowsAbove()).
// Among the stored rows, runs a decoder never wrote may be held apart as one colour each
// (blankRows()). raster() and pixel() read every row wherever it is held; scanLine() is only for
// the stored rows in between.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "view/core/photo_memory.h"
#include "view/core/raster.h"

namespace vantoro {

class Picture {
  public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    size_t bytesPerLine() const { return static_cast<size_t>(width_) * 4; }

    // The rows held in the raster end at storedRows(); the rows below them are rowsBelow(), the
    // first at storedRows().
    int storedRows() const { return below_.empty() ? height_ : below_.first; }
    const RowsApart& rowsBelow() const { return below_; }
    // They begin at topRows(); the rows above them are rowsAbove().
    int topRows() const { return above_.end; }
    const RowsApart& rowsAbove() const { return above_; }
    // Runs of rows between topRows() and storedRows() held apart as one colour each.
    const BlankRows& blankRows() const { return blank_; }
    // The whole picture as the scalers read it, its rows apart where they are held.
    ConstRaster raster() const;
    // The pixel at x, y as 0xAARRGGBB, wherever it is held.
    uint32_t pixel(int x, int y) const;

    uint8_t* scanLine(int y) { return pixels_.get() + static_cast<size_t>(y) * bytesPerLine(); }
    const uint8_t* scanLine(int y) const {
        return pixels_.get() + static_cast<size_t>(y) * bytesPerLine();
    }
    const uint8_t* bits() const { return pixels_.get(); }

    // Makes a raster of width x height (contents undefined). The byte size is worked out with
    // overflow checks; a raster that cannot be made throws EOutOfResources "Can't allocate the DIB
    // handle" and leaves the picture empty.
    void setSize(int width, int height);
    // Like setSize, with every byte 0 (black, fourth byte 0). Large rasters come zeroed from the
    // system, and the pages a decoder never writes take no memory, but only until they are read:
    // reading them can take real pages. So the rows a decoder leaves unwritten are to be held
    // apart (holdUnmade, view/core/decoders.h), and a small damaged file that claims a huge
    // picture then costs next to nothing.
    void setSizeZeroed(int width, int height);
    // How the raster is to be turned to stand upright (1 to 8, see view/core/orientation.h); 1 for
    // a raster just made. The photo is shown upright: its upright size is what the view fits.
    int orientation() const { return orientation_; }
    void setOrientation(int orientation);
    int uprightWidth() const;
    int uprightHeight() const;

    // The ICC profile a decoder found with a colour photo; empty for sRGB (and for a raster just
    // made). Like the orientation, it is applied to what the view draws, not to the raster.
    const std::vector<uint8_t>& colourProfile() const { return colourProfile_; }
    void setColourProfile(std::vector<uint8_t> profile) { colourProfile_ = std::move(profile); }

    // Makes the rows from `row` on one colour (0xAARRGGBB) and gives back the memory they took;
    // with row 0 the whole picture is that colour and has no raster. Keeps the picture's size.
    // Rows above topRows() stay as they are.
    void fillFrom(int row, uint32_t argb);
    // Makes the rows from `row` on repeat `period` (1 or 2) rows of the picture's width, given one
    // after the other at `rows`, in turn, and gives back the memory they took.
    void fillFromRows(int row, const uint8_t* rows, int period);
    // Makes the rows above `rows` one colour and gives back the memory they took. Rows from
    // storedRows() on stay as they are.
    void setTopRows(int rows, uint32_t argb);
    // The same with the rows above `rows` given as `explicitRows` rows of the picture's width at
    // `block`, then the `period` (1 or 2) rows after them in turn.
    void setTopRows(int rows, const uint8_t* block, int explicitRows, int period);
    // The same with the rows above `rows` as `above` gives them, its rows of the picture's width.
    void setTopRows(int rows, RowsApart above);
    // Holds rows [first, end) apart as one colour (0xAARRGGBB) and gives back the memory they
    // took. Runs are given top to bottom: the part of one that is not below the last run given,
    // or that lies outside [topRows(), storedRows()), is left as it is.
    void setBlankRows(int first, int end, uint32_t argb);
    void fill(uint32_t argb) { fillFrom(0, argb); }
    void clear();

  private:
    void resize(int width, int height, bool zeroed);
    // Every row in the raster, none apart.
    void holdEveryRow();
    // Drops the blank runs, or their parts, that are no longer among the stored rows.
    void keepBlankWithinStored();
    // Takes the rows from `block` (which may lie in the raster) as rows apart.
    void holdApart(RowsApart& rows, const uint8_t* block, int explicitRows, int period) const;

    int width_ = 0;
    int height_ = 0;
    RowsApart above_;  // rows [0, above_.end)
    RowsApart below_;  // rows [below_.first, height_)
    BlankRows blank_;  // runs within [above_.end, storedRows())
    int orientation_ = 1;
    std::vector<uint8_t> colourProfile_;
    PhotoMemory pixels_;
};

}  // namespace vantoro
