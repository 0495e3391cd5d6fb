/*
 * Hands out large blocks for photos and sets how much one photo may take. Each block carries its
 * byte size in its deleter, which the release and advice functions read back. The limit is worked
 * out anew on each call, so it follows the memory available at that moment.
 */
#include "view/core/photo_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace vantoro {

bool photoMemoryComesZeroed(size_t bytes) {
    return largeBlockComesZeroed(bytes);
}

PhotoMemory allocatePhotoMemory(size_t bytes) {
    return PhotoMemory(static_cast<uint8_t*>(tryAllocateLargeBlock(bytes)),
                       LargeBlockRelease{bytes});
}

void releasePhotoMemoryBeyond(const PhotoMemory& block, size_t keep) {
    releasePhotoMemory(block, keep, block.get_deleter().bytes);
}

void releasePhotoMemory(const PhotoMemory& block, size_t from, size_t to) {
    releaseLargeBlockPages(block.get(), block.get_deleter().bytes, from, to);
}

void expectScatteredWrites(const PhotoMemory& block) {
    const size_t bytes = block.get_deleter().bytes;
    // A failed allocation still carries its requested size in the deleter, so the size alone does
    // not show that there is a block.
    if (!block || !photoMemoryComesZeroed(bytes)) return;
    ::madvise(block.get(), bytes, MADV_NOHUGEPAGE);  // only advice: the block works without it
}

namespace {

constexpr size_t kLargestPhotoBytes = (size_t{1} << 31) - 1;

// MemAvailable of /proc/meminfo (what can be had without swapping, page cache included), or half
// the physical memory where that cannot be read.
size_t availableMemory() {
    if (std::FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, meminfo) != nullptr) {
            // sscanf gives 1 only once the number after the label is read, so other lines leave
            // kib untouched.
            found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
        }
        std::fclose(meminfo);
        if (found) return static_cast<size_t>(kib) * 1024;
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return kLargestPhotoBytes;
    // Halving before multiplying keeps the product smaller: 2097152 pages of 4096 bytes give
    // 1048576 * 4096, 4 GiB.
    return static_cast<size_t>(static_cast<unsigned long long>(pages) / 2 *
                               static_cast<unsigned long long>(pageSize));
}

}  // namespace

size_t photoMemoryLimit() {
    // With 512000 kB available the limit is 524288000 bytes; with 4 GiB it is kLargestPhotoBytes.
    return std::min(kLargestPhotoBytes, availableMemory());
}

}  // namespace vantoro
