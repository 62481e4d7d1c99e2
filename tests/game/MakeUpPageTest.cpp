// The makeup page's frame through the real game scene: building and teardown, the skeletons in
// the girl layout, the girl's entrance, the rack, the brightening of a changed part, the back key.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Skeleton.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/toolkit/GameOther.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Runs the makeup page inside the real game scene and checks it frame by frame through its public
// members. startMakeUp puts up the scene, and the tests then reach the page and the girl layout
// through static instance pointers, read afresh at each use because leaving the scene clears the
// page's. The skeleton and colour helpers answer a missing node or slot with null or -1, so an
// assertion reports it. Waits are tuned to the animations, so changing a duration in the page
// means changing the matching wait here.
class MakeUpPageTest : public testsupport::GameTest {
protected:
    // ASSERT_NE needs a function returning void, and on failure it leaves this helper alone: the
    // calling test still goes on.
    void startMakeUp() {
        director()->runWithScene(GameScene::createScene(1, false));
        frames(2);
        ASSERT_NE(page(), nullptr);
    }
    static MakeUpMediator* page() { return MakeUpMediator::makeupMediatorInstance; }
    static Node* girl() { return GameMain::gameMainInstance ? GameMain::gameMainInstance->readerUINode : nullptr; }
    // Looks at direct children of the holder and returns the first SpineNode; a missing holder or
    // one without a skeleton gives null.
    static SpineNode* skeletonIn(const char* holder) {
        Node* h = GameOther::seekNodeByName(girl(), holder);
        if (!h) return nullptr;
        for (const auto& c : h->getChildren())
            if (auto* s = dynamic_cast<SpineNode*>(c.get())) return s;
        return nullptr;
    }
    static float red(SpineNode* s, const char* slot) {
        Slot* sl = s ? s->findSlot(slot) : nullptr;
        // Colours run from 0 to 1, so -1 matches none of the expected values in an equality check.
        return sl ? sl->getColor().r : -1;
    }
};

TEST_F(MakeUpPageTest, BuildsItsPanelRackAndSkeletonsIntoTheGirlLayout) {
    startMakeUp();
    Node* bottom = page()->getChildByTag(MakeUpMediator::kBottomTag);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(MakeUpMediator::_node, nullptr);
    EXPECT_EQ(MakeUpMediator::_node->getParent(), bottom);
    // One child for each page of tools.
    EXPECT_EQ(MakeUpMediator::_node->getChildrenCount(), 10u);
    ASSERT_NE(page()->_listArea, nullptr);
    EXPECT_EQ(page()->_listArea->getName(), "quyu_zhuomian2");
    EXPECT_FALSE(page()->_isJiaziIn);

    struct Case {
        const char* holder;
        const char* file;
        int zOrder;
        // The page's own pointer to this skeleton, which must be the very node found in the
        // holder; null skips that check.
        SpineNode* kept;
    };
    // Filled after startMakeUp, since it reads the skeleton pointers the page sets while building.
    const Case cases[] = {
        {"penjing", "huazhuangbeijing_pengjing", 0, nullptr},
        {"_hair", "huazhuang_xiaceng", 0, page()->_lowerSkeleton},
        {"hair", "huazhuang_shangceng", 10, page()->_upperSkeleton},
    };
    for (const Case& c : cases) {
        SpineNode* s = skeletonIn(c.holder);
        ASSERT_NE(s, nullptr) << c.holder;
        EXPECT_EQ(s->getLocalZOrder(), c.zOrder) << c.holder;
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f)) << c.holder;
        if (c.kept) {
            EXPECT_EQ(s, c.kept) << c.holder;
        }
        ASSERT_NE(s->getState(), nullptr);
    }
    EXPECT_EQ(page()->_hairParts, std::vector<std::string>{"hair_makeup"});
    EXPECT_EQ(page()->_necklaceParts, std::vector<std::string>{"necklace_makeup"});
    EXPECT_EQ(page()->_eyeLockIndexes, (std::vector<int>{3, 7, 11}));
}

TEST_F(MakeUpPageTest, TheGirlSlidesInAndTheInterstitialFollowsASecondAfterTheStart) {
    // Runs the scene directly instead of through startMakeUp, whose two frames would pass the
    // starting state this test reads.
    director()->runWithScene(GameScene::createScene(1, false));
    frames(1);
    ASSERT_NE(girl(), nullptr);
    const float home = 384;  // the girl layout's place at 768 x 1024
    EXPECT_TRUE(girl()->isVisible());
    // She starts one window width to the right of her place: 384 + 768 = 1152.
    EXPECT_FLOAT_EQ(girl()->getPositionX(), home + 768);
    ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
    EXPECT_LT(MenuLayer::XMenuSprite->getScaleX(), 0.2f);
    EXPECT_EQ(host.count("showAdmobJNI"), 1u);
    // At 0.45 s she has not moved yet and no interstitial has been asked for; by 1.0 s both have
    // happened, so the whole slide fits between the two checks.
    wait(0.45f);
    EXPECT_FLOAT_EQ(girl()->getPositionX(), home + 768);
    EXPECT_EQ(host.count("showChartBoostJNI"), 0u);
    wait(0.55f);
    EXPECT_NEAR(girl()->getPositionX(), home, 0.5f);
    EXPECT_EQ(host.count("showChartBoostJNI"), 1u);
    EXPECT_GT(MenuLayer::XMenuSprite->getScaleX(), 0.9f);
}

TEST_F(MakeUpPageTest, RackSlidesInAndOutAndItsListGoesOnArrival) {
    startMakeUp();
    Node* rack = page()->_listArea->getParent();
    // The parked position, read before the first slide; moving in takes the rack left by half its
    // width, and moving out must bring it back exactly here.
    const float out = rack->getPositionX();
    const float width = rack->getContentSize().width;
    page()->jiaziMoveIn();
    EXPECT_TRUE(page()->_isJiaziIn);
    EXPECT_TRUE(rack->isVisible());
    page()->jiaziMoveIn();  // while sliding: no second slide
    wait(0.25f);
    EXPECT_FLOAT_EQ(rack->getPositionX(), out - width * 0.5f);

    auto list = Node::create();
    // An empty node under kListTag plays the part of an open list, as the page finds its list by
    // that tag.
    page()->_listArea->addChild(list, 0, MakeUpMediator::kListTag);
    // True means a slide out was started. The flag drops at once, while the list stays attached
    // until the rack arrives, so it does not vanish in full view.
    EXPECT_TRUE(page()->jiaziMoveOut(nullptr));
    EXPECT_FALSE(page()->_isJiaziIn);
    frames(6);
    EXPECT_NE(page()->_listArea->getChildByTag(MakeUpMediator::kListTag), nullptr);
    wait(0.2f);
    EXPECT_EQ(page()->_listArea->getChildByTag(MakeUpMediator::kListTag), nullptr);
    EXPECT_FALSE(rack->isVisible());
    EXPECT_FLOAT_EQ(rack->getPositionX(), out);
    // With the rack already out there is nothing to slide, and the call says so.
    EXPECT_FALSE(page()->jiaziMoveOut(nullptr));
}

// The open rack stands clear of her right ear and of every earring on it, so a chosen earring
// shows while its list is open.
TEST_F(MakeUpPageTest, TheOpenRackStandsClearOfHerRightEarAndEveryEarring) {
    startMakeUp();
    // Lets the girl finish her entrance first; measured during the slide, her ears would be too
    // far right.
    wait(3.1f);
    page()->jiaziMoveIn();
    wait(0.25f);
    Node* rack = page()->_listArea->getParent()->getChildByName("rack");
    ASSERT_NE(rack, nullptr);
    const float rackLeft = rack->getNodeToWorldTransform().applyRect(Rect(Vec2(), rack->getContentSize())).getMinX();
    // The rightmost pixel a skeleton draws in one slot alone, in world x.
    auto slotRight = [](SpineNode* skeleton, const char* keep) {
        // Every other slot that shows something is remembered with its attachment's name, so the
        // skeleton can be put back after the shot.
        std::vector<std::pair<std::string, std::string>> hidden;
        for (const Slot& slot : skeleton->getSkeleton()->getSlots())
            if (slot.getData().name != keep && slot.getAttachment())
                hidden.emplace_back(slot.getData().name, slot.getAttachment()->name);
        for (const auto& [slot, attachment] : hidden) skeleton->setAttachment(slot, "");
        const Size win = director()->getWinSize();
        auto shot = RenderTarget::create(static_cast<int>(win.width), static_cast<int>(win.height));
        shot->beginWithClear({0, 0, 0, 0});
        // Drawn with its parent's world transform into a target of the window's size, so a pixel
        // column of the shot is a world x.
        skeleton->visit(Renderer::current(), skeleton->getParent()->getNodeToWorldTransform());
        shot->end();
        RefPtr<Image> drawn = shot->newImage();
        // Restored before the scan, because the scan returns from inside its loops.
        for (const auto& [slot, attachment] : hidden) skeleton->setAttachment(slot, attachment);
        // Goes from the right edge leftwards, so the first drawn pixel found is the rightmost; x +
        // 1 is its right edge, column 500 giving 501.
        for (int x = drawn->getWidth() - 1; x >= 0; --x)
            for (int y = 0; y < drawn->getHeight(); ++y)
                if (drawn->pixel(x, y)[3] > 0) return static_cast<float>(x + 1);
        return 0.0f;
    };
    SpineNode* lower = skeletonIn("_hair");
    SpineNode* upper = skeletonIn("hair");
    ASSERT_TRUE(lower && upper);
    EXPECT_LT(slotRight(lower, "ears"), rackLeft);
    // Skins pifu2 to pifu13 carry earrings 1 to 12. The slots go back to the setup pose after each
    // change so that they take the new skin's attachments.
    for (int k = 2; k <= 13; ++k) {
        upper->setSkin("pifu" + std::to_string(k));
        upper->getSkeleton()->setSlotsToSetupPose();
        EXPECT_LT(slotRight(upper, "earring_makeup"), rackLeft) << "earring " << k - 1;
    }
}

TEST_F(MakeUpPageTest, AChangedPartBrightensFrom166In23FramesAndAnotherChoiceStopsIt) {
    startMakeUp();
    SpineNode* upper = page()->_upperSkeleton;
    SpineNode* lower = page()->_lowerSkeleton;
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    // Hair is drawn by both skeletons, one part behind and one in front, so both slots must start
    // and finish together.
    page()->brighten(MakeUpMediator::LIST_HAIR);
    EXPECT_FLOAT_EQ(red(lower, "_hair_makeup"), 166.0f / 255);
    EXPECT_FLOAT_EQ(red(upper, "hair_makeup"), 166.0f / 255);
    // The red value rises by 4 a frame: after 22 frames it is 166 + 88 = 254, and the 23rd frame
    // stops at 255.
    frames(22);
    EXPECT_LT(red(upper, "hair_makeup"), 1.0f);
    frames(1);
    EXPECT_FLOAT_EQ(red(upper, "hair_makeup"), 1.0f);
    EXPECT_FLOAT_EQ(red(lower, "_hair_makeup"), 1.0f);
    // The entry outlives the frame that reaches full brightness and is dropped on the next one.
    EXPECT_EQ(page()->_fadeQueue.size(), 1u);
    frames(1);
    EXPECT_TRUE(page()->_fadeQueue.empty());

    // An earring brightening cut short by a hair choice keeps what it reached.
    page()->brighten(MakeUpMediator::LIST_EARRING);
    frames(5);
    const float reached = red(upper, "earring_makeup");
    EXPECT_NEAR(reached, (166.0f + 20) / 255, 1e-4);
    // The earring stands at 186 of 255 here and must still be there 30 frames later, although the
    // hair needs just 23 to finish.
    page()->brighten(MakeUpMediator::LIST_HAIR);
    frames(30);
    EXPECT_FLOAT_EQ(red(upper, "earring_makeup"), reached);
    EXPECT_FLOAT_EQ(red(upper, "hair_makeup"), 1.0f);
}

TEST_F(MakeUpPageTest, BackKeyAsksForTheExitMessageAndThePageLetsGoWhenItLeaves) {
    startMakeUp();
    director()->getEventDispatcher().dispatchKeyReleased(KeyCode::BACK);
    // The key asks the host for a message and leaves the page up; the arrow tapped below is what
    // changes the page.
    EXPECT_EQ(host.count("showMessage"), 1u);
    ASSERT_NE(MenuLayer::backMenuSprite, nullptr);
    wait(3.05f);  // the arrows act once the strip has slid in
    const Vec2 next = MenuLayer::backMenuSprite->convertToWorldSpace(
        {MenuLayer::backMenuSprite->getContentSize().width / 2, MenuLayer::backMenuSprite->getContentSize().height / 2});
    tap(next);
    wait(0.25f);
    EXPECT_EQ(GameScene::_houseIndex, 2);
    // Both statics must be cleared with the page, or later code would reach freed nodes through
    // them.
    EXPECT_EQ(MakeUpMediator::makeupMediatorInstance, nullptr);
    EXPECT_EQ(MakeUpMediator::_node, nullptr);
}

}  // namespace
