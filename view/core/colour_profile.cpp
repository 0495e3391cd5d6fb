/*
 * Builds a Little CMS transform to sRGB once, in the constructor, then applies it in place to
 * bands of rows. A null transform_ marks a profile that was refused: each early return leaves it
 * null, and both convert and the destructor test for it.
 */
#include "view/core/colour_profile.h"

#include <lcms2.h>

#include <algorithm>
#include <memory>

namespace vantoro {

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

void ignoreLibraryError(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

SrgbConversion::SrgbConversion(const std::vector<uint8_t>& profile) {
    if (profile.empty() || profile.size() > kLargestColourProfile) return;
    // A broken profile is the photo's problem, not the user's: nothing is printed.
    static const bool quiet = (cmsSetLogErrorHandler(ignoreLibraryError), true);
    (void)quiet;
    // Both profiles close when the constructor returns; Little CMS lets a transform outlive the
    // profiles it was made from.
    const Profile source(
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData) return;
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb) return;
    // The fourth byte of each pixel is left as it is.
    transform_ = cmsCreateTransform(source.get(), TYPE_BGRA_8, srgb.get(), TYPE_BGRA_8,
                                    INTENT_PERCEPTUAL, 0);
}

SrgbConversion::~SrgbConversion() {
    if (transform_ != nullptr) cmsDeleteTransform(transform_);
}

void SrgbConversion::convert(const Raster& pixels, int from, int to) const {
    if (transform_ == nullptr || pixels.width <= 0) return;
    // Clamped to the raster: with height 6, the band [-2, 10) converts rows 0 to 5.
    for (int y = std::max(from, 0); y < std::min(to, pixels.height); ++y) {
        uint8_t* row = pixels.bits + static_cast<size_t>(y) * pixels.stride;
        cmsDoTransform(transform_, row, row, static_cast<cmsUInt32Number>(pixels.width));
    }
}

}  // namespace vantoro
