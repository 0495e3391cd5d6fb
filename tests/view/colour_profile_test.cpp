// Colour photos with an embedded ICC profile are shown in sRGB: the colours the view draws equal
// the decoded colours converted by Little CMS in the test; a damaged profile changes nothing.

#include "view/core/colour_profile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <iterator>
#include <string>

#include "jpeg_fixtures.h"
#include "picture_colours.h"
#include "png_fixtures.h"
#include "profile_fixtures.h"
#include "tests/scratch_folder.h"
#include "tiff_fixtures.h"
#include "view/core/decoders.h"
#include "view/core/photo_loader.h"
#include "view/core/view_drawing.h"
#include "whole_file_decoders.h"

namespace vantoro {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 8;

// Saturated colours move most between a wide gamut and sRGB.
Colour sampleAt(int x, int y) {
    return {x * 16, 255 - y * 30, (x + y) % 2 == 0 ? 40 : 220};
}

void rgbSamples(int x, int y, uint8_t* s) {
    const Colour c = sampleAt(x, y);
    s[0] = static_cast<uint8_t>(c.r);
    s[1] = static_cast<uint8_t>(c.g);
    s[2] = static_cast<uint8_t>(c.b);
}

Bytes pngWithProfile(const Bytes& profile) {
    PngSpec fixture;
    fixture.width = kWidth;
    fixture.height = kHeight;
    fixture.profile = profile;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Colour c = sampleAt(x, y);
            fixture.samples.insert(fixture.samples.end(), {c.r, c.g, c.b});
        }
    }
    return encodePng(fixture);
}

Bytes tiffWithProfile(const Bytes& profile) {
    return rgbTiff(kWidth, kHeight, sampleAt, [&profile](TIFF* tif) {
        if (!profile.empty()) {
            TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(profile.size()),
                         profile.data());
        }
    });
}

struct Format {
    const char* extension;
    Bytes (*make)(const Bytes& profile);
    PhotoDecoder decode;
};

const Format kFormats[] = {
    {"jpg",
     [](const Bytes& profile) {
         return encodeJpeg(kWidth, kHeight, JCS_RGB, 3, rgbSamples, false, profile);
     },
     decodeJpeg},
    {"png", pngWithProfile, decodePng},
    {"tiff", tiffWithProfile, decodeTiff},
};

// The colours the view draws for the file, loaded by path as the program loads it and drawn at
// its own size.
std::vector<Colour> shown(const Bytes& file, const char* extension) {
    const testing::ScratchFolder folder(testing::ScratchFolder::Use::Aside);
    Picture picture;
    loadPhotoByPath(folder.file(std::string("photo.") + extension, file), picture);
    const FittedPicture fitted =
        fitIntoView(picture, picture.width(), picture.height(), ScalingFilter::Box);
    return pixelsOf(fitted.picture);
}

// The decoder's own colours, converted by Little CMS here.
std::vector<Colour> convertedHere(const Bytes& file, const Format& format, const Bytes& profile) {
    Picture picture;
    format.decode(file.data(), file.size(), picture);
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), profile.size());
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(source, TYPE_BGRA_8, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    for (int y = 0; y < picture.height(); ++y) {
        cmsDoTransform(transform, picture.scanLine(y), picture.scanLine(y),
                       static_cast<cmsUInt32Number>(picture.width()));
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    return pixelsOf(picture);
}

std::vector<Colour> decodedAsIs(const Bytes& file, const Format& format) {
    Picture picture;
    format.decode(file.data(), file.size(), picture);
    return pixelsOf(picture);
}

TEST(ColourProfile, AWideGamutPhotoIsConvertedToSrgbInEachFormat) {
    const Bytes profile = wideGamutProfile();
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const Bytes file = format.make(profile);
        const std::vector<Colour> drawn = shown(file, format.extension);
        EXPECT_EQ(drawn, convertedHere(file, format, profile));
        EXPECT_NE(drawn, decodedAsIs(file, format)) << "the conversion changed nothing";
    }
}

TEST(ColourProfile, APhotoWithoutOrWithADamagedProfileShowsItsColoursAsDecoded) {
    Bytes damaged = wideGamutProfile();
    damaged.resize(damaged.size() / 2);  // cut short: the library rejects it
    for (const Format& format : kFormats) {
        for (const Bytes& profile : {Bytes{}, damaged}) {
            SCOPED_TRACE(std::string(format.extension) +
                         (profile.empty() ? " without a profile" : " with a damaged profile"));
            const Bytes file = format.make(profile);
            EXPECT_EQ(shown(file, format.extension), decodedAsIs(file, format));
        }
    }
}

// The wide-gamut profile with a private tag that makes it `size` bytes long: the profile itself
// stays valid, and converts as before.
Bytes wideGamutProfileOfSize(size_t size) {
    const Bytes plain = wideGamutProfile();
    cmsHPROFILE profile = cmsOpenProfileFromMem(plain.data(), plain.size());
    // The tag and its entry in the tag table: 12 bytes beside the data.
    const Bytes padding(size - plain.size() - 12, 0);
    cmsWriteRawTag(profile, static_cast<cmsTagSignature>(0x7A7A7A7A), padding.data(),
                   static_cast<cmsUInt32Number>(padding.size()));
    return savedProfile(profile);
}

// A profile larger than the largest one the view converts by (whose conversion would cost with its
// size) is left out of the header in every format, and the photo shows its colours as decoded; one
// just within converts as any other.
TEST(ColourProfile, AProfileOverTheLargestIsLeftOutAndThePhotoShownAsDecoded) {
    const Bytes within = wideGamutProfileOfSize(kLargestColourProfile - 64);
    const Bytes over = wideGamutProfileOfSize(kLargestColourProfile + 64);
    ASSERT_LE(within.size(), kLargestColourProfile);
    ASSERT_GT(over.size(), kLargestColourProfile);
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        const Bytes fileWithin = format.make(within);
        const Bytes fileOver = format.make(over);
        Picture picture;
        format.decode(fileWithin.data(), fileWithin.size(), picture);
        EXPECT_EQ(picture.colourProfile(), within);
        EXPECT_EQ(shown(fileWithin, format.extension), convertedHere(fileWithin, format, within));
        format.decode(fileOver.data(), fileOver.size(), picture);
        EXPECT_TRUE(picture.colourProfile().empty()) << picture.colourProfile().size() << " bytes";
        EXPECT_EQ(shown(fileOver, format.extension), decodedAsIs(fileOver, format));
    }
    // Nor is the conversion built for one, however it came.
    std::vector<uint8_t> pixels(4 * 16);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> before = pixels;
    SrgbConversion(over).convert({pixels.data(), 16, 1, pixels.size()}, 0, 1);
    EXPECT_EQ(pixels, before);
    SrgbConversion(within).convert({pixels.data(), 16, 1, pixels.size()}, 0, 1);
    EXPECT_NE(pixels, before);
}

}  // namespace
}  // namespace vantoro
