#include <gtest/gtest.h>

#include "engine/base/Random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::seedRandom(12345);
    return RUN_ALL_TESTS();
}
