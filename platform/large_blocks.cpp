#include "platform/large_blocks.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace vantoro {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}  // namespace

void* allocateLargeBlock(size_t bytes) {
    if (bytes < kHugePage) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block == nullptr) throw std::bad_alloc();
    // Only advice: where the system says no, the block is an ordinary one.
    ::madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void freeLargeBlock(void* block) noexcept {
    std::free(block);
}

}  // namespace vantoro
