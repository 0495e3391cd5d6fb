// Large blocks: placed on huge-page boundaries from 2 MiB on, and ordinary memory for the rest.

#include "platform/core/large_blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/file_io.h"
#include "tests/platform/file_checks.h"

namespace vantoro {
namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

TEST(LargeBlocks, FromTwoMebibytesOnBlocksStartOnAHugePageBoundaryAndReadAsZeros) {
    for (size_t bytes : {kHugePage, kHugePage + 1, 5 * kHugePage + 123}) {
        ASSERT_TRUE(largeBlockComesZeroed(bytes));
        auto* block = static_cast<char*>(allocateLargeBlock(bytes));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u) << bytes;
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[bytes - 1], 0);
        // Every byte asked for is there to use.
        block[bytes - 1] = 'x';
        freeLargeBlock(block, bytes);
    }
    EXPECT_FALSE(largeBlockComesZeroed(kHugePage - 1));
    void* small = allocateLargeBlock(100);
    EXPECT_NE(small, nullptr);
    freeLargeBlock(small, 100);
}

TEST(LargeBlocks, ReleasedPagesReadAsZerosAndTheRestKeepsItsBytes) {
    const size_t bytes = 3 * kHugePage + 100;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    auto* block = static_cast<char*>(allocateLargeBlock(bytes));
    std::memset(block, 'x', bytes);
    // Only whole pages within the range go: the pages it cuts into keep their bytes.
    releaseLargeBlockPages(block, bytes, page + 1, 4 * page - 1);
    EXPECT_EQ(block[2 * page - 1], 'x');
    EXPECT_EQ(block[2 * page], 0);
    EXPECT_EQ(block[3 * page - 1], 0);
    EXPECT_EQ(block[3 * page], 'x');
    // A range to the block's end takes its last page, however little of it the block uses.
    releaseLargeBlockPages(block, bytes, kHugePage, bytes);
    EXPECT_EQ(block[kHugePage - 1], 'x');
    EXPECT_EQ(block[kHugePage], 0);
    EXPECT_EQ(block[bytes - 1], 0);
    freeLargeBlock(block, bytes);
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
