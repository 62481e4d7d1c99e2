// Five particle systems of 200 particles each, as a busy page shows them: the per-frame update
// and vertex building alone, and a whole headless GL frame with their drawing.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "FrameCounters.h"

#include "engine/base/Random.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

constexpr int kSystems = 5;
constexpr float kFrame = 1.0f / 60;

// A spray that keeps its pool of 200 full: emitting faster than particles die.
ParticleConfig spray() {
    ParticleConfig c;
    c.maxParticles = 200;
    c.emissionRate = 1000;
    c.life = 1.0f;
    c.lifeVar = 0.2f;
    c.angle = 90;
    c.angleVar = 30;
    c.speed = 120;
    c.speedVar = 30;
    c.gravity = {0, -150};
    c.radialAccel = 10;
    c.tangentialAccel = 20;
    c.startSize = 16;
    c.startSizeVar = 4;
    c.endSize = 6;
    c.startSpin = 0;
    c.endSpin = 270;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 0.5f, 0.8f, 0};
    c.sourcePositionVar = {20, 5};
    RefPtr<Image> dot = Image::create(16, 16);
    for (size_t i = 0; i < dot->getDataLen(); ++i) dot->getData()[i] = 255;
    c.textureImage = dot;
    return c;
}

std::vector<RefPtr<ParticleSystem>> makeSystems() {
    std::vector<RefPtr<ParticleSystem>> systems;
    for (int i = 0; i < kSystems; ++i) {
        RefPtr<ParticleSystem> s = ParticleSystem::createWithConfig(spray());
        s->setPosition(100.0f + 120 * i, 300);
        systems.push_back(s);
    }
    return systems;
}

void BM_ParticlesUpdateAndVertices(benchmark::State& state) {
    seedRandom(1);
    std::vector<RefPtr<ParticleSystem>> systems = makeSystems();
    for (int i = 0; i < 120; ++i)
        for (auto& s : systems) s->update(kFrame);
    int particles = 0;
    const uint64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        particles = 0;
        for (auto& s : systems) {
            s->update(kFrame);
            benchmark::DoNotOptimize(s->buildVertices(s->getNodeToWorldTransform()).data());
            particles += s->getParticleCount();
        }
    }
    state.counters["particles"] = particles;
    state.counters["allocationsPerFrame"] =
        static_cast<double>(benchsupport::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParticlesUpdateAndVertices)->Unit(benchmark::kMicrosecond);

// A whole frame through the Director: timers (the systems' updates), the clear, the visit that
// builds and submits the vertices, and the flush.
// Runs frames of `scene` on a 768 x 1024 headless frame, counting heap allocations a frame;
// returns the draw calls of the last one.
int runHeadlessFrames(benchmark::State& state, const RefPtr<Scene>& scene) {
    RefPtr<HeadlessContext> gl = HeadlessContext::create(768, 1024);
    if (!gl) {
        state.SkipWithError("no headless GL context");
        return 0;
    }
    Director* director = Director::getInstance();
    director->reset();
    director->runWithScene(scene);
    for (int i = 0; i < 120; ++i) director->step(kFrame);
    const uint64_t before = benchsupport::allocationCount();
    for (auto _ : state) {
        director->step(kFrame);
        gl->finishFrames();
    }
    state.counters["allocationsPerFrame"] =
        static_cast<double>(benchsupport::allocationCount() - before) / static_cast<double>(state.iterations());
    const int drawCalls = gl->getRenderer().getLastFrameDrawCalls();
    benchsupport::addFrameCounters(state);
    director->reset();
    return drawCalls;
}

void BM_ParticlesHeadlessFrame(benchmark::State& state) {
    seedRandom(1);
    RefPtr<Scene> scene = Scene::create();
    std::vector<RefPtr<ParticleSystem>> systems = makeSystems();
    for (auto& s : systems) scene->addChild(s);
    state.counters["drawCalls"] = runHeadlessFrames(state, scene);
    state.counters["particles"] = kSystems * systems[0]->getParticleCount();
}
BENCHMARK(BM_ParticlesHeadlessFrame)->Unit(benchmark::kMicrosecond);

// The same frame with no particle systems, to tell the systems' share from the clear's.
void BM_EmptyHeadlessFrame(benchmark::State& state) { runHeadlessFrames(state, Scene::create()); }
BENCHMARK(BM_EmptyHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
