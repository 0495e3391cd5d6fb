// GIF through giflib: the first image of the file, drawn on its logical screen.

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/errors.h"
#include "view/core/decoder_support.h"
#include "view/core/decoders.h"

namespace vantoro {
namespace {

[[noreturn]] void reject() {
    throw EInvalidGraphic("GIF image is not valid");
}

int readFromMemory(GifFileType* gif, GifByteType* out, int count) {
    if (count <= 0) return 0;
    return static_cast<int>(static_cast<MemoryReader*>(gif->UserData)->read(out, count));
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Skips the extension blocks before the first image, keeping the transparent index of the last
// graphic control extension among them. Returns once the first image descriptor has been read.
int readUpToFirstImage(GifFileType* gif) {
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) reject();
        switch (record) {
            case IMAGE_DESC_RECORD_TYPE:
                if (DGifGetImageDesc(gif) == GIF_ERROR) reject();
                return transparent;
            case EXTENSION_RECORD_TYPE: {
                int code = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) reject();
                if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
                    GraphicsControlBlock control;
                    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                        transparent = control.TransparentColor;
                    }
                }
                while (block != nullptr) {
                    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) reject();
                }
                break;
            }
            case TERMINATE_RECORD_TYPE:
            default:
                reject();  // no image in the file
        }
    }
}

// Interlaced images store rows 0, 8, 16, ... then 4, 12, ... then 2, 6, ... then the odd rows.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    }
    return order;
}

class GifDecoder final : public FileDecoder {
  public:
    GifDecoder(const uint8_t* data, size_t size) : reader_(data, size) {}

  private:
    PhotoHeader onReadHeader() override {
        int error = 0;
        gif_.reset(DGifOpen(&reader_, readFromMemory, &error));
        if (!gif_) reject();
        transparent_ = readUpToFirstImage(gif_.get());
        const GifImageDesc& frame = gif_->Image;
        if (colours() == nullptr || frame.Width <= 0 || frame.Height <= 0) reject();

        // The picture is the logical screen, black where the first image does not cover it. A file
        // that leaves its screen size unset gets a screen that just holds the image.
        PhotoHeader header;
        header.width = gif_->SWidth;
        header.height = gif_->SHeight;
        if (header.width <= 0 || header.height <= 0) {
            header.width = frame.Left + frame.Width;
            header.height = frame.Top + frame.Height;
        }
        // Black from the start: a large screen then costs nothing beyond the rows the image covers.
        header.startsBlack = true;
        return header;
    }

    PixelsOutcome onDecodePixels(Picture& picture) override {
        PixelsOutcome outcome = rejectedOnInvalidGraphic([&] { drawFirstImage(picture); });
        // The screen above and below the image stays as it started, black: it needs no rows of its
        // own.
        const GifImageDesc& frame = gif_->Image;
        const int top = std::clamp(frame.Top, 0, picture.height());
        const int bottom = std::clamp(frame.Top + frame.Height, top, picture.height());
        outcome.unmade = {{0, top, 0}, {bottom, picture.height(), 0}};
        return outcome;
    }

    bool mayRejectPixels() const override { return true; }

    const ColorMapObject* colours() const {
        return gif_->Image.ColorMap != nullptr ? gif_->Image.ColorMap : gif_->SColorMap;
    }

    void drawFirstImage(Picture& picture) {
        const GifImageDesc& frame = gif_->Image;
        const ColorMapObject* colours = this->colours();
        const int screenWidth = picture.width();
        const int screenHeight = picture.height();
        // Only the part of the image inside the screen is drawn.
        const int firstX = std::clamp(frame.Left, 0, screenWidth);
        const int endX = std::clamp(frame.Left + frame.Width, 0, screenWidth);
        std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
        for (int row : rowOrder(frame.Height, frame.Interlace)) {
            if (DGifGetLine(gif_.get(), line.data(), frame.Width) == GIF_ERROR) reject();
            const int y = frame.Top + row;
            if (y < 0 || y >= screenHeight) continue;
            uint8_t* out = picture.scanLine(y);
            for (int x = firstX; x < endX; ++x) {
                const int index = line[static_cast<size_t>(x - frame.Left)];
                if (index == transparent_ || index >= colours->ColorCount) continue;
                const GifColorType& c = colours->Colors[index];
                uint8_t* p = out + 4 * x;
                p[0] = c.Blue;
                p[1] = c.Green;
                p[2] = c.Red;
            }
        }
    }

    MemoryReader reader_;
    GifHandle gif_;
    int transparent_ = NO_TRANSPARENT_COLOR;
};

}  // namespace

std::unique_ptr<FileDecoder> makeGifDecoder(const uint8_t* data, size_t size) {
    return std::make_unique<GifDecoder>(data, size);
}

}  // namespace vantoro
