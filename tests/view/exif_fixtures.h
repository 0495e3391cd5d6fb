#pragma once
// An EXIF block as cameras write it (APP1), holding one orientation entry, little-endian: to be put
// right after a JPEG's start marker.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace vantoro {

inline std::vector<uint8_t> exifOrientationSegment(int orientation) {
    const std::vector<uint8_t> tiff{'I',
                                    'I',
                                    42,
                                    0,
                                    8,
                                    0,
                                    0,
                                    0,  // header, first directory at 8
                                    1,
                                    0,  // one entry
                                    0x12,
                                    0x01,
                                    3,
                                    0,
                                    1,
                                    0,
                                    0,
                                    0,  // Orientation, SHORT, one
                                    static_cast<uint8_t>(orientation),
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0};  // no next directory
    const uint8_t head[] = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    std::vector<uint8_t> segment(sizeof head + tiff.size());
    std::copy(tiff.begin(), tiff.end(),
              std::copy(std::begin(head), std::end(head), segment.begin()));
    const size_t length = segment.size() - 2;
    segment[2] = static_cast<uint8_t>(length >> 8);
    segment[3] = static_cast<uint8_t>(length);
    return segment;
}

// The JPEG file with the segment put right after its start marker.
inline std::vector<uint8_t> withSegment(const std::vector<uint8_t>& jpeg,
                                        const std::vector<uint8_t>& segment) {
    std::vector<uint8_t> file(jpeg.size() + segment.size());
    auto out = std::copy(jpeg.begin(), jpeg.begin() + 2, file.begin());
    out = std::copy(segment.begin(), segment.end(), out);
    std::copy(jpeg.begin() + 2, jpeg.end(), out);
    return file;
}

}  // namespace vantoro
