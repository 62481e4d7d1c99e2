#pragma once
// Uniform random integers on top of lrand48, seeded once at launch (tests seed it themselves).

namespace engine {

void seedRandom(long seed);
// Seeds from the clock, unless a run asked for a fixed seed (a replayable run: --seed N).
void seedRandomFromClock();
void fixRandomSeed(long seed);
// A uniform integer in the closed range [low, high]; the bounds may come in either order.
int randomInt(int low, int high);
// A uniform float in [0, 1).
float randomFloat01();
// A uniform float in [-1, 1), used for particle variances.
float randomMinus1To1();

}  // namespace engine
