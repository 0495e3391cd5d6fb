#pragma once
// What the photo view shows at a given size: the picture fitted, centred and scaled by the filter
// in force, on the view's colour. The widget and the photo-fit tool both draw through here, so the
// tool's output is the view's image to the pixel.

#include <QColor>
#include <QImage>

#include "view/fit.h"
#include "view/picture.h"
#include "view/resample.h"

class QPainter;

namespace vantoro {

// The picture at its fitted size (null when the rectangle has no area or the picture is empty),
// drawn opaque: the fourth byte of every pixel is 0xFF whatever the picture holds there.
struct FittedPicture {
    FitRect rect;
    QImage image;
};

FittedPicture fitIntoView(const Picture& picture, int viewWidth, int viewHeight,
                          ScalingFilter filter);

// Fills the part of area that the fitted picture leaves free with colour and draws the picture
// into its rectangle (taken relative to the area's top left).
void paintFitted(QPainter& painter, const QRect& area, const FittedPicture& fitted,
                 const QColor& colour);

// The whole view, as large as `view` is already, drawn into it: the fitted picture scaled straight
// into its place, the rest filled with colour, every pixel opaque.
void drawView(const Picture& picture, ScalingFilter filter, const QColor& colour, Picture& view);

}  // namespace vantoro
