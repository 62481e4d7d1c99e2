// One frame of the show with the girl as the player leaves her: both dress-up skeletons in a
// chosen outfit, her made-up face pinned to the head, the 90 twinkling stars. CPU time per frame
// (scene update, drawing, GL finishing) and the frame's figures (draw calls, quads, textures).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "FrameCounters.h"
#include "ScreenCost.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/scene/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/core/GameData.h"
#include "game/pages/dressup/DressUpMediator.h"

using namespace engine;

namespace {

void step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->step(1.0f / 60);
}

// The face canvas with the layers the makeup page captures.
RefPtr<RenderTarget> madeUpFace() {
    auto face = RenderTarget::create(400, 492);
    if (!face) return face;
    face->beginWithClear({0, 0, 0, 0});
    for (const char* layer : {"face_skin.png", "eye3.png", "chushieyebrows.png", "chushimouth.png"}) {
        auto s = Sprite::create(layer);
        s->setPosition(200, 246);
        s->visit(Renderer::current(), AffineTransform::identity());
    }
    face->end();
    return face;
}

void BM_ShowTimeFrameWithTheGirl(benchmark::State& state) {
    FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
    AudioEngine::getInstance().useSilentBackend();
    RefPtr<HeadlessContext> gl = HeadlessContext::create(768, 1024);
    if (!gl) {
        state.SkipWithError("no GL context");
        return;
    }
    Director* director = Director::getInstance();
    director->setWinSize({768, 1024});
    director->setFrameDrawer(&gl->getFrameDrawer());
    seedRandom(3);
    GameData::getInstance()->setMakeUpRender(madeUpFace().get());
    director->runWithScene(GameScene::createScene(2, false));
    step(2);
    DressUpMediator* page = DressUpMediator::dressupMediatorInstance;
    if (!page || !page->getFace() || !MenuLayer::backMenuSprite) {
        state.SkipWithError("the dress-up page did not build with the face");
        return;
    }
    // An outfit: a dress, shoes, hair and jewels from other skins than the first.
    DressUpMediator::replacementParts(page->getBackSkeleton(), "pifu6",
                                      {"_dress10", "dress12_3_2", "dress3_1_2", "dress4", "dress4_1_1", "dress4_2_1",
                                       "dress4_2_2", "dress8_3_2", "shoes1", "necklace1_dressup", "_hair10_dressup"});
    DressUpMediator::replacementParts(page->getFrontSkeleton(), "pifu6", {"hair1_dressup", "earring1_dressup"});
    step(200);
    GameScene::gameScene->menuLayer->backMenuFunc(MenuLayer::backMenuSprite);
    step(120);

    benchsupport::ScreenTimer timer;
    for (auto _ : state) {
        director->step(1.0f / 60);
        glFinish();
    }
    benchsupport::addFrameCounters(state);
    timer.report(state, gl->getRenderer());
    director->reset();
    GameData::getInstance()->setMakeUpRender(nullptr);
    TextureCache::getInstance().removeAllTextures();
}
BENCHMARK(BM_ShowTimeFrameWithTheGirl)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
