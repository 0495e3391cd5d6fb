/*
 * Turns a stored raster upright by walking the destination and looking up, for each upright pixel,
 * the stored pixel that belongs there, so each destination pixel is written once.
 */
#include "view/core/orientation.h"

#include <cstdint>
#include <cstring>

namespace vantoro {

int orientationFrom(long value) {
    return value >= 1 && value <= 8 ? static_cast<int>(value) : kUpright;
}

bool swapsAxes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

StoredPixel storedPixel(int orientation, int x, int y, int width, int height) {
    // The tags say where the stored first row and first column appear: 6, for one, puts the first
    // row on the right and the first column on top.
    switch (orientation) {
        case 2:
            return {width - 1 - x, y};
        case 3:
            return {width - 1 - x, height - 1 - y};
        case 4:
            return {x, height - 1 - y};
        case 5:
            return {y, x};
        // A stored 4 x 3 raster comes out 3 x 4: upright (2, 0) reads column 0, row 3 - 1 - 2 = 0,
        // so the first stored pixel lands top right.
        case 6:
            return {y, width - 1 - x};
        case 7:
            return {height - 1 - y, width - 1 - x};
        case 8:
            return {height - 1 - y, x};
        default:
            return {x, y};
    }
}

void orientRaster(const ConstRaster& source, int orientation, const Raster& destination) {
    for (int y = 0; y < destination.height; ++y) {
        uint8_t* out = destination.bits + static_cast<size_t>(y) * destination.stride;
        for (int x = 0; x < destination.width; ++x, out += 4) {
            // The size passed is the upright one; for 5 to 8 the source must have it exchanged, or
            // the reads leave its rows. Source and destination must not overlap.
            const StoredPixel at =
                storedPixel(orientation, x, y, destination.width, destination.height);
            std::memcpy(out,
                        source.bits + static_cast<size_t>(at.row) * source.stride +
                            static_cast<size_t>(at.column) * 4,
                        4);
        }
    }
}

}  // namespace vantoro
