// The bitmap decoder's reader refuses, itself, every read that would reach past the end of the
// file, however far past and whatever its width; a read that just fits is read.

#include "view/core/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/errors.h"

namespace vantoro {
namespace {

TEST(ByteReader, RefusesEveryReadPastTheEnd) {
    const std::vector<uint8_t> file{0x42, 0x4D, 0x10, 0x20, 0x30, 0x40};
    const ByteReader in(file.data(), file.size());
    EXPECT_EQ(in.u8(5), 0x40);
    EXPECT_EQ(in.u16(4), 0x4030);
    EXPECT_EQ(in.u32(2), 0x40302010u);
    EXPECT_EQ(in.bytes(0, 6), file.data());

    constexpr uint64_t kFar = std::numeric_limits<uint64_t>::max();
    EXPECT_THROW(in.u8(6), EReadError);
    EXPECT_THROW(in.u16(5), EReadError);
    EXPECT_THROW(in.u32(3), EReadError);
    EXPECT_THROW(in.u32(kFar - 1), EReadError);  // an offset whose end wraps round
    EXPECT_THROW(in.bytes(1, 6), EReadError);
    EXPECT_THROW(in.bytes(2, kFar), EReadError);
}

}  // namespace
}  // namespace vantoro
