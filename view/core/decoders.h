#pragma once
// The decoders behind loading a photo, and the one contract they all follow.
//
// A decoder works over one whole file held in memory, in two steps: first it reports the header
// (the photo's size, orientation and colour profile) or throws the format's rejection, before any
// raster exists; then it decodes the pixels into a picture the caller has already sized to the
// header, and says how that ended. What a failure leaves in the view's picture is decided in one
// place, decodeInto, from that report:
// - a rejected header: the picture as it was, then the error;
// - a raster of the header's size that cannot be made: the picture empty, then EOutOfResources
//   "Can't allocate the DIB handle";
// - pixels complete: the new photo;
// - pixels partial: the new size with the rows the data made, then the error if there is one;
//   the rows a decoder reports it did not make are held apart as the colour it gives them,
//   wherever they lie, so that they cost nothing whatever the header claims;
// - pixels damaged (JPEG): all white at the photo's size, then the error;
// - pixels rejected: the picture as it was, then the error.
// The orientation and the colour profile come from the header and are set on the picture only
// when its pixels are the photo's (complete or partial).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "view/core/picture.h"

namespace vantoro {

struct PhotoHeader {
    int width = 0;
    int height = 0;
    int orientation = 1;                 // as view/core/orientation.h counts it
    std::vector<uint8_t> colourProfile;  // ICC; empty for sRGB and for photos that keep their rules
    bool startsBlack = false;  // the pixels expect a raster that starts black (every byte 0)
};

enum class PixelsEnd { Complete, Partial, Damaged, Rejected };

// Rows [first, end) a decoder did not make (the file ended, an image covers only part of its
// picture, a run-length bitmap skipped them), anywhere in the picture. They show `colour`
// (0xAARRGGBB), and take no memory: decodeInto holds them apart as that colour, and nothing reads
// the raster's pages under them.
struct UnmadeRows {
    int first = 0;
    int end = 0;
    uint32_t colour = 0;
};

struct PixelsOutcome {
    PixelsEnd end = PixelsEnd::Complete;
    std::exception_ptr error;        // thrown by decodeInto once the picture is as the end says
    std::vector<UnmadeRows> unmade;  // with a complete or partial end; top to bottom, apart
};

// Told about a photo's pixels while they are being decoded, so that work on the rows already
// finished can go on beside the decoding, on another thread. Only decoders that tell their
// finished rows are watched. Called on the decoding thread; must not throw.
//
// What a decoder that tells its finished rows promises: rows it tells finished are final, and so
// are the rows it holds apart above them (Picture::rowsAbove), which it sets before it tells of its
// first finished row and never changes after; it tells of no row while the rows above it are
// still to be set. Rows held apart below (a fill) it sets only after its last finished row, and
// never over a row it told finished. The watcher reads nothing else of the picture before ended().
// view/core/view_drawing.cpp checks this promise when the decoding ends, and fits the photo anew
// where it was broken.
class PixelsWatcher {
  public:
    virtual ~PixelsWatcher() = default;
    // The pixels are about to be decoded into `picture`, sized to `header`.
    virtual void started(const PhotoHeader& header, const Picture& picture) = 0;
    // Rows [0, rows) of that picture are final.
    virtual void rowsFinished(int rows) = 0;
    // The decoder is done with the picture, which may change from here on.
    virtual void ended() = 0;
};

// One file's decoder. Not reusable: readHeader once, then decodePixels once.
class FileDecoder {
  public:
    virtual ~FileDecoder() = default;
    void watchPixels(PixelsWatcher* watcher) { watcher_ = watcher; }
    // Throws the format's rejection; touches no picture.
    virtual PhotoHeader readHeader() = 0;
    // Decodes into a picture of the header's size (its contents as startsBlack says).
    virtual PixelsOutcome decodePixels(Picture& picture) = 0;
    // Whether decodePixels can still end Rejected. Such a decoder gets a fresh raster, moved into
    // the view's picture only when the pixels are not rejected; any other decodes straight into
    // the view's picture, whose old raster goes first, so two large photos never need both.
    virtual bool mayRejectPixels() const = 0;
    // Whether decodePixels tells a watcher which rows are final as it goes.
    virtual bool tellsFinishedRows() const { return false; }

  protected:
    void rowsFinished(int rows) {
        if (watcher_ != nullptr) watcher_->rowsFinished(rows);
    }

  private:
    PixelsWatcher* watcher_ = nullptr;
};

// The decoder of each format, over data that must outlive it. Making one never fails: the header
// is where a file is refused.
//
// Windows BMP (file beginning "BM"). Rejects with EInvalidGraphic "Bitmap image is not valid";
// early ends give EReadError "Stream read error": before the pixels for every kind of bitmap but
// the plain 32-bit one, whose rows are copied straight into the picture and end partial.
std::unique_ptr<FileDecoder> makeBmpDecoder(const uint8_t* data, size_t size);
// JPEG through libjpeg. A header the library rejects throws EJPEG; an error in the image data after
// an accepted header ends damaged with EJPEG. Warnings are ignored; truncated data decode as far
// as they go, and the rows the library would then fill with one colour are held as that colour.
std::unique_ptr<FileDecoder> makeJpegDecoder(const uint8_t* data, size_t size);
// PNG, GIF (first image) and TIFF (first image). Reject with EInvalidGraphic naming the format, in
// the header or in the pixels.
std::unique_ptr<FileDecoder> makePngDecoder(const uint8_t* data, size_t size);
std::unique_ptr<FileDecoder> makeGifDecoder(const uint8_t* data, size_t size);
std::unique_ptr<FileDecoder> makeTiffDecoder(const uint8_t* data, size_t size);

// Runs a decoder over picture as described above, telling the watcher, if any, about the pixels.
void decodeInto(FileDecoder& decoder, Picture& picture, PixelsWatcher* watcher = nullptr);

}  // namespace vantoro
