/*
 * Recolours a raster in place from ICC profile bytes to sRGB, building the Little CMS transform
 * anew on each call and freeing it on return. Each failed check returns before the first row is
 * touched.
 */
#include "view/colour_profile.h"

#include <lcms2.h>

#include <memory>

namespace vantoro {

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

// Installed without a context, so it silences the library's global context for the whole process.
void ignoreLibraryError(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

void convertToSrgb(const Raster& pixels, const std::vector<uint8_t>& profile) {
    if (pixels.width <= 0 || pixels.height <= 0 || profile.empty()) return;
    // A broken profile is the photo's problem, not the user's: nothing is printed.
    static const bool quiet = (cmsSetLogErrorHandler(ignoreLibraryError), true);
    (void)quiet;
    const Profile source(
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    // The transform reads its input as BGRA bytes, which a grey or CMYK profile would not match.
    if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData) return;
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb) return;
    // The fourth byte of each pixel is left as it is.
    const std::unique_ptr<void, TransformDeleter> transform(cmsCreateTransform(
        source.get(), TYPE_BGRA_8, srgb.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL, 0));
    if (!transform) return;
    for (int y = 0; y < pixels.height; ++y) {
        // Stepping by stride leaves alone whatever follows a row's last pixel.
        uint8_t* row = pixels.bits + static_cast<size_t>(y) * pixels.stride;
        cmsDoTransform(transform.get(), row, row, static_cast<cmsUInt32Number>(pixels.width));
    }
}

}  // namespace vantoro
