#pragma once
// The orientation a camera or phone wrote into a JPEG's EXIF block (APP1), read with libexif.

#include <cstddef>
#include <cstdint>

namespace vantoro {

// The orientation of the photo in the JPEG file's bytes: 1 to 8, or 1 (upright) when there is no
// EXIF block, no orientation in it, or a value that makes no sense. A damaged block is no error.
int exifOrientation(const uint8_t* data, size_t size);

}  // namespace vantoro
