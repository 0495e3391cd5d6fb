/*
 * Picks between heap and mapping by the byte count alone and stores nothing about the choice in
 * the block. Freeing and page release therefore repeat the same size test, and a different count
 * could send a heap block to munmap or a mapping to free. Mapped lengths are whole pages both when
 * made and when given back.
 */
#include "platform/core/large_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace vantoro {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t pageSize() noexcept {
    static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

size_t roundUpToPages(size_t bytes) noexcept {
    return (bytes + pageSize() - 1) / pageSize() * pageSize();
}

// An anonymous mapping of `bytes` starting on a huge-page boundary: a huge page more is mapped,
// and what lies before the boundary and after the block is given back at once.
void* mapOnHugePageBoundary(size_t bytes) noexcept {
    const size_t length = roundUpToPages(bytes);
    // Near the top of size_t either sum wraps round to a small number, which would map far less
    // than was asked for.
    if (length < bytes || length + kHugePage < length) return nullptr;
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    // With a mapping at 3 MiB for a 4 MiB block, the block starts at 4 MiB; 3 to 4 and 8 to 9 MiB
    // are unmapped.
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(mapped, aligned - start);
    const uintptr_t end = start + length + kHugePage;
    if (end > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, length, MADV_HUGEPAGE);  // only advice: without it the block still works
    return block;
}

}  // namespace

bool largeBlockComesZeroed(size_t bytes) noexcept {
    return bytes >= kHugePage;
}

void* tryAllocateLargeBlock(size_t bytes) noexcept {
    // malloc(0) may return nullptr, which callers would take for lack of memory.
    if (!largeBlockComesZeroed(bytes)) return std::malloc(bytes == 0 ? 1 : bytes);
    return mapOnHugePageBoundary(bytes);
}

void* allocateLargeBlock(size_t bytes) {
    void* block = tryAllocateLargeBlock(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void freeLargeBlock(void* block, size_t bytes) noexcept {
    if (block == nullptr) return;
    if (largeBlockComesZeroed(bytes))
        ::munmap(block, roundUpToPages(bytes));
    else
        std::free(block);
}

void releaseLargeBlockPages(void* block, size_t bytes, size_t from, size_t to) noexcept {
    if (block == nullptr || !largeBlockComesZeroed(bytes)) return;
    // Rounding inwards spares pages only partly in the range: with 4 KiB pages, 5000 to 13000
    // releases 8192 to 12288.
    from = roundUpToPages(from);
    to = to >= bytes ? roundUpToPages(bytes) : to / pageSize() * pageSize();
    if (from >= to) return;
    ::madvise(static_cast<char*>(block) + from, to - from, MADV_DONTNEED);
}

}  // namespace vantoro
