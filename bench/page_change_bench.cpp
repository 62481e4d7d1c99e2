// A page change with the arrows, headless and drawn: the makeup table built again from the spa
// and the spa from the makeup table, the way a player goes back and forth, with a mask painted in
// the spa and blush at the makeup table. An iteration is one round trip (two page changes and
// the two frames after each, in which a page finishes building); the counters give the resident
// memory and the textures after the changes. bench/page-change-vs-main builds the same file on
// another tree and runs both, to compare in one run.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "FrameCounters.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/core/GameReaderManager.h"
#include "game/toolkit/DrawImageManager.h"

using namespace engine;

namespace {

Director* director() { return Director::getInstance(); }

void frames(int n) {
    for (int i = 0; i < n; ++i) {
        director()->step(1.0f / 60);
        glFinish();
    }
}

// The house shown becomes `house`, as the arrows' loading picture does when it ends.
void changeTo(int house) {
    GameScene::_houseIndex = house;
    GameScene::gameScene->replaceLayer();
    frames(2);
}

// A stroke across the middle of the painted child `layer` of the girl layout's `parent`.
void paint(const char* parent, const char* layer, const char* blank, const char* colour) {
    Node* girl = GameMain::gameMainInstance->readerUINode;
    Sprite* sprite = GameReaderManager::getSpriteFromParent(GameReaderManager::getNodeFromParent(girl, parent), layer);
    if (!sprite) return;
    DrawImageManager* p = DrawImageManager::getInstance();
    p->setDrawImage(sprite, blank, colour, DRAWTYPE_COPY, 20, true);
    const Size s = sprite->getContentSize();
    p->onBeganTouch({s.width * 0.2f, s.height * 0.5f});
    for (int i = 1; i <= 12; ++i) p->onMovedTouch({s.width * (0.2f + 0.05f * i), s.height * 0.5f});
    p->onEndTouch();
}

void BM_PageChangeRoundTrip(benchmark::State& state) {
    FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
    AudioEngine::getInstance().useSilentBackend();
    RefPtr<HeadlessContext> gl = HeadlessContext::create(768, 1024);
    if (!gl) {
        state.SkipWithError("no GL context");
        return;
    }
    director()->setWinSize({768, 1024});
    director()->runWithScene(GameScene::createScene(0, false));
    frames(90);
    Node* girl = GameMain::gameMainInstance->readerUINode;
    if (Sprite* mask = GameReaderManager::getSpriteFromParent(girl, "mianmo_kongbai")) {
        DrawImageManager* p = DrawImageManager::getInstance();
        p->setDrawImage(mask, "mianmo_kongbai.png", "mask1.png", DRAWTYPE_COPY, 20, true);
        p->onBeganTouch({150, 250});
        for (int i = 1; i <= 12; ++i) p->onMovedTouch({150.0f + 10 * i, 250});
        p->onEndTouch();
    }
    changeTo(1);
    frames(200);
    paint("face_kongbai", "blush_kongbai", "blush_kongbai.png", "blush3.png");
    for (auto _ : state) {
        changeTo(0);
        changeTo(1);
    }
    benchsupport::addFrameCounters(state);
    director()->reset();
    TextureCache::getInstance().removeAllTextures();
}
BENCHMARK(BM_PageChangeRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
