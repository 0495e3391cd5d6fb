#pragma once
// Memory for large blocks: a list file's text of several megabytes, a photo's raster or the bytes
// of its file. Every 4 KiB page of a fresh block costs a page fault when it is first touched, and
// for a 24-megapixel raster some 24,000 faults take about as long as decoding the photo. A block of
// 2 MiB or more is therefore an anonymous mapping placed on a 2 MiB boundary, with the system asked
// to back it with huge pages (where it offers them to memory that asks): it fills with a few faults
// instead of thousands, reads as zeros, and takes memory only where it is written. Smaller blocks
// come from the usual heap and are not cleared.

#include <cstddef>
#include <string>

namespace vantoro {

// A block of `bytes`, or nullptr when the system cannot give it. Give it back with freeLargeBlock
// and the same size.
void* tryAllocateLargeBlock(size_t bytes) noexcept;
// The same, throwing std::bad_alloc when there is no memory.
void* allocateLargeBlock(size_t bytes);
void freeLargeBlock(void* block, size_t bytes) noexcept;

// Whether a block of this size comes zeroed (a mapping).
bool largeBlockComesZeroed(size_t bytes) noexcept;

// Gives the system back the whole pages within bytes [from, to) of a block of `bytes`, where it
// can (a mapping); they read as zeros again and take memory only when written anew. A `to` at or
// beyond the block's end reaches to the end of its last page.
void releaseLargeBlockPages(void* block, size_t bytes, size_t from, size_t to) noexcept;

// Frees a block by the size it was made with, for a std::unique_ptr that owns one.
struct LargeBlockRelease {
    size_t bytes = 0;
    void operator()(void* block) const noexcept { freeLargeBlock(block, bytes); }
};

template <typename T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

    T* allocate(size_t count) { return static_cast<T*>(allocateLargeBlock(count * sizeof(T))); }
    void deallocate(T* block, size_t count) noexcept { freeLargeBlock(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const {
        return true;
    }
};

// A text that may grow large, as a list file's.
using LargeText = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;

}  // namespace vantoro
