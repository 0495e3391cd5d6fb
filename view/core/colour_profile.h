#pragma once
// Colour profiles: a colour photo that carries an ICC profile (Adobe RGB from a camera, Display P3
// from a phone) is shown in sRGB, the colours the screen shows, converted with Little CMS. A photo
// without a profile is sRGB already and costs nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "view/core/raster.h"

namespace vantoro {

// The largest colour profile a photo's colours are converted by, 1 MiB: far beyond the RGB profile
// of any camera, phone or editor (a few kilobytes; one built on a lookup table some hundred), and
// small enough that building the conversion costs little beside the photo, whose cost otherwise
// grows with the profile's tables. A decoder leaves a larger profile out of the header, and the
// photo is shown as stored, as with a profile the library rejects.
constexpr size_t kLargestColourProfile = size_t{1} << 20;

// The conversion of pixels (blue, green, red, fourth byte) from an RGB profile to sRGB, perceptual
// intent, in place; made once, to be used on as many pixels as wanted, from any thread. A profile
// the library rejects, one that is not for RGB colours, or one larger than kLargestColourProfile,
// converts nothing: the pixels stay as they are.
class SrgbConversion {
  public:
    explicit SrgbConversion(const std::vector<uint8_t>& profile);
    ~SrgbConversion();
    SrgbConversion(const SrgbConversion&) = delete;
    SrgbConversion& operator=(const SrgbConversion&) = delete;

    // Rows [from, to) of the pixels.
    void convert(const Raster& pixels, int from, int to) const;

  private:
    void* transform_ = nullptr;
};

}  // namespace vantoro
