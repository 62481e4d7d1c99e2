#include "ScreenCost.h"

#include <GLES2/gl2.h>

#include <ctime>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace benchsupport {

using namespace engine;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

RefPtr<Scene> floorScene(int width, int height, int layers) {
    // See-through, so every layer blends.
    RefPtr<Image> image = Image::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->pixel(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = 200;
        }
    RefPtr<Texture> picture = Texture::create(*image);
    RefPtr<Scene> scene = Scene::create();
    for (int i = 0; i < layers; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(picture.get());
        s->setPosition(width / 2.0f, height / 2.0f);
        scene->addChild(s);
    }
    return scene;
}

namespace {

// The process CPU per frame of `layers` full-screen layers, drawn straight by the renderer
// (the Director's scene stays as it is).
double floorFrameMs(Renderer& renderer, int width, int height, int layers) {
    constexpr int kFrames = 40;
    RefPtr<Scene> scene = floorScene(width, height, layers);
    auto frame = [&] {
        renderer.beginFrame();
        scene->visit(&renderer, AffineTransform::identity());
        renderer.endFrame();
        glFinish();
    };
    for (int i = 0; i < 3; ++i) frame();
    const double start = processCpuSeconds();
    for (int i = 0; i < kFrames; ++i) frame();
    return (processCpuSeconds() - start) * 1e3 / kFrames;
}

}  // namespace

Floor measureFloor(Renderer& renderer, int width, int height) {
    constexpr int kLayers = 4;
    Floor f;
    f.firstMs = floorFrameMs(renderer, width, height, 1);
    f.furtherMs = (floorFrameMs(renderer, width, height, kLayers) - f.firstMs) / (kLayers - 1);
    return f;
}

ScreenTimer::ScreenTimer() : _start(processCpuSeconds()) {}

void ScreenTimer::report(benchmark::State& state, Renderer& renderer) {
    const double frames = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    const double cpuMs = (processCpuSeconds() - _start) * 1e3 / frames;
    renderer.setCoverageCounted(true);
    Director::getInstance()->step(1.0f / 60);
    glFinish();
    renderer.setCoverageCounted(false);
    const int w = renderer.getViewportWidth(), h = renderer.getViewportHeight();
    const double overdraw = renderer.getLastFrameCoverage() / (static_cast<double>(w) * h);
    const Floor floor = measureFloor(renderer, w, h);
    state.counters["cpu_ms"] = cpuMs;
    state.counters["overdraw"] = overdraw;
    state.counters["floor_ms"] = floor.msFor(overdraw);
    state.counters["vs_floor"] = cpuMs / floor.msFor(overdraw);
}

}  // namespace benchsupport
