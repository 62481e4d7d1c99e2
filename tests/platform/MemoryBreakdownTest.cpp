// The resident memory taken apart: a thread's arena and stack are found where they are, and every
// resident byte is in one part.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/base/Heap.h"
#include "engine/platform/tooling/MemoryBreakdown.h"

namespace {

constexpr long long kMiB = 1 << 20;

long long sumOfParts(const engine::MemoryBreakdown& m) {
    return m.driverCode + m.otherFiles + m.heapInUse + m.mainArenaFree + m.threadArenasFree + m.stacks +
           m.compiledCode + m.otherAnonymous;
}

// A thread that fills 8 MiB of small blocks (its own arena's) and 2 MiB of its stack, frees the
// blocks but the last, and waits until told to end.
class BusyThread {
public:
    BusyThread() : _thread([this] { run(); }) {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] { return _ready; });
    }
    ~BusyThread() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _done = true;
        }
        _changed.notify_all();
        _thread.join();
    }

private:
    void run() {
        constexpr size_t kBlock = 4 << 10, kBlocks = 2048;
        std::vector<char*> blocks;
        blocks.reserve(kBlocks);
        for (size_t i = 0; i < kBlocks; ++i) {
            blocks.push_back(new char[kBlock]);
            std::memset(blocks[i], 1, kBlock);
        }
        for (size_t i = 0; i + 1 < kBlocks; ++i) delete[] blocks[i];
        volatile char stack[2 << 20];
        std::memset(const_cast<char*>(stack), 1, sizeof stack);
        std::unique_lock<std::mutex> lock(_mutex);
        _ready = true;
        _changed.notify_all();
        _changed.wait(lock, [this] { return _done; });
        delete[] blocks.back();
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    bool _ready = false, _done = false;
    std::thread _thread;
};

TEST(MemoryBreakdown, FindsAThreadsFreeArenaHeapAndItsStack) {
    engine::returnFreeHeap();
    const engine::MemoryBreakdown quiet = engine::MemoryBreakdown::now();
    if (!quiet.known) GTEST_SKIP() << "only Linux with glibc's allocator tells where its memory is";
    {
        BusyThread busy;
        const engine::MemoryBreakdown m = engine::MemoryBreakdown::now();
        EXPECT_GE(m.threads, quiet.threads + 1);
        EXPECT_GE(m.arenas, 2);
        EXPECT_GE(m.threadArenasFree, quiet.threadArenasFree + 6 * kMiB);
        EXPECT_GE(m.stacks, quiet.stacks + 2 * kMiB);
        // Handed back, the arena's free pages leave the resident set; the stack stays.
        engine::returnFreeHeap();
        const engine::MemoryBreakdown trimmed = engine::MemoryBreakdown::now();
        EXPECT_LT(trimmed.threadArenasFree, quiet.threadArenasFree + kMiB);
        EXPECT_GE(trimmed.stacks, quiet.stacks + 2 * kMiB);
    }
}

// Pages only this process has written count whole in the resident, proportional and anonymous
// figures alike.
TEST(MemoryBreakdown, WrittenHeapCountsInEveryFigure) {
    engine::returnFreeHeap();
    const engine::MemoryBreakdown before = engine::MemoryBreakdown::now();
    if (!before.known) GTEST_SKIP() << "only Linux with glibc's allocator tells where its memory is";
    constexpr size_t kBytes = 16 << 20;
    std::vector<char> block(kBytes, 1);
    const engine::MemoryBreakdown after = engine::MemoryBreakdown::now();
    EXPECT_EQ(block[kBytes / 2], 1);
    for (const auto& [name, was, now] : {std::tuple{"resident", before.resident, after.resident},
                                         std::tuple{"proportional", before.proportional, after.proportional},
                                         std::tuple{"anonymous", before.anonymous, after.anonymous}}) {
        EXPECT_GE(now - was, static_cast<long long>(kBytes) - kMiB) << name;
        EXPECT_LE(now - was, static_cast<long long>(kBytes) + 4 * kMiB) << name;
    }
}

TEST(MemoryBreakdown, EveryResidentByteIsInOnePart) {
    const engine::MemoryBreakdown m = engine::MemoryBreakdown::now();
    if (!m.known) GTEST_SKIP() << "only Linux with glibc's allocator tells where its memory is";
    EXPECT_GT(m.otherFiles, 0);  // this program's own code at least
    EXPECT_GT(m.heapInUse, 0);
    EXPECT_GE(m.threads, 1);
    EXPECT_GE(m.stacks, 4096);
    EXPECT_GE(m.peakResident, m.resident - (1 << 20));
    // Files' pages are counted in all but the anonymous figure, so it is below the resident one.
    EXPECT_LT(m.anonymous, m.resident);
    EXPECT_GT(m.anonymous, 0);
    EXPECT_LE(m.proportional, m.resident);
    EXPECT_GT(m.proportional, m.anonymous / 2);
    EXPECT_LE(m.driverWritten, m.driverCode);
    // Parts are clamped at zero where the heap's pages in use are not all resident yet, so the
    // sum may pass the total by a little.
    EXPECT_NEAR(static_cast<double>(sumOfParts(m)), static_cast<double>(m.resident), m.resident * 0.05);
    long long previous = -1;
    for (const auto& f : m.bigFiles) {
        EXPECT_GE(f.bytes, kMiB) << f.name;
        if (previous >= 0) {
            EXPECT_LE(f.bytes, previous) << f.name;
        }
        previous = f.bytes;
        EXPECT_EQ(f.name.find('/'), std::string::npos) << f.name;
    }
}

}  // namespace
