// Free heap handed back to the system leaves the resident set, and large blocks do as they go.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/Heap.h"

namespace {

long long resident() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long long size = 0, pages = 0;
    const bool read = f && std::fscanf(f, "%lld %lld", &size, &pages) == 2;
    if (f) std::fclose(f);
    return read ? pages * sysconf(_SC_PAGESIZE) : -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedHeap = true;
#elif defined(__has_feature)
constexpr bool kSanitizedHeap = __has_feature(address_sanitizer);
#else
constexpr bool kSanitizedHeap = false;
#endif

// 64 MiB of blocks small enough to live inside the heap, freed with the last block still held:
// the C library keeps all of it resident (it only trims the heap's top by itself) until
// handed back.
TEST(Heap, FreedBlocksGoBackToTheSystemWhenHandedBack) {
    if (kSanitizedHeap) GTEST_SKIP() << "the address sanitizer's allocator keeps freed blocks in quarantine";
    if (engine::heapBytesInUse() < 0) GTEST_SKIP() << "the C library tells no heap figures";
    constexpr size_t kBlock = 16 << 10, kBlocks = 4096;
    std::vector<char*> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(new char[kBlock]);
        std::memset(blocks.back(), 1, kBlock);
    }
    char* fence = new char[64];
    const long long heapFull = engine::heapBytesInUse();
    for (char* b : blocks) delete[] b;
    EXPECT_LT(engine::heapBytesInUse(), heapFull - static_cast<long long>(kBlock * kBlocks) * 9 / 10);
    const long long before = resident();
    engine::returnFreeHeap();
    EXPECT_LT(resident(), before - (32ll << 20));
    delete[] fence;
}

// Under the C library's own rule, the 8 MiB block freed first would move every block up to that
// size into the heap, where the megabytes freed stay resident unless they happen to be its top.
TEST(Heap, LargeBlocksAreMappedOnTheirOwnAndLeaveTheResidentSetAsTheyAreFreed) {
    if (kSanitizedHeap) GTEST_SKIP() << "the address sanitizer's allocator keeps freed blocks in quarantine";
    if (engine::heapBytesInUse() < 0) GTEST_SKIP() << "the C library tells no heap figures";
    engine::keepLargeBlocksApart();
    constexpr size_t kLarge = 8 << 20, kBlock = 1 << 20, kBlocks = 32;
    char* large = new char[kLarge];
    std::memset(large, 1, kLarge);
    delete[] large;
    const size_t mappedBefore = mallinfo2().hblkhd;
    std::vector<char*> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(new char[kBlock]);
        std::memset(blocks.back(), 1, kBlock);
    }
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + kBlock * kBlocks);
    const long long before = resident();
    for (char* b : blocks) delete[] b;
    EXPECT_LT(resident(), before - static_cast<long long>(kBlock * kBlocks) * 3 / 4);
}

}  // namespace
