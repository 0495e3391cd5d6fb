#include "view/core/fit.h"

#include <gtest/gtest.h>

namespace vantoro {

std::ostream& operator<<(std::ostream& out, const FitRect& r) {
    return out << r.width << "x" << r.height << " at " << r.left << "," << r.top;
}

namespace {

struct FitCase {
    int viewWidth, viewHeight, pictureWidth, pictureHeight;
    FitRect expected;
};

TEST(Fit, PlacesThePictureAsTheViewDrawsIt) {
    const FitCase cases[] = {
        // drawn 1:1, centred, never enlarged
        {317, 317, 317, 317, {0, 0, 317, 317}},
        {317, 317, 100, 100, {108, 108, 100, 100}},
        {1280, 1024, 1024, 768, {128, 128, 1024, 768}},
        {317, 317, 1, 1, {158, 158, 1, 1}},
        {317, 317, 317, 10, {0, 153, 317, 10}},
        // shrunk by the smaller ratio; the other side fills the view
        {317, 317, 4000, 3000, {0, 39, 317, 238}},
        {317, 317, 3000, 4000, {39, 0, 238, 317}},
        {317, 317, 318, 100, {0, 108, 317, 100}},
        {317, 317, 320, 317, {0, 1, 317, 314}},
        {1280, 1024, 2592, 1944, {0, 32, 1280, 960}},
        {1920, 1080, 6000, 4000, {150, 0, 1620, 1080}},
        // equal ratios: the height is the one kept
        {300, 200, 600, 400, {0, 0, 300, 200}},
        // rounding half to even: 5 x 0.5 = 2.5 -> 2, 7 x 0.5 = 3.5 -> 4
        {10, 10, 5, 20, {4, 0, 2, 10}},
        {10, 10, 7, 20, {3, 0, 4, 10}},
        {10, 10, 20, 5, {0, 4, 10, 2}},
        // a side that comes out at 0 is not drawn
        {317, 317, 1, 1000, {158, 0, 0, 317}},
        {317, 317, 1000, 1, {0, 158, 317, 0}},
    };
    for (const FitCase& c : cases) {
        const FitRect got = fitPicture(c.viewWidth, c.viewHeight, c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(got, c.expected) << c.pictureWidth << "x" << c.pictureHeight << " in "
                                   << c.viewWidth << "x" << c.viewHeight << ": got " << got;
        EXPECT_EQ(got.drawn(), c.expected.width > 0 && c.expected.height > 0);
    }
}

}  // namespace
}  // namespace vantoro
