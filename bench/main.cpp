// The entry point of the benchmark program; each bench/*.cpp registers its own benchmarks. The
// heap is set up as the game's program sets it, so memory figures are the game's.
#include <benchmark/benchmark.h>

#include "engine/base/Heap.h"

int main(int argc, char** argv) {
    engine::keepLargeBlocksApart();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
