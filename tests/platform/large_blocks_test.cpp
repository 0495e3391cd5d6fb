// Large blocks: placed on huge-page boundaries from 2 MiB on, and ordinary memory for the rest.

#include "platform/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tests/platform/file_checks.h"

namespace vantoro {
namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

TEST(LargeBlocks, FromTwoMebibytesOnBlocksStartOnAHugePageBoundary) {
    for (size_t bytes : {kHugePage, kHugePage + 1, 5 * kHugePage + 123}) {
        void* block = allocateLargeBlock(bytes);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u) << bytes;
        // Every byte asked for is there to use.
        static_cast<char*>(block)[bytes - 1] = 'x';
        freeLargeBlock(block);
    }
    void* small = allocateLargeBlock(100);
    EXPECT_NE(small, nullptr);
    freeLargeBlock(small);
}

TEST(LargeBlocks, ATextKeepsItsBytesAcrossEveryGrowth) {
    LargeText text;
    std::string expected;
    for (int i = 0; expected.size() < 3 * kHugePage; ++i) {
        const std::string piece = "/photos/" + std::to_string(i) + ".jpg\r\n";
        text += piece;
        expected += piece;
    }
    EXPECT_EQ(std::string_view(text), expected);
    text.erase(0, 7);
    EXPECT_EQ(std::string_view(text), std::string_view(expected).substr(7));
}

TEST(LargeBlocks, AFileReadWholeIntoALargeTextIsTheFileByteForByte) {
    testing::ScratchFolder folder;
    std::string bytes(kHugePage + 77, 'a');
    bytes[5] = '\0';
    bytes.back() = '\xff';
    testing::writeBytes("big.txt", bytes);
    EXPECT_EQ(std::string_view(readWholeFileAs<LargeText>("big.txt")), bytes);
}

}  // namespace
}  // namespace vantoro
