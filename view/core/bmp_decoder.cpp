// Windows and OS/2 bitmaps. Every read of the file goes through one bounds-checked reader, sizes
// are worked out in 64 bits, and everything the header promises is checked against the file with
// the header, so that a refused file never reaches the pixels. The one exception is the plain
// 32-bit file, which is copied straight into the picture row by row as the program always has:
// when its pixel data end early the picture keeps the new size and the rows read so far.

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/errors.h"
#include "view/core/byte_reader.h"
#include "view/core/decoders.h"

namespace vantoro {

namespace {

constexpr const char* kNotValid = "Bitmap image is not valid";
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;  // OS/2 1.x
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kOs2InfoHeaderSize = 64;  // OS/2 2.x: its compression numbers mean other things

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

[[noreturn]] void notValid() {
    throw EInvalidGraphic(kNotValid);
}

struct Header {
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    int width = 0;
    int height = 0;  // rows, always positive
    bool topDown = false;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;
    std::array<uint32_t, 3> masks{};  // red, green, blue
    uint64_t afterHeader = 0;         // where the masks of a 40-byte header or the palette begin
};

uint64_t rowStride(const Header& h) {
    return (static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
}

Header parseHeader(const ByteReader& in) {
    if (in.size() < 2 || in.u8(0) != 'B' || in.u8(1) != 'M') notValid();
    in.need(0, kFileHeaderSize + 4);
    Header h;
    h.pixelOffset = in.u32(10);
    h.headerSize = in.u32(kFileHeaderSize);
    in.need(kFileHeaderSize, h.headerSize);
    h.afterHeader = kFileHeaderSize + static_cast<uint64_t>(h.headerSize);
    const size_t at = kFileHeaderSize;
    int64_t height = 0;
    if (h.headerSize == kCoreHeaderSize) {
        h.width = in.u16(at + 4);
        height = in.u16(at + 6);
        h.planes = in.u16(at + 8);
        h.bitCount = in.u16(at + 10);
        if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24) notValid();
    } else if (h.headerSize >= kInfoHeaderSize) {
        h.width = static_cast<int32_t>(in.u32(at + 4));
        height = static_cast<int32_t>(in.u32(at + 8));
        h.planes = in.u16(at + 12);
        h.bitCount = in.u16(at + 14);
        h.compression = in.u32(at + 16);
        h.imageSize = in.u32(at + 20);
        h.colorsUsed = in.u32(at + 32);
    } else {
        notValid();
    }
    if (h.width <= 0 || height == 0) notValid();
    h.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (height > INT32_MAX) notValid();
    h.height = static_cast<int>(height);

    switch (h.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            notValid();
    }
    switch (h.compression) {
        case kRgb:
            break;
        case kRle8:
            if (h.bitCount != 8 || h.topDown) notValid();
            break;
        case kRle4:
            if (h.bitCount != 4 || h.topDown) notValid();
            break;
        case kBitFields:
            if ((h.bitCount != 16 && h.bitCount != 32) || h.headerSize == kOs2InfoHeaderSize)
                notValid();
            break;
        default:
            notValid();
    }

    if (h.compression == kBitFields) {
        // A 40-byte header is followed by the three masks; larger headers hold them.
        const uint64_t maskAt = kFileHeaderSize + kInfoHeaderSize;
        in.need(maskAt, 12);
        for (int i = 0; i < 3; ++i) h.masks[i] = in.u32(maskAt + 4 * i);
        if (h.headerSize == kInfoHeaderSize) h.afterHeader += 12;
    } else if (h.bitCount == 16) {
        h.masks = {0x7C00, 0x03E0, 0x001F};
    } else {
        h.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    }
    return h;
}

inline void putPixel(uint8_t* p, uint8_t b, uint8_t g, uint8_t r) {
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = 0xFF;
}

// The palette as pixels ready to copy; indices past its end draw black.
std::array<uint32_t, 256> readPalette(const ByteReader& in, const Header& h) {
    std::array<uint32_t, 256> palette;
    uint8_t black[4];
    putPixel(black, 0, 0, 0);
    uint32_t blackPixel;
    std::memcpy(&blackPixel, black, 4);
    palette.fill(blackPixel);
    const uint32_t full = 1u << h.bitCount;
    const uint32_t count = (h.colorsUsed == 0 || h.colorsUsed > full) ? full : h.colorsUsed;
    const unsigned entrySize = h.headerSize == kCoreHeaderSize ? 3 : 4;
    in.need(h.afterHeader, static_cast<uint64_t>(count) * entrySize);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(h.afterHeader) + i * entrySize;
        uint8_t pixel[4];
        putPixel(pixel, in.u8(at), in.u8(at + 1), in.u8(at + 2));
        std::memcpy(&palette[i], pixel, 4);
    }
    return palette;
}

// One colour channel of a 16- or 32-bit pixel under its mask, scaled to 0..255 with rounding.
class Channel {
  public:
    explicit Channel(uint32_t mask) : mask_(mask) {
        if (mask == 0) return;
        while (((mask >> shift_) & 1) == 0) ++shift_;
        max_ = mask >> shift_;
        if (max_ <= 0xFFFF) {
            table_.resize(max_ + 1);
            for (uint32_t v = 0; v <= max_; ++v) table_[v] = scale(v);
        }
    }
    uint8_t operator()(uint32_t pixel) const {
        if (mask_ == 0) return 0;
        const uint32_t v = (pixel & mask_) >> shift_;
        return table_.empty() ? scale(v) : table_[v];
    }

  private:
    // (pixel & mask) >> shift never exceeds mask >> shift, also for a mask with gaps, so the table
    // covers every value.
    uint8_t scale(uint32_t v) const {
        return static_cast<uint8_t>((static_cast<uint64_t>(v) * 255 + max_ / 2) / max_);
    }

    uint32_t mask_;
    int shift_ = 0;
    uint32_t max_ = 0;
    std::vector<uint8_t> table_;
};

uint8_t* pictureRow(Picture& picture, const Header& h, int fileRow) {
    return picture.scanLine(h.topDown ? fileRow : h.height - 1 - fileRow);
}

// What the pixels need beyond the header, read and checked with it.
struct PixelData {
    std::array<uint32_t, 256> palette{};
    uint64_t end = 0;  // where run-length data stop
};

PixelData checkUncompressed(const ByteReader& in, const Header& h) {
    PixelData data;
    if (h.bitCount <= 8) data.palette = readPalette(in, h);
    const uint64_t stride = rowStride(h);
    if (h.pixelOffset > in.size() || (in.size() - h.pixelOffset) / stride < uint64_t(h.height))
        throw EReadError();
    return data;
}

void decodeUncompressed(const ByteReader& in, const Header& h, const PixelData& data,
                        Picture& picture) {
    const uint64_t stride = rowStride(h);
    const std::array<uint32_t, 256>& palette = data.palette;
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    for (int r = 0; r < h.height; ++r) {
        const uint8_t* src = in.bytes(h.pixelOffset + r * stride, stride);
        uint8_t* out = pictureRow(picture, h, r);
        switch (h.bitCount) {
            case 1:
                for (int x = 0; x < h.width; ++x, out += 4)
                    std::memcpy(out, &palette[(src[x >> 3] >> (7 - (x & 7))) & 1], 4);
                break;
            case 4:
                for (int x = 0; x < h.width; ++x, out += 4)
                    std::memcpy(out, &palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF], 4);
                break;
            case 8:
                for (int x = 0; x < h.width; ++x, out += 4) std::memcpy(out, &palette[src[x]], 4);
                break;
            case 16:
                for (int x = 0; x < h.width; ++x, out += 4, src += 2) {
                    const uint32_t v = static_cast<uint32_t>(src[0] | (src[1] << 8));
                    putPixel(out, blue(v), green(v), red(v));
                }
                break;
            case 24:
                for (int x = 0; x < h.width; ++x, out += 4, src += 3)
                    putPixel(out, src[0], src[1], src[2]);
                break;
            case 32:
                for (int x = 0; x < h.width; ++x, out += 4, src += 4) {
                    uint32_t v;
                    std::memcpy(&v, src, 4);
                    putPixel(out, blue(v), green(v), red(v));
                }
                break;
        }
    }
}

PixelData checkRunLength(const ByteReader& in, const Header& h) {
    PixelData data;
    data.palette = readPalette(in, h);
    data.end = in.size();
    if (h.pixelOffset > in.size()) throw EReadError();
    if (h.imageSize != 0) {
        in.need(h.pixelOffset, h.imageSize);
        data.end = static_cast<uint64_t>(h.pixelOffset) + h.imageSize;
    }
    return data;
}

// The rows of a bottom-up picture that run-length data never wrote: as the data go up the picture,
// the runs of rows between those written, turned into the picture's runs, top to bottom.
class RowsSkipped {
  public:
    explicit RowsSkipped(int height) : height_(height) {}
    // Row y, counted from the bottom, is written (rows are met bottom to top).
    void written(int64_t y) {
        if (y == lastWritten_) return;
        if (y > lastWritten_ + 1) skip(lastWritten_ + 1, y);
        lastWritten_ = y;
    }
    // The runs of rows never written, black (every byte 0, as the picture started), top to bottom.
    std::vector<UnmadeRows> runs() {
        if (lastWritten_ + 1 < height_) skip(lastWritten_ + 1, height_);
        lastWritten_ = height_;
        return {runs_.rbegin(), runs_.rend()};
    }

  private:
    void skip(int64_t from, int64_t to) {  // rows [from, to) from the bottom
        runs_.push_back({static_cast<int>(height_ - to), static_cast<int>(height_ - from), 0});
    }
    int height_;
    int64_t lastWritten_ = -1;
    std::vector<UnmadeRows> runs_;
};

// Run-length data, 8 or 4 bits a pixel, bottom row first, into a black picture. Pixels that the
// runs skip (end of line, delta, data that stop early) stay black; runs past the right edge are
// cut off. Returns the runs of rows never written.
std::vector<UnmadeRows> decodeRunLength(const ByteReader& in, const Header& h,
                                        const PixelData& data, Picture& picture) {
    const std::array<uint32_t, 256>& palette = data.palette;
    const uint64_t end = data.end;
    const bool fourBits = h.compression == kRle4;
    int64_t x = 0;
    int64_t y = 0;  // counted from the bottom row
    RowsSkipped skipped(h.height);
    auto put = [&](uint8_t index) {
        if (x < h.width) {
            skipped.written(y);
            std::memcpy(pictureRow(picture, h, static_cast<int>(y)) + x * 4, &palette[index], 4);
        }
        ++x;
    };
    size_t pos = h.pixelOffset;
    while (pos + 2 <= end && y < h.height) {
        const uint8_t count = in.u8(pos);
        const uint8_t value = in.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            const int64_t drawn = std::min<int64_t>(count, std::max<int64_t>(h.width - x, 0));
            for (int64_t k = 0; k < drawn; ++k)
                put(fourBits ? ((k & 1) ? value & 0xF : value >> 4) : value);
            x += count - drawn;
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (pos + 2 > end) break;
            x += in.u8(pos);
            y += in.u8(pos + 1);
            pos += 2;
        } else {  // a literal run of `value` pixels, padded to a 16-bit boundary
            const size_t bytes = fourBits ? (value + 1) / 2 : value;
            const size_t available = std::min<uint64_t>(bytes, end - pos);
            const size_t pixels = fourBits ? std::min<size_t>(value, available * 2) : available;
            for (size_t k = 0; k < pixels; ++k) {
                const uint8_t b = in.u8(pos + (fourBits ? k / 2 : k));
                put(fourBits ? ((k & 1) ? b & 0xF : b >> 4) : b);
            }
            pos += bytes + (bytes & 1);
        }
    }
    return skipped.runs();
}

// Into a black picture: the rows the file lacks are black rather than whatever the memory held.
PixelsOutcome decodeStraight32(const ByteReader& in, const Header& h, Picture& picture) {
    const size_t rowBytes = static_cast<size_t>(h.width) * 4;
    const uint64_t available = h.pixelOffset <= in.size() ? in.size() - h.pixelOffset : 0;
    const int rows = static_cast<int>(std::min<uint64_t>(available / rowBytes, uint64_t(h.height)));
    for (int r = 0; r < rows; ++r)
        std::memcpy(pictureRow(picture, h, r), in.bytes(h.pixelOffset + r * rowBytes, rowBytes),
                    rowBytes);
    if (rows == h.height) return {};
    // The rows the file lacks stay black, held apart: at the bottom of a top-down bitmap, at the
    // top of one stored bottom row first.
    const UnmadeRows lacking =
        h.topDown ? UnmadeRows{rows, h.height, 0} : UnmadeRows{0, h.height - rows, 0};
    return {PixelsEnd::Partial, std::make_exception_ptr(EReadError()), {lacking}};
}

enum class Layout { Straight32, RunLength, Uncompressed };

class BmpDecoder final : public FileDecoder {
  public:
    BmpDecoder(const uint8_t* data, size_t size) : in_(data, size) {}

  private:
    PhotoHeader onReadHeader() override {
        h_ = parseHeader(in_);
        if (h_.headerSize >= kInfoHeaderSize && h_.bitCount == 32 && h_.compression == kRgb &&
            h_.planes == 1) {
            layout_ = Layout::Straight32;
        } else if (h_.compression == kRle8 || h_.compression == kRle4) {
            layout_ = Layout::RunLength;
            data_ = checkRunLength(in_, h_);
        } else {
            layout_ = Layout::Uncompressed;
            data_ = checkUncompressed(in_, h_);
        }
        PhotoHeader header;
        header.width = h_.width;
        header.height = h_.height;
        header.startsBlack = layout_ != Layout::Uncompressed;
        return header;
    }

    PixelsOutcome onDecodePixels(Picture& picture) override {
        switch (layout_) {
            case Layout::Straight32:
                return decodeStraight32(in_, h_, picture);
            case Layout::RunLength:
                return {PixelsEnd::Complete, nullptr, decodeRunLength(in_, h_, data_, picture)};
            case Layout::Uncompressed:
                decodeUncompressed(in_, h_, data_, picture);
                break;
        }
        return {};
    }

    // Only the straight copy fails after the header, and it keeps what it read.
    bool mayRejectPixels() const override { return false; }

    ByteReader in_;
    Header h_;
    Layout layout_ = Layout::Uncompressed;
    PixelData data_;
};

}  // namespace

std::unique_ptr<FileDecoder> makeBmpDecoder(const uint8_t* data, size_t size) {
    return std::make_unique<BmpDecoder>(data, size);
}

}  // namespace vantoro
