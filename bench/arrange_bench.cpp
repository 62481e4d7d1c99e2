// The frames of the texture cache's whole arrangements (TextureCache::arrange: every packed
// picture moved into new pages), on the makeup page as the arrows open it from the spa, its
// tool strip scrolling in, at 768 x 1024 (the 1x pictures) and at 1536 x 2048 (the 2x set).
// An iteration opens the spa and then the makeup page and plays 150 frames of it; from the
// fifth on (the page's pictures loaded by then) a frame that made GL storage or moved pictures
// into new pages is an arrangement's, and the iteration's time is the most main-thread CPU
// one of those took. The counters tell them apart:
//   move_ms        the most of a frame that moved pictures into new pages
//   making_ms      the most of a frame that only made storage (pages made ahead or waited for)
//   pages_on_move  storage made on the frames that moved pictures, per arrangement
//   arrangements   whole arrangements per iteration
// The figure is the main thread's, as the stats' worstFrameMs (the rasteriser's threads left
// to themselves); one run gives both sizes:
//   build/release/glimmora_bench --benchmark_filter='ArrangementFrame|PageStorage'
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureStorage.h"
#include "engine/scene/Director.h"
#include "game/app/GameScene.h"
#include "game/toolkit/GameOther.h"

using namespace engine;

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_ArrangementFrame(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
    AudioEngine::getInstance().useSilentBackend();
    RefPtr<HeadlessContext> gl = HeadlessContext::create(768 * scale, 1024 * scale);
    if (!gl) {
        state.SkipWithError("no GL context");
        return;
    }
    Director* director = Director::getInstance();
    TextureCache& cache = TextureCache::getInstance();
    director->setWinSize({768.0f * scale, 1024.0f * scale});
    cache.setLayoutScale(GameOther::getWindowSmallScale());
    auto frame = [&] {
        director->step(1.0f / 60);
        glFinish();
    };
    director->runWithScene(GameScene::createScene(1, false));
    for (int i = 0; i < 200; ++i) frame();
    double moveMs = 0, makingMs = 0, pagesOnMove = 0, arrangements = 0;
    for (auto _ : state) {
        for (int house : {0, 1}) {
            GameScene::_houseIndex = house;
            GameScene::gameScene->replaceLayer();
            for (int i = 0; i < 4; ++i) frame();
        }
        double worst = 0;
        const unsigned long long before = cache.getArrangements();
        for (int i = 0; i < 150; ++i) {
            const unsigned long long made = TextureStorage::getMadeCount(), moved = cache.getArrangements();
            const double start = threadCpuMs();
            frame();
            const double ms = threadCpuMs() - start;
            if (cache.getArrangements() != moved) {
                moveMs = std::max(moveMs, ms);
                pagesOnMove += static_cast<double>(TextureStorage::getMadeCount() - made);
            } else if (TextureStorage::getMadeCount() != made)
                makingMs = std::max(makingMs, ms);
            else
                continue;
            worst = std::max(worst, ms);
        }
        arrangements += static_cast<double>(cache.getArrangements() - before);
        state.SetIterationTime(worst / 1e3);
    }
    state.counters["move_ms"] = moveMs;
    state.counters["making_ms"] = makingMs;
    state.counters["pages_on_move"] = arrangements > 0 ? pagesOnMove / arrangements : 0;
    state.counters["arrangements"] = arrangements / static_cast<double>(state.iterations());
    director->reset();
    cache.removeAllTextures();
    cache.setLayoutScale(1);
}
BENCHMARK(BM_ArrangementFrame)->Arg(1)->Arg(2)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// One 1024 x 1024 page of GL storage made, as an arrangement makes one (0: blank) or as a page
// packed when the game is built would be uploaded when its house opens (1: with premultiplied
// pixels), and let go: the main thread's CPU per page.
void BM_PageStorage(benchmark::State& state) {
    RefPtr<HeadlessContext> gl = HeadlessContext::create(64, 64);
    if (!gl) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<uint8_t> pixels(1024 * 1024 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 / 5);
    const uint8_t* rows = state.range(0) ? pixels.data() : nullptr;
    double ms = 0;
    for (auto _ : state) {
        const double start = threadCpuMs();
        RefPtr<TextureStorage> page = TextureStorage::create(rows, 1024, true, {0, 0, 1024, 1024});
        glFinish();
        ms += threadCpuMs() - start;
        page = nullptr;
        glFinish();
    }
    state.counters["main_thread_ms"] = ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PageStorage)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
