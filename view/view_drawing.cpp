#include "view/view_drawing.h"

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
    // The rows the picture does not hold are its fill colour, one row of it read again and again.
    std::vector<uint8_t> fillRow;
    if (picture.storedRows() < picture.height()) {
        fillRow.resize(picture.bytesPerLine());
        const uint32_t fill = picture.fillColour();
        for (size_t x = 0; x < fillRow.size(); x += 4) std::memcpy(&fillRow[x], &fill, 4);
    }
    const ConstRaster source{picture.bits(),         picture.width(),      picture.height(),
                             picture.bytesPerLine(), picture.storedRows(), fillRow.data()};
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
                std::memcpy(out, source.row(at.row) + static_cast<size_t>(at.column) * 4, 4);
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
    try {
        fitted.image.setSize(fitted.rect.width, fitted.rect.height);
    } catch (const std::exception&) {
        return fitted;  // no memory for it: the view shows its colour
    }
    scaleOpaque(picture, filter, fitted.image.scanLine(0), fitted.rect.width, fitted.rect.height,
                fitted.image.bytesPerLine());
    return fitted;
}

void drawView(const Picture& picture, ScalingFilter filter, uint32_t colour, Picture& view) {
    if (view.empty() || view.storedRows() < view.height()) return;
    const uint32_t pixel = 0xFF000000u | colour;
    for (int y = 0; y < view.height(); ++y) {
        uint8_t* row = view.scanLine(y);
        for (int x = 0; x < view.width(); ++x) std::memcpy(row + 4 * x, &pixel, 4);
    }
    const FitRect rect = rectInView(picture, view.width(), view.height());
    if (!rect.drawn()) return;
    uint8_t* topLeft = view.scanLine(rect.top) + static_cast<size_t>(rect.left) * 4;
    scaleOpaque(picture, filter, topLeft, rect.width, rect.height, view.bytesPerLine());
}

}  // namespace vantoro
