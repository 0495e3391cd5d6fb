#pragma once
// Memory for photo-sized blocks: a picture's raster, a photo file's bytes.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vantoro {

// Releases a block the way allocatePhotoMemory made it.
struct PhotoMemoryRelease {
    size_t mappedBytes;  // 0 for a block made with new[]
    void operator()(uint8_t* block) const;
};

using PhotoMemory = std::unique_ptr<uint8_t[], PhotoMemoryRelease>;

// A block of bytes, or nullptr when the system cannot give it. Blocks of some megabytes and more
// are anonymous mappings with transparent huge pages: they read as zeros, take memory only where
// written, and cost a 24-megapixel raster a few dozen page faults instead of some 24,000, which
// otherwise take about as long as decoding the photo. Smaller blocks are not cleared.
PhotoMemory allocatePhotoMemory(size_t bytes);

// Gives the system back the pages of a block beyond its first `keep` bytes, where it can (blocks
// that are mappings); what is beyond then reads as zeros again.
void releasePhotoMemoryBeyond(const PhotoMemory& block, size_t keep);
// The same for the whole pages within bytes [from, to) of the block.
void releasePhotoMemory(const PhotoMemory& block, size_t from, size_t to);
// Whether allocatePhotoMemory gives a block of this size zeroed.
bool photoMemoryComesZeroed(size_t bytes);

// The most memory one photo may take, for its raster or for its file's bytes: less than 2 GiB,
// far beyond any camera's photo, and no more than the system has available.
// Linux overcommits, so a larger allocation can succeed and then bring the program down when it is
// first written; refusing it up front gives an error the user can read instead, at once, for a
// small damaged file that claims a huge picture.
size_t photoMemoryLimit();

}  // namespace vantoro
