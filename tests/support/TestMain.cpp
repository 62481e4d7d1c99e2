#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Random.h"
#include "engine/base/SanitizerDefaults.h"

int main(int argc, char** argv) {
    // Mesa's software rasteriser draws on the calling thread: its worker threads, still alive at
    // exit, sometimes crash the leak checker's thread tracer and so fail a passing test.
    setenv("LP_NUM_THREADS", "0", 0);
    ::testing::InitGoogleTest(&argc, argv);
    engine::seedRandom(12345);
    return RUN_ALL_TESTS();
}
