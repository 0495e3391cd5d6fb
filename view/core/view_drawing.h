#pragma once
// What the photo view shows at a given size: the picture fitted, centred and scaled by the filter
// in force, on the view's colour. The widget and the photo-fit tool both draw through here, so the
// tool's output is the view's image to the pixel.

#include <cstdint>
#include <functional>
#include <string>

#include "view/core/fit.h"
#include "view/core/photo_loader.h"
#include "view/core/picture.h"
#include "view/core/resample.h"

namespace vantoro {

// The picture at its fitted size (empty when the rectangle has no area, the picture is empty or
// there is no memory for it), upright, in sRGB and opaque: the fourth byte of every pixel is 0xFF
// whatever the picture holds there.
struct FittedPicture {
    FitRect rect;
    Picture picture;
};

FittedPicture fitIntoView(const Picture& picture, int viewWidth, int viewHeight,
                          ScalingFilter filter);

// Runs `decode`, which decodes a photo into `picture` and tells `watcher` of it (decodeInto), and
// returns the picture's fit as fitIntoView would: the rows the decoder has finished are scaled on a
// second thread while it decodes the next. Throws what `decode` throws.
FittedPicture fitWhileDecoding(const std::function<void(PixelsWatcher* watcher)>& decode,
                               Picture& picture, int viewWidth, int viewHeight,
                               ScalingFilter filter);

// Loads the photo at path into picture as loadPhotoByPath does and returns its fit as fitIntoView
// would, the two at once: the rows the decoder has finished are scaled on a second thread while it
// decodes the next. The file is read into `buffer` when one is given. Throws what the load throws.
FittedPicture loadAndFit(const std::string& path, Picture& picture, int viewWidth, int viewHeight,
                         ScalingFilter filter, FileBuffer* buffer = nullptr);

// Row y of the whole view, `width` pixels wide (the view the picture was fitted into), written to
// `out`: the fitted picture's row in its place, the rest colour (0xRRGGBB), every pixel opaque.
void drawViewRow(const FittedPicture& fitted, uint32_t colour, int width, int y, uint8_t* out);

}  // namespace vantoro
