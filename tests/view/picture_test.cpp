#include <gtest/gtest.h>

#include <climits>

#include "platform/errors.h"
#include "view_fixtures.h"

namespace vantoro {
namespace {

TEST(Picture, SizeBeyondWhatTheMachineCanGiveLeavesItEmpty) {
    const std::pair<int, int> sizes[] = {
        {INT_MAX, INT_MAX},  // the byte count does not fit in 64 bits
        {1 << 30, 1 << 20},  // it fits, but no machine has that much memory
    };
    for (auto [width, height] : sizes) {
        Picture picture = test::makePicture(3, 2, [](int, int) { return 0xFF00FF00u; });
        try {
            picture.setSize(width, height);
            ADD_FAILURE() << width << " x " << height << " accepted";
        } catch (const EOutOfResources& e) {
            EXPECT_STREQ(e.what(), "Can't allocate the DIB handle");
        }
        EXPECT_TRUE(picture.empty());
        EXPECT_EQ(picture.width(), 0);
        EXPECT_EQ(picture.height(), 0);
    }
}

TEST(Picture, FillsAndResizes) {
    Picture picture;
    EXPECT_TRUE(picture.empty());
    picture.setSize(3, 2);
    picture.fill(0x80FF0102);
    EXPECT_EQ(test::allPixels(picture), std::vector<uint32_t>(6, 0x80FF0102));
    picture.setSize(2, 3);  // same bytes, other shape
    EXPECT_EQ(picture.width(), 2);
    EXPECT_EQ(picture.bytesPerLine(), 8u);
    picture.setSize(0, 5);
    EXPECT_TRUE(picture.empty());
    // a raster large enough to be mapped on its own works like any other
    picture.setSize(1500, 1000);
    picture.fill(0xFFFFFFFF);
    EXPECT_EQ(test::argbAt(picture, 1499, 999), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace vantoro
