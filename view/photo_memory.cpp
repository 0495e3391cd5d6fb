/*
 * Serves blocks from kMappedFrom bytes up as anonymous mappings and smaller ones from new[]. The
 * deleter carries the mapped size, zero meaning new[], and both freeing and page release go by it.
 * The limit is worked out separately: allocatePhotoMemory does not check it, so callers must.
 */
#include "view/photo_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace vantoro {

namespace {

constexpr size_t kMappedFrom = size_t{4} << 20;

}  // namespace

void PhotoMemoryRelease::operator()(uint8_t* block) const {
    if (mappedBytes != 0)
        ::munmap(block, mappedBytes);
    else
        delete[] block;
}

bool photoMemoryComesZeroed(size_t bytes) {
    return bytes >= kMappedFrom;
}

PhotoMemory allocatePhotoMemory(size_t bytes) {
    if (bytes < kMappedFrom)
        return PhotoMemory(new (std::nothrow) uint8_t[bytes], PhotoMemoryRelease{0});
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, not null, so it is turned into the empty block callers
    // test for.
    if (block == MAP_FAILED) return PhotoMemory(nullptr, PhotoMemoryRelease{0});
    ::madvise(block, bytes, MADV_HUGEPAGE);  // only advice: without it the block still works
    return PhotoMemory(static_cast<uint8_t*>(block), PhotoMemoryRelease{bytes});
}

void releasePhotoMemoryBeyond(const PhotoMemory& block, size_t keep) {
    releasePhotoMemory(block, keep, block.get_deleter().mappedBytes);
}

void releasePhotoMemory(const PhotoMemory& block, size_t from, size_t to) {
    const size_t bytes = block.get_deleter().mappedBytes;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Both ends round inwards, so a page partly outside the range keeps its data: with 4096-byte
    // pages, 5000 to 10000 becomes 8192 to 8192, and nothing is released.
    from = (from + page - 1) / page * page;
    // The mapping runs to the end of its last page.
    to = to >= bytes ? (bytes + page - 1) / page * page : to / page * page;
    if (!block || bytes == 0 || from >= to) return;
    ::madvise(block.get() + from, to - from, MADV_DONTNEED);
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
            found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
        }
        std::fclose(meminfo);
        if (found) return static_cast<size_t>(kib) * 1024;
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // With no figure to go by, the fixed cap alone decides.
    if (pages <= 0 || pageSize <= 0) return kLargestPhotoBytes;
    return static_cast<size_t>(static_cast<unsigned long long>(pages) / 2 *
                               static_cast<unsigned long long>(pageSize));
}

}  // namespace

size_t photoMemoryLimit() {
    // Worked out afresh on each call, since available memory changes while the program runs.
    return std::min(kLargestPhotoBytes, availableMemory());
}

}  // namespace vantoro
