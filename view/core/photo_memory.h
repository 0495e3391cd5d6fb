#pragma once
// Memory for photo-sized blocks: a picture's raster, a photo file's bytes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/large_blocks.h"

namespace vantoro {

// A block of photo memory: the platform's large blocks (platform/core/large_blocks.h), which from
// 2 MiB on read as zeros and take memory only where written.
using PhotoMemory = std::unique_ptr<uint8_t[], LargeBlockRelease>;

// A block of bytes, or nullptr when the system cannot give it.
PhotoMemory allocatePhotoMemory(size_t bytes);

// Gives the system back the pages of a block beyond its first `keep` bytes, where it can (blocks
// that are mappings); what is beyond then reads as zeros again.
void releasePhotoMemoryBeyond(const PhotoMemory& block, size_t keep);
// The same for the whole pages within bytes [from, to) of the block.
void releasePhotoMemory(const PhotoMemory& block, size_t from, size_t to);
// Has the pages of a block that came zeroed given one by one as they are first written, rather than
// a huge page at a time: for a raster a decoder may write only here and there (a few pixels of a
// huge picture), where each pixel written would otherwise take 2 MiB. Blocks that did not come
// zeroed are left as they are.
void expectScatteredWrites(const PhotoMemory& block);
// Whether allocatePhotoMemory gives a block of this size zeroed.
bool photoMemoryComesZeroed(size_t bytes);

// The most memory one photo may take, for its raster or for its file's bytes: less than 2 GiB,
// far beyond any camera's photo, and no more than the system has available.
// Linux overcommits, so a larger allocation can succeed and then bring the program down when it is
// first written; refusing it up front gives an error the user can read instead, at once, for a
// small damaged file that claims a huge picture.
size_t photoMemoryLimit();

}  // namespace vantoro
