#pragma once
// Puts the figures a script's `stats` writes (engine::FrameStats) on a benchmark as counters, so
// a benchmark's frame and a scripted run's frame are told in the same terms.
#include <benchmark/benchmark.h>

#include "engine/platform/tooling/FrameStats.h"

namespace benchsupport {

inline void addFrameCounters(benchmark::State& state) {
    const engine::FrameStats s = engine::FrameStats::now();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["quads"] = s.quads;
    state.counters["textures"] = s.textures;
    state.counters["textureMiB"] = static_cast<double>(s.textureBytes) / (1 << 20);
    state.counters["residentMiB"] = static_cast<double>(s.residentBytes) / (1 << 20);
}

}  // namespace benchsupport
