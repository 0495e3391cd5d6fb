#pragma once
// Colour profiles: a colour photo that carries an ICC profile (Adobe RGB from a camera, Display P3
// from a phone) is turned into sRGB, the colours the screen shows, with Little CMS. A photo
// without a profile is sRGB already and costs nothing.

#include <cstdint>
#include <vector>

#include "view/picture.h"

namespace vantoro {

// Converts the picture's pixels from the RGB profile to sRGB, perceptual intent, in place. A
// profile the library rejects, or one that is not for RGB colours, leaves the picture as it is.
void convertToSrgb(Picture& picture, const std::vector<uint8_t>& profile);

}  // namespace vantoro
