#include "platform/core/StartHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// The start-up heap's supply runs on another thread while the main thread
// already allocates and writes: it must leave every byte as it finds it, and
// the heap must go on serving small and large blocks alike.
TEST(StartHeap, SupplyLeavesWhatTheProgramWroteAndTheHeapServes)
{
    platform::PrepareStartHeap();
    platform::PrepareStartHeap();  // a second call changes nothing

    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    const size_t sizes[] = {24, 4096, 200 * 1024, 3 << 20};
    for (size_t n : sizes) {
        blocks.emplace_back(new uint8_t[n]);
        std::memset(blocks.back().get(), static_cast<int>(n & 0xFF) | 1, n);
    }
    std::thread supply([] { platform::SupplyStartHeap(size_t(16) << 20); });
    // Written while the supply runs.
    std::unique_ptr<uint8_t[]> during(new uint8_t[1 << 20]);
    std::memset(during.get(), 0x5A, 1 << 20);
    supply.join();

    for (size_t i = 0; i < std::size(sizes); ++i) {
        const uint8_t want = static_cast<uint8_t>(static_cast<int>(sizes[i] & 0xFF) | 1);
        for (size_t b = 0; b < sizes[i]; b += 511) ASSERT_EQ(blocks[i][b], want) << "block " << i << " byte " << b;
    }
    for (size_t b = 0; b < (1 << 20); b += 509) ASSERT_EQ(during[b], 0x5A) << b;

    // Blocks beyond the prepared part, and freed ones taken again.
    blocks.clear();
    std::unique_ptr<uint8_t[]> big(new uint8_t[40 << 20]);
    big[0] = 1;
    big[(40 << 20) - 1] = 2;
    EXPECT_EQ(big[0] + big[(40 << 20) - 1], 3);
    void* again = std::calloc(1, 5 << 20);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(again)[(5 << 20) - 1], 0);
    std::free(again);
}
