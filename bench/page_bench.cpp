// One frame of a page once it has settled, headless and drawn: the spa page, the makeup page with
// its rack in and a list in the rack (the heavier of its states: the girl with three skeletons,
// the panel of ten pages, the rack and its icons) and the dress-up page; beside them the floor,
// full-screen blended layers, drawn by today's renderer and as it was drawn at 8e210d6 (main's
// floor). Each screen is put against both floors of its own overdraw (ScreenCost.h); the show is
// in dressup_bench.cpp. One run gives them all:
//   LP_NUM_THREADS=0 build/release/glimmora_bench --benchmark_filter='Floor|PageFrame|ShowTime'
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "FrameCounters.h"
#include "ScreenCost.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameScene.h"
#include "game/pages/makeup/MakeUpMediator.h"

using namespace engine;

namespace {

struct PageBench {
    PageBench() {
        FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
        AudioEngine::getInstance().useSilentBackend();
        gl = HeadlessContext::create(768, 1024);
        director()->setWinSize({768, 1024});
    }
    ~PageBench() {
        director()->reset();
        TextureCache::getInstance().removeAllTextures();
    }
    static Director* director() { return Director::getInstance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->step(1.0f / 60);
    }
    RefPtr<HeadlessContext> gl;
};

void measure(benchmark::State& state, PageBench& bench) {
    benchsupport::ScreenTimer timer;
    for (auto _ : state) {
        PageBench::director()->step(1.0f / 60);
        glFinish();
    }
    benchsupport::addFrameCounters(state);
    timer.report(state, bench.gl->getRenderer());
}

// The floor itself: N full-screen blended layers a frame.
void BM_FloorLayers(benchmark::State& state) {
    PageBench bench;
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    PageBench::director()->runWithScene(benchsupport::floorScene(768, 1024, static_cast<int>(state.range(0))));
    PageBench::frames(3);
    measure(state, bench);
}
BENCHMARK(BM_FloorLayers)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The same layers as the renderer drew them at 8e210d6 (benchsupport::MainFloor).
void BM_MainFloorLayers(benchmark::State& state) {
    PageBench bench;
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    benchsupport::MainFloor floor(768, 1024);
    const int layers = static_cast<int>(state.range(0));
    for (int i = 0; i < 3; ++i) floor.frame(layers);
    const double start = benchsupport::processCpuSeconds();
    for (auto _ : state) floor.frame(layers);
    state.counters["cpu_ms"] = (benchsupport::processCpuSeconds() - start) * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MainFloorLayers)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_SpaPageFrame(benchmark::State& state) {
    PageBench bench;
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    PageBench::director()->runWithScene(GameScene::createScene(0, false));
    PageBench::frames(90);
    measure(state, bench);
}
BENCHMARK(BM_SpaPageFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_MakeUpPageFrameWithRackAndList(benchmark::State& state) {
    PageBench bench;
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    PageBench::director()->runWithScene(GameScene::createScene(1, false));
    PageBench::frames(200);
    MakeUpMediator* page = MakeUpMediator::makeupMediatorInstance;
    if (!page) {
        state.SkipWithError("no makeup page");
        return;
    }
    page->initListContent(MakeUpMediator::LIST_HAIR);
    PageBench::frames(60);
    if (!page->_isJiaziIn || !page->_listArea || !page->_listArea->getChildByTag(MakeUpMediator::kListTag)) {
        state.SkipWithError("the rack did not come in with its list");
        return;
    }
    measure(state, bench);
}
BENCHMARK(BM_MakeUpPageFrameWithRackAndList)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_DressUpPageFrame(benchmark::State& state) {
    PageBench bench;
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    PageBench::director()->runWithScene(GameScene::createScene(2, false));
    PageBench::frames(200);
    measure(state, bench);
}
BENCHMARK(BM_DressUpPageFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
