#include "view/core/view_drawing.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "view/core/colour_profile.h"
#include "view/core/orientation.h"
#include "view/core/photo_loader.h"

namespace vantoro {

namespace {

FitRect rectInView(const Picture& picture, int viewWidth, int viewHeight) {
    if (picture.empty() || viewWidth <= 0 || viewHeight <= 0) return {};
    return fitPicture(viewWidth, viewHeight, picture.uprightWidth(), picture.uprightHeight());
}

// The box filter treats the two axes and both directions alike, so scaling the stored raster and
// turning the small result upright gives what turning the photo first would give, without a
// second photo-sized raster. The nearest pixel of an upright photo, though, is looked up where
// the raster stores it (see scaleOpaque).
bool scaledAsStored(int orientation, ScalingFilter filter) {
    return orientation == kUpright || filter == ScalingFilter::Box;
}

// Where the picture is scaled as stored: straight into the fitted pixels when it is upright, else
// into a buffer of the stored shape that is turned upright at the end.
struct ScaledAsStored {
    ScaledAsStored(int orientation, const Raster& fitted) {
        if (orientation == kUpright) {
            raster = fitted;
            return;
        }
        const bool swapped = swapsAxes(orientation);
        const int width = swapped ? fitted.height : fitted.width;
        const int height = swapped ? fitted.width : fitted.height;
        buffer.resize(static_cast<size_t>(width) * height * 4);
        raster = {buffer.data(), width, height, static_cast<size_t>(width) * 4};
    }
    std::vector<uint8_t> buffer;
    Raster raster;
};

// Converts to sRGB the rows of what was scaled as stored from `convertedRows` on (those above
// were converted already), turns it upright into the fitted pixels and makes every pixel opaque.
// The colours are converted on the drawn pixels, which are far fewer than a camera's: a profile
// then costs little beside the decoding, and next to nothing when the rows are converted as they
// are scaled, beside it.
void finishFitted(const ScaledAsStored& scaled, const Picture& picture, const Raster& fitted,
                  const SrgbConversion& conversion, int convertedRows = 0) {
    conversion.convert(scaled.raster, convertedRows, scaled.raster.height);
    if (scaled.raster.bits != fitted.bits) {
        const Raster& stored = scaled.raster;
        orientRaster(ConstRaster{stored.bits, stored.width, stored.height, stored.stride},
                     picture.orientation(), fitted);
    }
    for (int y = 0; y < fitted.height; ++y) {
        uint8_t* p = fitted.bits + static_cast<size_t>(y) * fitted.stride + 3;
        for (int x = 0; x < fitted.width; ++x, p += 4) *p = 0xFF;
    }
}

// Scales the upright picture into width x height pixels at bits, in sRGB, every pixel opaque.
void scaleOpaque(const Picture& picture, ScalingFilter filter, uint8_t* bits, int width, int height,
                 size_t stride) {
    const ConstRaster source = picture.raster();
    const int orientation = picture.orientation();
    const Raster fitted{bits, width, height, stride};
    // The nearest pixels of a turned photo are written straight where they show.
    const bool asStored = scaledAsStored(orientation, filter);
    const ScaledAsStored scaled(asStored ? orientation : kUpright, fitted);
    if (asStored) {
        resample(filter, source, scaled.raster);
    } else {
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
    }
    finishFitted(scaled, picture, fitted, SrgbConversion(picture.colourProfile()));
}

// Scales the rows of a photo that its decoder has finished, on a thread of its own, while the
// decoder goes on with the next: by the end of the load most of the fit is done.
class FitWhileDecoding final : public PixelsWatcher {
  public:
    FitWhileDecoding(int viewWidth, int viewHeight, ScalingFilter filter)
        : viewWidth_(viewWidth), viewHeight_(viewHeight), filter_(filter) {}
    ~FitWhileDecoding() override { ended(); }

    void started(const PhotoHeader& header, const Picture& picture) override {
        const int orientation = orientationFrom(header.orientation);
        if (!scaledAsStored(orientation, filter_) || viewWidth_ <= 0 || viewHeight_ <= 0) return;
        const bool swapped = swapsAxes(orientation);
        const FitRect rect =
            fitPicture(viewWidth_, viewHeight_, swapped ? picture.height() : picture.width(),
                       swapped ? picture.width() : picture.height());
        if (!rect.drawn()) return;
        try {
            fitted_.picture.setSize(rect.width, rect.height);
        } catch (const std::exception&) {
            return;  // the fit after the load finds no memory either
        }
        fitted_.rect = rect;
        const Raster fitted{fitted_.picture.scanLine(0), rect.width, rect.height,
                            fitted_.picture.bytesPerLine()};
        scaled_.emplace(orientation, fitted);
        scaler_.emplace(filter_, picture.width(), picture.height(), scaled_->raster.width,
                        scaled_->raster.height);
        source_ = {picture.bits(), picture.width(), picture.height(), picture.bytesPerLine()};
        picture_ = &picture;
        profile_ = header.colourProfile;
        worker_ = std::thread([this] { scaleAsRowsFinish(); });
    }

    void rowsFinished(int rows) override {
        if (!worker_.joinable()) return;
        if (!aboveTaken_) {
            // The rows above are set by now and stay so: the worker reads a copy of its own all
            // the same, so that a decoder that breaks its promise costs a fit, not a race.
            above_ = picture_->rowsAbove();
            source_.above = above_.empty() ? nullptr : &above_;
            aboveTaken_ = true;
        }
        finished_.store(rows, std::memory_order_release);
        if (rows >= wanted_.load(std::memory_order_relaxed)) {
            std::lock_guard<std::mutex> lock(mutex_);
            changed_.notify_one();
        }
    }

    void ended() override {
        if (!worker_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        changed_.notify_one();
        worker_.join();
    }

    // The fit of the picture as the load left it: what was scaled while decoding, when the load
    // kept the raster it was decoded into, finished with the rows that were left.
    FittedPicture fit(const Picture& picture) {
        ended();
        const bool sameRaster =
            scaler_ && picture.bits() == source_.bits && picture.width() == source_.width &&
            picture.height() == source_.height && picture.colourProfile() == profile_;
        if (!sameRaster || scaledRows_ == 0 || !promiseKept(picture))
            return fitIntoView(picture, viewWidth_, viewHeight_, filter_);
        const ConstRaster source = picture.raster();
        scaler_->scale(source, scaled_->raster, scaledRows_, scaled_->raster.height);
        const Raster fitted{fitted_.picture.scanLine(0), fitted_.rect.width, fitted_.rect.height,
                            fitted_.picture.bytesPerLine()};
        finishFitted(*scaled_, picture, fitted, *conversion_, scaledRows_);
        return std::move(fitted_);
    }

  private:
    // Whether the rows scaled beside the decoding are still the picture's (view/core/decoders.h):
    // the rows above as they were at the first finished row, no blank runs held apart since, and
    // every row scaled from still stored or above.
    bool promiseKept(const Picture& picture) const {
        return picture.rowsAbove() == above_ && picture.blankRows().empty() &&
               scaler_->sourceRowsFor(scaledRows_) <= picture.storedRows();
    }

    // Bands of a few rows, each scaled once the source rows it is made from are final.
    void scaleAsRowsFinish() {
        conversion_.emplace(profile_);  // made here, beside the decoding
        constexpr int kBandRows = 16;
        const int height = scaled_->raster.height;
        while (scaledRows_ < height) {
            const int to = std::min(scaledRows_ + kBandRows, height);
            const int needed = scaler_->sourceRowsFor(to);
            wanted_.store(needed, std::memory_order_relaxed);
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] {
                    return ended_ || finished_.load(std::memory_order_acquire) >= needed;
                });
            }
            if (finished_.load(std::memory_order_acquire) < needed) return;
            scaler_->scale(source_, scaled_->raster, scaledRows_, to);
            conversion_->convert(scaled_->raster, scaledRows_, to);
            scaledRows_ = to;
        }
    }

    const int viewWidth_;
    const int viewHeight_;
    const ScalingFilter filter_;
    FittedPicture fitted_;
    std::optional<ScaledAsStored> scaled_;
    std::optional<BandScaler> scaler_;
    ConstRaster source_;                // the worker's once it has been told of a finished row
    const Picture* picture_ = nullptr;  // the decoder's, read on the decoding thread
    RowsApart above_;                   // the picture's at the first finished row
    bool aboveTaken_ = false;
    std::vector<uint8_t> profile_;  // the header's, which the picture takes when it loads
    std::optional<SrgbConversion> conversion_;  // the worker's until it has been joined
    int scaledRows_ = 0;                        // the worker's until it has been joined
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    std::atomic<int> finished_{0};
    std::atomic<int> wanted_{0};
};

}  // namespace

FittedPicture fitIntoView(const Picture& picture, int viewWidth, int viewHeight,
                          ScalingFilter filter) {
    FittedPicture fitted;
    fitted.rect = rectInView(picture, viewWidth, viewHeight);
    if (!fitted.rect.drawn()) return fitted;
    try {
        fitted.picture.setSize(fitted.rect.width, fitted.rect.height);
    } catch (const std::exception&) {
        return fitted;  // no memory for it: the view shows its colour
    }
    scaleOpaque(picture, filter, fitted.picture.scanLine(0), fitted.rect.width, fitted.rect.height,
                fitted.picture.bytesPerLine());
    return fitted;
}

FittedPicture fitWhileDecoding(const std::function<void(PixelsWatcher* watcher)>& decode,
                               Picture& picture, int viewWidth, int viewHeight,
                               ScalingFilter filter) {
    FitWhileDecoding fit(viewWidth, viewHeight, filter);
    decode(&fit);
    return fit.fit(picture);
}

FittedPicture loadAndFit(const std::string& path, Picture& picture, int viewWidth, int viewHeight,
                         ScalingFilter filter, FileBuffer* buffer) {
    return fitWhileDecoding(
        [&](PixelsWatcher* watcher) { loadPhotoByPath(path, picture, watcher, buffer); }, picture,
        viewWidth, viewHeight, filter);
}

void drawViewRow(const FittedPicture& fitted, uint32_t colour, int width, int y, uint8_t* out) {
    const uint32_t pixel = 0xFF000000u | colour;
    const FitRect& rect = fitted.rect;
    const bool pictureRow = !fitted.picture.empty() && y >= rect.top &&
                            y < rect.top + rect.height && rect.left + rect.width <= width;
    const int from = pictureRow ? rect.left : width;
    const int to = pictureRow ? rect.left + rect.width : width;
    for (int x = 0; x < from; ++x) std::memcpy(out + 4 * static_cast<size_t>(x), &pixel, 4);
    if (pictureRow) {
        std::memcpy(out + 4 * static_cast<size_t>(from), fitted.picture.scanLine(y - rect.top),
                    fitted.picture.bytesPerLine());
    }
    for (int x = to; x < width; ++x) std::memcpy(out + 4 * static_cast<size_t>(x), &pixel, 4);
}

}  // namespace vantoro
