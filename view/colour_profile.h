#pragma once
// Colour profiles: a colour photo that carries an ICC profile (Adobe RGB from a camera, Display P3
// from a phone) is shown in sRGB, the colours the screen shows, converted with Little CMS. A photo
// without a profile is sRGB already and costs nothing.

#include <cstdint>
#include <vector>

#include "view/resample.h"

namespace vantoro {

// Converts the pixels (blue, green, red, fourth byte) from the RGB profile to sRGB, perceptual
// intent, in place. A profile the library rejects, or one that is not for RGB colours, leaves them
// as they are.
void convertToSrgb(const Raster& pixels, const std::vector<uint8_t>& profile);

}  // namespace vantoro
