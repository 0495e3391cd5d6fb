#pragma once
// The decoders behind loading a photo, and the one contract they all follow.
//
// A decoder works over one whole file held in memory, in two steps, each a public entry of
// FileDecoder that checks it comes in its turn: first readHeader reports the header (the photo's
// size, orientation and colour profile) or throws the format's rejection, before any raster
// exists; then decodePixels sizes a raster to the header, has the format decode into it, and
// leaves the view's picture as that ended. What a failure leaves in the view's picture is decided
// in one place, FileDecoder::decodePixels (view/core/file_decoder.cpp), from the format's report:
// - a rejected header: the picture as it was, then the error;
// - a raster of the header's size that cannot be made: the picture empty, then EOutOfResources
//   "Can't allocate the DIB handle";
// - pixels complete: the new photo;
// - pixels partial: the new size with the rows the data made, then the error if there is one;
//   the rows a decoder reports it did not make are held apart as the colour it gives them,
//   wherever they lie, so that they cost nothing whatever the header claims;
// - pixels damaged (JPEG): all white at the photo's size, then the error;
// - pixels rejected: the picture as it was, then the error;
// - a step out of its turn (the header twice, the pixels before the header or twice, either after
//   a failure): the picture as it was, then EInvalidGraphic "Photo decoder used out of order", as
//   a broken file is reported; the decoder is failed from there on.
// The orientation and the colour profile come from the header and are set on the picture only
// when its pixels are the photo's (complete or partial).
//
// Adding a format: its extensions go into the table of platform/core/photo_formats.h, its decoder
// (a FileDecoder with the hooks below, in a *_decoder.cpp of its own) is made by a make*Decoder
// declared here, the loader's table in view/core/photo_loader.cpp names that maker, and
// view/core/claimed_size.cpp reads the size its header claims.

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
    // The pixels a decoder skips within the rows it makes (a GIF's screen beside its image, a
    // run-length bitmap's skips) are black: the raster starts with every byte 0. Whole rows it
    // does not make it reports as UnmadeRows instead.
    bool startsBlack = false;
};

enum class PixelsEnd { Complete, Partial, Damaged, Rejected };

// Rows [first, end) a decoder did not make (the file ended, an image covers only part of its
// picture, a run-length bitmap skipped them, a JPEG's data ended), anywhere in the picture. They
// show `colour` (0xAARRGGBB), or, at the bottom with `repeat` 2, the two rows above `first` in
// turn (a grey fill, dithered on from the rows above), and take no memory: holdUnmade holds them
// apart, and nothing reads the raster's pages under them.
struct UnmadeRows {
    int first = 0;
    int end = 0;
    uint32_t colour = 0;
    int repeat = 0;  // 0: `colour`; 2: the two rows above, in turn (only to the picture's end)
};

// The one way rows a decoder did not make go into a picture: from the top, to the bottom, or as
// blank runs in between, held apart. The format decoders report theirs in PixelsOutcome and
// FileDecoder holds them; a JPEG's row sinks hold the fill after a data end here as they reach it.
void holdUnmade(Picture& picture, const UnmadeRows& rows);

struct PixelsOutcome {
    PixelsEnd end = PixelsEnd::Complete;
    std::exception_ptr error;        // thrown by decodePixels once the picture is as the end says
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

// One file's decoder, in two steps taken once each, in turn: readHeader, then decodePixels. The
// entries check the turn; a format implements the protected hooks.
class FileDecoder {
  public:
    enum class State { NotStarted, HeaderRead, PixelsDecoded, Failed };

    virtual ~FileDecoder() = default;
    // Throws the format's rejection; touches no picture.
    PhotoHeader readHeader();
    // Sizes a raster to the header and decodes into it, telling the watcher, if any, about the
    // pixels; leaves `picture` as the contract above says, then throws the error, if any.
    void decodePixels(Picture& picture, PixelsWatcher* watcher = nullptr);
    State state() const { return state_; }

  protected:
    // The format's header. Throws its rejection.
    virtual PhotoHeader onReadHeader() = 0;
    // Decodes into a picture of the header's size (its contents as startsBlack says), and reports
    // how that ended and which rows it did not make.
    virtual PixelsOutcome onDecodePixels(Picture& picture) = 0;
    // Whether onDecodePixels can still end Rejected. Such a decoder gets a fresh raster, moved
    // into the view's picture only when the pixels are not rejected; any other decodes straight
    // into the view's picture, whose old raster goes first, so two large photos never need both.
    virtual bool mayRejectPixels() const = 0;
    // Whether onDecodePixels tells of the rows that are final as it goes (rowsFinished).
    virtual bool tellsFinishedRows() const { return false; }
    // Rows [0, rows) of the picture are final, as PixelsWatcher promises.
    void rowsFinished(int rows) {
        if (watcher_ != nullptr) watcher_->rowsFinished(rows);
    }

  private:
    // Refuses a step out of its turn: the decoder fails, and the refusal is thrown.
    void expect(State state);
    PixelsOutcome watchedPixels(Picture& target, PixelsWatcher* watcher);

    State state_ = State::NotStarted;
    PhotoHeader header_;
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

// Runs a decoder's two steps over picture as described above, telling the watcher, if any, about
// the pixels.
void decodeInto(FileDecoder& decoder, Picture& picture, PixelsWatcher* watcher = nullptr);

}  // namespace vantoro
