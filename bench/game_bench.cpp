// The game's own frames, headless: launch to the first frame of the start screen, and one frame
// of the start screen and of show time once they are running.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "FrameCounters.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"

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

}  // namespace
