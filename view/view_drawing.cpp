#include "view/view_drawing.h"

#include <QPainter>
#include <QRegion>
#include <cstring>
#include <vector>

#include "view/colour_profile.h"
#include "view/orientation.h"

namespace vantoro {

namespace {

FitRect rectInView(const Picture& picture, int viewWidth, int viewHeight) {
    if (picture.empty() || viewWidth <= 0 || viewHeight <= 0) return {};
    return fitPicture(viewWidth, viewHeight, picture.uprightWidth(), picture.uprightHeight());
}

// Scales the upright picture into width x height pixels at bits, in sRGB, every pixel opaque.
void scaleOpaque(const Picture& picture, ScalingFilter filter, uint8_t* bits, int width, int height,
                 size_t stride) {
    const ConstRaster source{picture.bits(), picture.width(), picture.height(),
                             picture.bytesPerLine()};
    const int orientation = picture.orientation();
    if (orientation == kUpright) {
        resample(filter, source, Raster{bits, width, height, stride});
    } else if (filter == ScalingFilter::Nearest) {
        // The nearest pixel of the upright photo, looked up where the raster stores it.
        const int uprightWidth = picture.uprightWidth();
        const int uprightHeight = picture.uprightHeight();
        for (int y = 0; y < height; ++y) {
            uint8_t* out = bits + static_cast<size_t>(y) * stride;
            const int uy = static_cast<int>(int64_t{y} * uprightHeight / height);
            for (int x = 0; x < width; ++x, out += 4) {
                const int ux = static_cast<int>(int64_t{x} * uprightWidth / width);
                const StoredPixel at =
                    storedPixel(orientation, ux, uy, uprightWidth, uprightHeight);
                std::memcpy(out, picture.scanLine(at.row) + static_cast<size_t>(at.column) * 4, 4);
            }
        }
    } else {
        // The box filter treats the two axes and both directions alike, so scaling the stored
        // raster and turning the small result upright gives what turning the photo first would
        // give, without a second photo-sized raster.
        const bool swapped = swapsAxes(orientation);
        const int storedWidth = swapped ? height : width;
        const int storedHeight = swapped ? width : height;
        std::vector<uint8_t> scaled(static_cast<size_t>(storedWidth) * storedHeight * 4);
        const Raster stored{scaled.data(), storedWidth, storedHeight,
                            static_cast<size_t>(storedWidth) * 4};
        resample(filter, source, stored);
        orientRaster(ConstRaster{stored.bits, stored.width, stored.height, stored.stride},
                     orientation, Raster{bits, width, height, stride});
    }
    // The colours are converted on the drawn pixels, which are far fewer than a camera's: a
    // profile then costs next to nothing beside the decoding.
    convertToSrgb(Raster{bits, width, height, stride}, picture.colourProfile());
    for (int y = 0; y < height; ++y) {
        uint8_t* p = bits + static_cast<size_t>(y) * stride + 3;
        for (int x = 0; x < width; ++x, p += 4) *p = 0xFF;
    }
}

}  // namespace

FittedPicture fitIntoView(const Picture& picture, int viewWidth, int viewHeight,
                          ScalingFilter filter) {
    FittedPicture fitted;
    fitted.rect = rectInView(picture, viewWidth, viewHeight);
    if (!fitted.rect.drawn()) return fitted;
    fitted.image = QImage(fitted.rect.width, fitted.rect.height, QImage::Format_RGB32);
    if (fitted.image.isNull()) return fitted;  // no memory for it: the view shows its colour
    scaleOpaque(picture, filter, fitted.image.bits(), fitted.rect.width, fitted.rect.height,
                static_cast<size_t>(fitted.image.bytesPerLine()));
    return fitted;
}

void paintFitted(QPainter& painter, const QRect& area, const FittedPicture& fitted,
                 const QColor& colour) {
    if (fitted.image.isNull()) {
        painter.fillRect(area, colour);
        return;
    }
    const QRect target(area.left() + fitted.rect.left, area.top() + fitted.rect.top,
                       fitted.rect.width, fitted.rect.height);
    for (const QRect& free : QRegion(area).subtracted(QRegion(target)))
        painter.fillRect(free, colour);
    painter.drawImage(target.topLeft(), fitted.image);
}

void drawView(const Picture& picture, ScalingFilter filter, const QColor& colour, Picture& view) {
    if (view.empty()) return;
    view.fill(0xFF000000u | colour.rgb());
    const FitRect rect = rectInView(picture, view.width(), view.height());
    if (!rect.drawn()) return;
    uint8_t* topLeft = view.scanLine(rect.top) + static_cast<size_t>(rect.left) * 4;
    scaleOpaque(picture, filter, topLeft, rect.width, rect.height, view.bytesPerLine());
}

}  // namespace vantoro
