#pragma once
// The photo a view holds before a load, for the tests of what a load or a decode leaves behind: its
// own size, pixels, orientation and colour profile, each unlike what the photos to come bring. It
// is 2 x 3, six pixels as the 3 x 2 photos of the decoding tests, so that a raster decoded straight
// into it is the old one reused, not a stale one of another size.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "view/core/picture.h"
#include "view_fixtures.h"

namespace vantoro::testing {

inline constexpr int kPreviousOrientation = 3;
inline const std::vector<uint8_t> kPreviousProfile{1, 2, 3};

inline Picture previousPhoto() {
    Picture picture = makePicture(2, 3, [](int x, int y) { return 0xFF000000u + 16 * y + x; });
    picture.setOrientation(kPreviousOrientation);
    picture.setColourProfile(kPreviousProfile);
    return picture;
}

// The picture is the previous photo still, whole.
inline void expectPreviousPhoto(const Picture& picture) {
    EXPECT_EQ(picture.width(), 2);
    EXPECT_EQ(picture.height(), 3);
    EXPECT_EQ(allPixels(picture), allPixels(previousPhoto()));
    EXPECT_EQ(picture.orientation(), kPreviousOrientation);
    EXPECT_EQ(picture.colourProfile(), kPreviousProfile);
}

}  // namespace vantoro::testing
