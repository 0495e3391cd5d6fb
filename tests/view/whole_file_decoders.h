#pragma once
// Each format's decoder run by decodeInto over one whole file held in memory, as a load runs the
// decoder its file's first bytes or extension choose: for the decoders' own tests and fuzz targets.

#include <cstddef>
#include <cstdint>

#include "view/core/decoders.h"
#include "view/core/picture.h"

namespace vantoro {

using PhotoDecoder = void (*)(const uint8_t* data, size_t size, Picture& picture);

inline void decodeBmp(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makeBmpDecoder(data, size), picture);
}
inline void decodeJpeg(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makeJpegDecoder(data, size), picture);
}
inline void decodePng(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makePngDecoder(data, size), picture);
}
inline void decodeGif(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makeGifDecoder(data, size), picture);
}
inline void decodeTiff(const uint8_t* data, size_t size, Picture& picture) {
    decodeInto(*makeTiffDecoder(data, size), picture);
}

}  // namespace vantoro
