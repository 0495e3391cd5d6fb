/*
 * Has libtiff write a picture to a scratch file and reads that file back, so a test gets the
 * finished TIFF as bytes in memory. The pixels come from a callback, asked row by row from the
 * top.
 */
#pragma once
// TIFF files made in the tests with libtiff: 8-bit RGB in one strip, with extra tags as the test
// wants them.

#include <tiffio.h>

#include <functional>
#include <string>

#include "picture_colours.h"
#include "tests/scratch_folder.h"

namespace vantoro {

inline Bytes rgbTiff(int width, int height, const std::function<Colour(int x, int y)>& colourAt,
                     const std::function<void(TIFF*)>& moreTags = {}) {
    const testing::ScratchFolder folder(testing::ScratchFolder::Use::Aside);
    const std::string path = folder / "fixture.tiff";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    // Called after the basic tags and before the first row, so it may add tags or replace those
    // above. The rows below stay three bytes per pixel whatever it sets.
    if (moreTags) moreTags(tif);
    Bytes row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = colourAt(x, y);
            row[x * 3] = static_cast<uint8_t>(c.r);
            row[x * 3 + 1] = static_cast<uint8_t>(c.g);
            row[x * 3 + 2] = static_cast<uint8_t>(c.b);
        }
        TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
    }
    // Closing writes the strip and directory still pending, so it has to come before the file is
    // read.
    TIFFClose(tif);
    const std::string file = testing::readBytes(path);
    return Bytes(file.begin(), file.end());
}

}  // namespace vantoro
