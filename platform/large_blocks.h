#pragma once
// Memory for large blocks. A list of 100,000 photo paths is several megabytes in one block, and
// every 4 KiB page of a fresh block costs a page fault when it is first touched. A block of 2 MiB
// or more is therefore placed on a 2 MiB boundary and the system asked to back it with huge pages
// (where it offers them to memory that asks), so filling it costs a few faults instead of
// thousands. Smaller blocks come from the usual heap.

#include <cstddef>
#include <string>

namespace vantoro {

// Throws std::bad_alloc when there is no memory. Either kind is given back with freeLargeBlock.
void* allocateLargeBlock(size_t bytes);
void freeLargeBlock(void* block) noexcept;

template <typename T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

    T* allocate(size_t count) { return static_cast<T*>(allocateLargeBlock(count * sizeof(T))); }
    void deallocate(T* block, size_t) noexcept { freeLargeBlock(block); }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const {
        return true;
    }
};

// A text that may grow large, as a list file's.
using LargeText = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;

}  // namespace vantoro
