#pragma once
// The decoders behind loading a photo. Each decodes one whole file held in memory into the picture.
// Unless a decoder says otherwise, a failure throws its error and leaves the picture as it was.

#include <cstddef>
#include <cstdint>

#include "view/picture.h"

namespace vantoro {

// Windows BMP (file beginning "BM"). Rejects with EInvalidGraphic "Bitmap image is not valid";
// early ends give EReadError "Stream read error" as the loading rules say.
void decodeBmp(const uint8_t* data, size_t size, Picture& picture);

// JPEG through libjpeg. A header the library rejects throws EJPEG and leaves the picture as it was;
// an error in the image data after an accepted header leaves the picture at the photo's size, all
// white, and throws EJPEG. Warnings are ignored; truncated data decode as far as they go.
void decodeJpeg(const uint8_t* data, size_t size, Picture& picture);

// PNG, GIF (first image) and TIFF (first image). Reject with EInvalidGraphic naming the format.
void decodePng(const uint8_t* data, size_t size, Picture& picture);
void decodeGif(const uint8_t* data, size_t size, Picture& picture);
void decodeTiff(const uint8_t* data, size_t size, Picture& picture);

}  // namespace vantoro
