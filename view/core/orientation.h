#pragma once
// How a stored raster must be turned to stand upright, as cameras and phones tag their photos (the
// EXIF and TIFF orientation, values 1 to 8): 1 is upright, 2 to 4 mirror or turn it half round, 5
// to 8 also exchange its rows and columns, so the upright photo is as wide as the stored one is
// high.

#include "view/core/raster.h"

namespace vantoro {

inline constexpr int kUpright = 1;

// The value as a usable orientation: anything outside 1 to 8 (missing, zero, damaged) is upright.
int orientationFrom(long value);

// True for 5 to 8, whose upright width is the stored height.
bool swapsAxes(int orientation);

// Where the upright pixel (x, y) of an upright width x height photo lies in the stored raster.
struct StoredPixel {
    int column;
    int row;
};
StoredPixel storedPixel(int orientation, int x, int y, int width, int height);

// Writes source turned upright into destination, which has the upright size.
void orientRaster(const ConstRaster& source, int orientation, const Raster& destination);

}  // namespace vantoro
