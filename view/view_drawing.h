#pragma once
// What the photo view shows at a given size: the picture fitted, centred and scaled by the filter
// in force, on the view's colour. The widget and the photo-fit tool both draw through here, so the
// tool's output is the view's image to the pixel.

#include <cstdint>

#include "view/fit.h"
#include "view/picture.h"
#include "view/resample.h"

namespace vantoro {

// The picture at its fitted size (empty when the rectangle has no area, the picture is empty or
// there is no memory for it), upright, in sRGB and opaque: the fourth byte of every pixel is 0xFF
// whatever the picture holds there.
struct FittedPicture {
    FitRect rect;
    Picture image;
};

FittedPicture fitIntoView(const Picture& picture, int viewWidth, int viewHeight,
                          ScalingFilter filter);

// The whole view, as large as `view` is already, drawn into it: the fitted picture scaled straight
// into its place, the rest filled with colour (0xRRGGBB), every pixel opaque.
void drawView(const Picture& picture, ScalingFilter filter, uint32_t colour, Picture& view);

}  // namespace vantoro
