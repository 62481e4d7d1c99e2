// One frame of a tool page once it has settled, headless and drawn: the spa page, and the makeup
// page with its rack in and a list in the rack (the heavier of its states: the girl with three
// skeletons, the panel of ten pages, the rack and its icons). Run both in one process to compare.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "FrameCounters.h"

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

void measure(benchmark::State& state) {
    for (auto _ : state) {
        PageBench::director()->step(1.0f / 60);
        glFinish();
    }
    benchsupport::addFrameCounters(state);
}

void BM_SpaPageFrame(benchmark::State& state) {
    PageBench bench;
    if (!bench.gl) {
        state.SkipWithError("no GL context");
        return;
    }
    PageBench::director()->runWithScene(GameScene::createScene(0, false));
    PageBench::frames(90);
    measure(state);
}
BENCHMARK(BM_SpaPageFrame)->Unit(benchmark::kMicrosecond);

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
    measure(state);
}
BENCHMARK(BM_MakeUpPageFrameWithRackAndList)->Unit(benchmark::kMicrosecond);

}  // namespace
