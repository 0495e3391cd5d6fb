#pragma once
// The picture size a photo file's header claims, read before the rest of the file: a file whose
// picture could not be held is refused without reading it whole, whatever its length.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/photo_formats.h"

namespace vantoro {

// Reads up to `count` bytes at `offset` of the file into `out`; returns how many came (fewer at
// the file's end).
using ReadAt = std::function<size_t(uint64_t offset, uint8_t* out, size_t count)>;

struct ClaimedSize {
    int64_t width = 0;
    int64_t height = 0;
};

// The size the header of a file of this format claims for its picture, as its decoder would size
// the raster, or nothing when the header cannot say (damaged, a size left to the data, the
// directory out of reach): the decoder then finds out. A JPEG's markers and a TIFF's directory
// are read where they lie, a few bytes each.
std::optional<ClaimedSize> claimedSize(PhotoFormat format, const ReadAt& read);

// Whether a picture of that size can be held: its raster within the photo's memory limit
// (view/core/photo_memory.h).
bool fitsPhotoMemory(const ClaimedSize& size);

}  // namespace vantoro
