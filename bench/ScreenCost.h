#pragma once
// What a game screen's frame costs against the floor of its pixels. Nearly all of a frame on a
// software rasteriser is shading and blending pixels, so the cheapest any screen could be is
// the cost of drawing as many screens of pixels as it covers (its overdraw) as full-screen
// blended layers. A screen benchmark times its frames, counts its overdraw, measures that floor
// on the same context right after and puts all of it, and the ratio, on its counters:
//   cpu_ms       the whole process's CPU per frame (the rasteriser's threads with it)
//   overdraw     screens of pixels the frame's triangles cover
//   floor_ms     the CPU per frame of that many full-screen blended layers
//   vs_floor     cpu_ms / floor_ms
//
//   benchsupport::ScreenTimer timer;
//   for (auto _ : state) { director->step(1.0f / 60); glFinish(); }
//   timer.report(state, renderer);
#include <benchmark/benchmark.h>

#include "engine/base/Ref.h"

namespace engine {
class Renderer;
class Scene;
}

namespace benchsupport {

// The process's CPU time so far, in seconds.
double processCpuSeconds();

// The CPU of one full-screen blended layer drawn alone, and of each layer more, per frame,
// drawn by the current renderer into its frame of `width` x `height`.
struct Floor {
    double firstMs = 0, furtherMs = 0;
    // The floor of a frame covering `screens` screens of pixels.
    double msFor(double screens) const { return screens <= 1 ? firstMs * screens : firstMs + (screens - 1) * furtherMs; }
};
Floor measureFloor(engine::Renderer& renderer, int width, int height);

// `layers` full-screen layers of one see-through picture of `width` x `height`.
engine::RefPtr<engine::Scene> floorScene(int width, int height, int layers);

// Started just before a benchmark's timed loop.
class ScreenTimer {
public:
    ScreenTimer();
    // After the loop: the CPU per frame, then one more frame of the running scene with its
    // coverage counted, then the floor.
    void report(benchmark::State& state, engine::Renderer& renderer);

private:
    double _start;
};

}  // namespace benchsupport
