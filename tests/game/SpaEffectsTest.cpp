// The small effects of the tool pages: the wobble, the star burst and the search by name.
#include <gtest/gtest.h>

#include "engine/particle/ParticleSystem.h"
#include "game/SpaTestSupport.h"

using namespace engine;

namespace {

using SpaEffectsTest = spatest::SpaTest;

// Builds the tool page in a running scene, hangs a sprite below it and drives three static helpers
// on that small tree. The wobble is sampled as time passes, the burst is read back from the page's
// children, and the search then walks the same tree with two more nodes added.
TEST_F(SpaEffectsTest, ShakeShakeBurstAndSearch) {
    director()->runWithScene(GameScene::createScene(1, false));
    frames(1);
    auto* page = dynamic_cast<GameDragMediator*>(GameScene::gameScene->getChildByTag(GameScene::TAG_PAGE));
    ASSERT_NE(page, nullptr);
    auto table = Node::create();
    page->addChild(table);
    auto puff = Sprite::create("anniu1.png");
    table->addChild(puff);
    Sprite* tool = puff.get();
    GameDragMediator::setNodeShake(tool);
    ASSERT_NE(tool->getActionByTag(101), nullptr);
    // One sample per 0.1 s: x swells first, y swells at 0.3 s, and the fifth sample equals the
    // first, so the wobble starts over after 0.4 s.
    const float expectedX[] = {1.05f, 1, 1, 1, 1.05f};
    const float expectedY[] = {1, 1, 1.05f, 1, 1};
    for (int step = 0; step < 5; ++step) {
        wait(0.1f);
        EXPECT_NEAR(tool->getScaleX(), expectedX[step], 0.002) << "step " << step;
        EXPECT_NEAR(tool->getScaleY(), expectedY[step], 0.002) << "step " << step;
    }

    GameDragMediator::yanhuaParticleEffect(page, {200, 300});
    ParticleSystem* stars = nullptr;
    // Keeps the last particle system among the page's direct children; one nested deeper would
    // leave the pointer null.
    for (const auto& c : page->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) stars = p;
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getLocalZOrder(), 100);
    EXPECT_EQ(stars->getPosition(), Vec2(200, 300));
    EXPECT_FLOAT_EQ(stars->getScaleX(), GameOther::getWindowSmallScale());
    EXPECT_EQ(audio->countCalls("playEffect", "buttonclothes.mp3"), 1u);

    // The first of two namesakes in pre-order: the one met going down before the later sibling.
    auto deep = Node::create();
    deep->setName("twin");
    tool->addChild(deep);
    auto later = Node::create();
    later->setName("twin");
    // Added beside the tool, one level above the other twin, so a level-by-level search would
    // return this node and fail the check below.
    table->addChild(later);
    EXPECT_EQ(GameDragMediator::seekNodeByName(table.get(), "twin"), deep.get());
    EXPECT_EQ(GameDragMediator::seekNodeByName(nullptr, "twin"), nullptr);
    EXPECT_EQ(GameDragMediator::seekNodeByName(table.get(), "nobody"), nullptr);
}

}  // namespace
