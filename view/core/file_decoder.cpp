// What every format's decoder shares: the two steps in their turn, the raster the pixels go into,
// the watcher told of the rows finished, and the rows not made, held apart.

#include <exception>
#include <utility>

#include "platform/core/errors.h"
#include "view/core/decoders.h"

namespace vantoro {

namespace {

constexpr const char* kOutOfOrder = "Photo decoder used out of order";
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Sizes `target`, the picture the pixels go into, to the header's size. When it cannot be made
// the view's picture goes empty, whether or not it is `target`: setSize empties its own picture
// first.
void sizePicture(Picture& target, Picture& view, const PhotoHeader& header) {
    try {
        if (header.startsBlack) {
            target.setSizeZeroed(header.width, header.height);
        } else {
            target.setSize(header.width, header.height);
        }
    } catch (const EOutOfResources&) {
        view.clear();
        throw;
    }
}

}  // namespace

void holdUnmade(Picture& picture, const UnmadeRows& rows) {
    if (rows.end <= rows.first) return;
    if (rows.end >= picture.height()) {
        if (rows.repeat > 0 && rows.first >= rows.repeat) {
            picture.fillFromRows(rows.first, picture.scanLine(rows.first - rows.repeat),
                                 rows.repeat);
        } else {
            picture.fillFrom(rows.first, rows.colour);
        }
    } else if (rows.first == 0) {
        picture.setTopRows(rows.end, rows.colour);
    } else {
        picture.setBlankRows(rows.first, rows.end, rows.colour);
    }
}

void FileDecoder::expect(State state) {
    if (state_ == state) return;
    state_ = State::Failed;
    throw EInvalidGraphic(kOutOfOrder);
}

PhotoHeader FileDecoder::readHeader() {
    expect(State::NotStarted);
    state_ = State::Failed;  // until the header is read
    header_ = onReadHeader();
    state_ = State::HeaderRead;
    return header_;
}

// Decodes the pixels into target with the watcher told, which is told of the end on every way out.
PixelsOutcome FileDecoder::watchedPixels(Picture& target, PixelsWatcher* watcher) {
    if (watcher == nullptr || !tellsFinishedRows()) return onDecodePixels(target);
    struct EndTold {
        FileDecoder& decoder;
        PixelsWatcher* watcher;
        ~EndTold() {
            decoder.watcher_ = nullptr;
            watcher->ended();
        }
    } endTold{*this, watcher};
    watcher_ = watcher;
    watcher->started(header_, target);
    return onDecodePixels(target);
}

void FileDecoder::decodePixels(Picture& picture, PixelsWatcher* watcher) {
    expect(State::HeaderRead);
    state_ = State::Failed;  // until the pixels are decoded without an error
    PixelsOutcome outcome;
    if (mayRejectPixels()) {
        Picture fresh;
        sizePicture(fresh, picture, header_);
        outcome = watchedPixels(fresh, watcher);
        if (outcome.end != PixelsEnd::Rejected) picture = std::move(fresh);
    } else {
        sizePicture(picture, picture, header_);
        outcome = watchedPixels(picture, watcher);
    }
    switch (outcome.end) {
        case PixelsEnd::Complete:
        case PixelsEnd::Partial:
            for (const UnmadeRows& rows : outcome.unmade) holdUnmade(picture, rows);
            picture.setOrientation(header_.orientation);
            picture.setColourProfile(header_.colourProfile);
            break;
        case PixelsEnd::Damaged:
            holdUnmade(picture, {0, picture.height(), kWhite});
            break;
        case PixelsEnd::Rejected:
            break;
    }
    if (!outcome.error) {
        state_ = State::PixelsDecoded;
        return;
    }
    std::rethrow_exception(outcome.error);
}

void decodeInto(FileDecoder& decoder, Picture& picture, PixelsWatcher* watcher) {
    decoder.readHeader();
    decoder.decodePixels(picture, watcher);
}

}  // namespace vantoro
