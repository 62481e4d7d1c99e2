#include "engine/base/Random.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace engine {

namespace {
bool g_fixed = false;
long g_fixedSeed = 0;
}  // namespace

void seedRandom(long seed) { srand48(seed); }

void fixRandomSeed(long seed) {
    g_fixed = true;
    g_fixedSeed = seed;
    srand48(seed);
}

void seedRandomFromClock() { srand48(g_fixed ? g_fixedSeed : static_cast<long>(std::time(nullptr))); }

int randomInt(int low, int high) {
    if (low > high) std::swap(low, high);
    // The span fits in an unsigned 64-bit value even for the full int range.
    unsigned long long span = static_cast<unsigned long long>(static_cast<long long>(high) - low) + 1ULL;
    // lrand48 gives 31 uniform bits; reject the top sliver so every value is equally likely.
    const unsigned long long range = 1ULL << 31;
    if (span >= range) {
        unsigned long long v = (static_cast<unsigned long long>(lrand48()) << 31) | static_cast<unsigned long long>(lrand48());
        return static_cast<int>(low + static_cast<long long>(v % span));
    }
    unsigned long long limit = range - range % span;
    unsigned long long v;
    do {
        v = static_cast<unsigned long long>(lrand48());
    } while (v >= limit);
    return static_cast<int>(low + static_cast<long long>(v % span));
}

float randomFloat01() { return static_cast<float>(drand48()); }

float randomMinus1To1() { return static_cast<float>(drand48() * 2.0 - 1.0); }

}  // namespace engine
