#pragma once
// Little-endian reads from a file held in memory, each checked: a read that would reach past the
// end throws EReadError "Stream read error" instead of reading it.

#include <cstddef>
#include <cstdint>

#include "platform/core/errors.h"

namespace vantoro {

class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool has(uint64_t offset, uint64_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    // Throws unless offset..offset+count lies in the file.
    void need(uint64_t offset, uint64_t count) const {
        if (!has(offset, count)) throw EReadError();
    }
    // The `count` bytes from `offset`.
    const uint8_t* bytes(uint64_t offset, uint64_t count) const {
        need(offset, count);
        return data_ + offset;
    }
    uint8_t u8(uint64_t offset) const { return *bytes(offset, 1); }
    uint16_t u16(uint64_t offset) const {
        const uint8_t* p = bytes(offset, 2);
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    uint32_t u32(uint64_t offset) const {
        const uint8_t* p = bytes(offset, 4);
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    size_t size() const { return size_; }

  private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace vantoro
