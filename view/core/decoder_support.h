#pragma once
// Small pieces shared by the decoders that wrap a C library.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

#include "platform/core/errors.h"
#include "view/core/decoders.h"

namespace vantoro {

// Hands out the bytes of a file held in memory to a library's read callback; never reads past the
// end, whatever offsets the library asks for.
class MemoryReader {
  public:
    MemoryReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // Copies up to `count` bytes from the current position; returns how many were copied.
    size_t read(void* out, size_t count) {
        const size_t n = std::min(count, size_ - position_);
        if (n > 0) std::memcpy(out, data_ + position_, n);
        position_ += n;
        return n;
    }
    // Moves to an absolute position; positions beyond the end are refused.
    bool seek(uint64_t position) {
        if (position > size_) return false;
        position_ = static_cast<size_t>(position);
        return true;
    }
    size_t position() const { return position_; }
    size_t size() const { return size_; }
    const uint8_t* data() const { return data_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Runs pixel decoding that throws the format's EInvalidGraphic when the data turn out bad, and
// reports that as a rejection.
template <class Decode>
PixelsOutcome rejectedOnInvalidGraphic(Decode&& decode) {
    try {
        decode();
    } catch (const EInvalidGraphic&) {
        return {PixelsEnd::Rejected, std::current_exception(), {}};
    }
    return {};
}

}  // namespace vantoro
