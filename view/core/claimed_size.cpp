#include "view/core/claimed_size.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

#include "view/core/photo_memory.h"

namespace vantoro {

namespace {

// Reads exactly N bytes at offset, or nothing.
template <size_t N>
std::optional<std::array<uint8_t, N>> bytesAt(const ReadAt& read, uint64_t offset) {
    std::array<uint8_t, N> bytes{};
    if (read(offset, bytes.data(), N) != N) return std::nullopt;
    return bytes;
}

uint32_t little(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

uint32_t big(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

std::optional<ClaimedSize> bmpSize(const ReadAt& read) {
    const auto header = bytesAt<26>(read, 0);
    if (!header) return std::nullopt;
    const uint8_t* h = header->data();
    if (h[0] != 'B' || h[1] != 'M') return std::nullopt;
    const uint32_t headerSize = little(h + 14, 4);
    if (headerSize == 12) return ClaimedSize{little(h + 18, 2), little(h + 20, 2)};
    if (headerSize < 40) return std::nullopt;
    const int64_t width = static_cast<int32_t>(little(h + 18, 4));
    const int64_t height = static_cast<int32_t>(little(h + 22, 4));
    if (width <= 0 || height == 0) return std::nullopt;
    return ClaimedSize{width, height < 0 ? -height : height};
}

// The first start of frame, walking the marker segments from the start of the image; a file that
// leaves its height to a later marker says nothing here.
std::optional<ClaimedSize> jpegSize(const ReadAt& read) {
    constexpr int kMostSegments = 4096;
    const auto start = bytesAt<2>(read, 0);
    if (!start || (*start)[0] != 0xFF || (*start)[1] != 0xD8) return std::nullopt;
    uint64_t at = 2;
    for (int i = 0; i < kMostSegments; ++i) {
        const auto marker = bytesAt<4>(read, at);
        if (!marker || (*marker)[0] != 0xFF) return std::nullopt;
        const uint8_t code = (*marker)[1];
        if (code == 0xFF) {  // fill bytes before a marker
            ++at;
            continue;
        }
        const bool startOfFrame =
            code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (startOfFrame) {
            // Only the frames libjpeg decodes (baseline, extended, progressive, Huffman or
            // arithmetic-coded) and sides it takes: any other is its own refusal.
            constexpr uint32_t kLargestSide = 65500;
            const bool decoded =
                code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA;
            const auto frame = bytesAt<5>(read, at + 4);
            if (!decoded || !frame) return std::nullopt;
            const uint32_t height = big(frame->data() + 1, 2);
            const uint32_t width = big(frame->data() + 3, 2);
            if (height == 0 || width == 0 || height > kLargestSide || width > kLargestSide)
                return std::nullopt;
            return ClaimedSize{width, height};
        }
        if (code == 0xDA || code == 0xD9 || (code >= 0xD0 && code <= 0xD7)) return std::nullopt;
        at += 2 + big(marker->data() + 2, 2);
    }
    return std::nullopt;
}

std::optional<ClaimedSize> pngSize(const ReadAt& read) {
    constexpr uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    const auto header = bytesAt<24>(read, 0);
    if (!header || !std::equal(std::begin(kStart), std::end(kStart), header->begin()))
        return std::nullopt;
    const uint32_t width = big(header->data() + 16, 4);
    const uint32_t height = big(header->data() + 20, 4);
    // libpng refuses a side over its 31 bits, or longer than a picture within the limit could
    // have, as not valid: that refusal is the decoder's.
    const uint64_t longestSide = photoMemoryLimit() / 4;
    if (width == 0 || height == 0 || width > longestSide || height > longestSide)
        return std::nullopt;
    return ClaimedSize{width, height};
}

// The logical screen; a file that leaves it unset gets a screen the size of its first image,
// which its decoder finds.
std::optional<ClaimedSize> gifSize(const ReadAt& read) {
    const auto header = bytesAt<10>(read, 0);
    if (!header || !std::equal(header->begin(), header->begin() + 4, "GIF8")) return std::nullopt;
    const uint32_t width = little(header->data() + 6, 2);
    const uint32_t height = little(header->data() + 8, 2);
    if (width == 0 || height == 0) return std::nullopt;
    return ClaimedSize{width, height};
}

// The first directory's image width and length, wherever the directory lies (classic TIFF;
// BigTIFF is left to its decoder).
std::optional<ClaimedSize> tiffSize(const ReadAt& read) {
    const auto header = bytesAt<8>(read, 0);
    if (!header) return std::nullopt;
    const uint8_t* h = header->data();
    const bool le = h[0] == 'I' && h[1] == 'I';
    if (!le && !(h[0] == 'M' && h[1] == 'M')) return std::nullopt;
    const auto number = [le](const uint8_t* p, int bytes) {
        return le ? little(p, bytes) : big(p, bytes);
    };
    if (number(h + 2, 2) != 42) return std::nullopt;
    const uint32_t directory = number(h + 4, 4);
    const auto count = bytesAt<2>(read, directory);
    if (!count) return std::nullopt;
    const uint32_t entries = number(count->data(), 2);
    int64_t width = 0, height = 0;
    for (uint32_t i = 0; i < entries && (width == 0 || height == 0); ++i) {
        const auto entry = bytesAt<12>(read, uint64_t{directory} + 2 + 12 * uint64_t{i});
        if (!entry) return std::nullopt;
        const uint8_t* e = entry->data();
        const uint32_t tag = number(e, 2);
        const uint32_t type = number(e + 2, 2);
        if (tag != 256 && tag != 257) continue;
        const uint32_t value = type == 3 ? number(e + 8, 2) : type == 4 ? number(e + 8, 4) : 0;
        (tag == 256 ? width : height) = value;
    }
    if (width == 0 || height == 0) return std::nullopt;
    return ClaimedSize{width, height};
}

}  // namespace

std::optional<ClaimedSize> claimedSize(PhotoFormat format, const ReadAt& read) {
    switch (format) {
        case PhotoFormat::Bmp:
            return bmpSize(read);
        case PhotoFormat::Jpeg:
            return jpegSize(read);
        case PhotoFormat::Png:
            return pngSize(read);
        case PhotoFormat::Gif:
            return gifSize(read);
        case PhotoFormat::Tiff:
            return tiffSize(read);
    }
    return std::nullopt;
}

bool fitsPhotoMemory(const ClaimedSize& size) {
    if (size.width <= 0 || size.height <= 0) return true;
    const uint64_t limit = photoMemoryLimit();
    const uint64_t width = static_cast<uint64_t>(size.width);
    const uint64_t height = static_cast<uint64_t>(size.height);
    if (width > std::numeric_limits<uint64_t>::max() / 4 / height) return false;
    return width * height * 4 <= limit;
}

}  // namespace vantoro
