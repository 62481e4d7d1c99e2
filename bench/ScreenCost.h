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
//   main_floor_ms, vs_main_floor
//                the same floor drawn the way the renderer drew everything before it chose
//                a program, a filter and blending per batch (MainFloor), and the ratio to it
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

// The floor drawn as the renderer drew every frame at 8e210d6, before its frame costs were
// worked on: one program that always computes the two-colour tint, blending on, bilinear
// filtering, and a frame with a packed depth-stencil buffer cleared with the colour. It draws
// with GL straight (the renderer of today would draw the same layers its own cheaper way), so
// the figure stays the same whatever the renderer learns, and anyone can measure it again. Its
// framebuffer is bound while it lives (the renderer must not draw meanwhile); the binding and
// viewport it found come back when it goes.
class MainFloor {
public:
    MainFloor(int width, int height);
    ~MainFloor();
    MainFloor(const MainFloor&) = delete;
    MainFloor& operator=(const MainFloor&) = delete;
    // Clears and draws `layers` full-screen layers and waits for the pixels.
    void frame(int layers);
    Floor measure();

private:
    int _width, _height;
    unsigned _fbo = 0, _color = 0, _depthStencil = 0, _texture = 0, _program = 0, _vbo = 0, _ibo = 0;
    int _savedFbo = 0, _savedViewport[4] = {};
};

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
