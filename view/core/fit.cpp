#include "view/core/fit.h"

#include <cmath>

namespace vantoro {

namespace {

// The product of an integer and a 32-bit ratio, rounded to the nearest integer, halves to the even
// neighbour. The product is formed in extended precision, where it is exact.
int scaledSide(int side, float ratio) {
    const long double product = static_cast<long double>(side) * static_cast<long double>(ratio);
    const long double rounded = std::nearbyint(product);  // the default mode: half to even
    return rounded > 0 ? static_cast<int>(rounded) : 0;
}

}  // namespace

FitRect fitPicture(int viewWidth, int viewHeight, int pictureWidth, int pictureHeight) {
    FitRect rect;
    if (pictureWidth <= viewWidth && pictureHeight <= viewHeight) {
        rect.width = pictureWidth;
        rect.height = pictureHeight;
    } else {
        const float rx = static_cast<float>(viewWidth) / static_cast<float>(pictureWidth);
        const float ry = static_cast<float>(viewHeight) / static_cast<float>(pictureHeight);
        if (rx >= ry) {
            rect.width = scaledSide(pictureWidth, ry);
            rect.height = viewHeight;
        } else {
            rect.width = viewWidth;
            rect.height = scaledSide(pictureHeight, rx);
        }
        if (rect.width < 0) rect.width = 0;
        if (rect.height < 0) rect.height = 0;
    }
    rect.left = (viewWidth - rect.width) / 2;
    rect.top = (viewHeight - rect.height) / 2;
    return rect;
}

}  // namespace vantoro
