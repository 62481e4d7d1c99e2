// The game's own frames, headless: launch to the first frame of the start screen, one frame of
// the start screen and of show time once they are running, and a spa frame while a brush is
// dragged.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "AllocationCounter.h"
#include "FrameCounters.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"
#include "game/toolkit/DrawImageManager.h"

using namespace engine;

namespace {

struct GameBench {
    GameBench() {
        FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
        AudioEngine::getInstance().useSilentBackend();
        gl = HeadlessContext::create(768, 1024);
        director()->setWinSize({768, 1024});
    }
    ~GameBench() {
        director()->reset();
        TextureCache::getInstance().removeAllTextures();
    }
    static Director* director() { return Director::getInstance(); }
    RefPtr<HeadlessContext> gl;
};

// From nothing loaded (an empty texture cache) to the start screen's first frame drawn.
void BM_LaunchToStartScreen(benchmark::State& state) {
    GameBench bench;
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        GameBench::director()->reset();
        TextureCache::getInstance().removeAllTextures();
        state.ResumeTiming();
        GameBench::director()->runWithScene(StartScene::createScene(false));
        GameBench::director()->step(1.0f / 60);
        glFinish();
    }
}
BENCHMARK(BM_LaunchToStartScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

void runFrames(benchmark::State& state, RefPtr<Scene> scene, int warmup, bool showTime) {
    GameBench bench;
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    GameBench::director()->runWithScene(scene);
    for (int i = 0; i < warmup; ++i) GameBench::director()->step(1.0f / 60);
    if (showTime && GameScene::gameScene && MenuLayer::backMenuSprite) {
        GameScene::gameScene->menuLayer->backMenuFunc(MenuLayer::backMenuSprite);
        for (int i = 0; i < 120; ++i) GameBench::director()->step(1.0f / 60);
    }
    for (auto _ : state) {
        GameBench::director()->step(1.0f / 60);
        glFinish();
    }
    benchsupport::addFrameCounters(state);
}

void BM_StartScreenFrame(benchmark::State& state) { runFrames(state, StartScene::createScene(false), 400, false); }
BENCHMARK(BM_StartScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_ShowTimeFrame(benchmark::State& state) { runFrames(state, GameScene::createScene(2, false), 30, true); }
BENCHMARK(BM_ShowTimeFrame)->Unit(benchmark::kMicrosecond);

// A frame of the spa page while the first mask brush is dragged over the face: the touch move,
// the painting, the page's logic and the drawn frame; with the heap allocations of each frame.
void BM_SpaMaskDragFrame(benchmark::State& state) {
    GameBench bench;
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    Director* director = GameBench::director();
    director->runWithScene(GameScene::createScene(0, false));
    for (int i = 0; i < 150; ++i) director->step(1.0f / 60);  // the tool strip settles
    EventDispatcher& events = director->getEventDispatcher();
    events.dispatchTouchBegan(0, {96, 132});
    for (int i = 0; i < 18; ++i) director->step(1.0f / 60);  // the hold picks the brush up
    float x = 300;
    bool right = true;
    auto dragFrame = [&] {
        x += right ? 8.0f : -8.0f;
        if (x >= 620) right = false;
        if (x <= 300) right = true;
        events.dispatchTouchMoved(0, {x, 720});
        director->step(1.0f / 60);
        glFinish();
    };
    for (int i = 0; i < 60; ++i) dragFrame();
    const uint64_t before = benchsupport::allocationCount();
    const uint64_t uploadedBefore = DrawImageManager::getInstance()->getUploadedBytes();
    for (auto _ : state) dragFrame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocationsPerFrame"] = static_cast<double>(benchsupport::allocationCount() - before) / frames;
    // Shows the brush really paints while the frames are timed.
    state.counters["paintedBytesPerFrame"] =
        static_cast<double>(DrawImageManager::getInstance()->getUploadedBytes() - uploadedBefore) / frames;
    benchsupport::addFrameCounters(state);
    events.dispatchTouchEnded(0, {x, 720});
}
BENCHMARK(BM_SpaMaskDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
