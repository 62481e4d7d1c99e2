/*
 * Checks the static helpers of GameOther: window scales, hit tests on nodes, searches through a
 * node tree and a timed colour effect. The scale cases go through the Director singleton, whose
 * window size outlives a test. The hit tests share one box under one parent and change opacity,
 * visibility or scale between assertions, so later lines depend on the state left by earlier ones.
 * The colour effect needs a scene and stepped frames, which its fixture supplies.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "game/toolkit/GameOther.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// w and h are the window; the other three are the scales expected for it.
struct ScaleCase {
    float w, h, big, small, width;
};

TEST(GameOtherScales, FollowTheWindowAgainstThePortraitDesign) {
    // The design is 768 x 1024, so the ratios are w / 768 and h / 1024. The larger is the big
    // scale, the smaller the small one, and the width scale is the first alone: 768 x 2048 gives 1
    // and 2, hence 2, 1, 1.
    const ScaleCase cases[] = {
        {768, 1024, 1, 1, 1}, {960, 1024, 1.25f, 1, 1.25f}, {768, 2048, 2, 1, 1},
        {1536, 2048, 2, 2, 2}, {1536, 1024, 2, 1, 2},
    };
    for (const auto& c : cases) {
        Director::getInstance()->setWinSize({c.w, c.h});
        EXPECT_FLOAT_EQ(GameOther::getWindowBigScale(), c.big) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(GameOther::getWindowSmallScale(), c.small);
        EXPECT_FLOAT_EQ(GameOther::getWindwoWidthScale(), c.width);
    }
    // Without this the last case, 1536 x 1024, would carry over into later tests of the same
    // process.
    Director::getInstance()->setWinSize({768, 1024});
}

// The parent stands at the origin with scale 1, so the box's local and world coordinates agree
// until a test changes the parent.
class HitTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = Node::create();
        box = Node::create();
        box->setContentSize({100, 50});
        box->setPosition(200, 300);  // the box spans (200..300, 300..350) in the world
        parent->addChild(box);
    }
    // No scene owns these nodes; the fixture's references keep them alive.
    RefPtr<Node> parent, box;
};

struct PointCase {
    Vec2 p;
    bool hit;
};

// The refusals reuse (250, 325), which the table has just shown to be a hit, so a miss comes from
// the state changed before it. Each state is put back before the next is tried.
TEST_F(HitTest, ClickNodeIsInclusiveAndRefusesHiddenOrClearNodes) {
    const PointCase cases[] = {{{300, 350}, true}, {{200, 300}, true}, {{250, 325}, true},
                               {{300.5f, 325}, false}, {{250, 299.5f}, false}};
    for (const auto& c : cases) EXPECT_EQ(GameOther::getIsClickNode(box.get(), c.p), c.hit) << c.p.x << "," << c.p.y;
    box->setOpacity(0);
    EXPECT_FALSE(GameOther::getIsClickNode(box.get(), {250, 325}));
    box->setOpacity(255);
    // The box's own flag stays true here, so the refusal has to come from a look at its ancestors.
    parent->setVisible(false);
    EXPECT_FALSE(GameOther::getIsClickNode(box.get(), {250, 325}));
    parent->setVisible(true);
    box->setVisible(false);
    EXPECT_FALSE(GameOther::getIsClickNode(box.get(), {250, 325}));
    box->setVisible(true);
    // Scaled to nothing (a button that grows in from scale 0): no point is on it, far or near.
    parent->setScale(0);
    // At scale 0 the whole box collapses onto the parent's origin, so (0, 0) is the one point that
    // could still seem to lie on it.
    EXPECT_FALSE(GameOther::getIsClickNode(box.get(), {0, 0}));
    EXPECT_FALSE(GameOther::getIsClickNode(box.get(), {700, 900}));
    parent->setScale(1);
    EXPECT_FALSE(GameOther::getIsClickNode(nullptr, {250, 325}));
    // A node without a parent has nothing hiding it.
    auto lone = Node::create();
    lone->setContentSize({10, 10});
    EXPECT_TRUE(GameOther::getIsClickNode(lone.get(), {5, 5}));
}

TEST_F(HitTest, RectTestsUseWholeHalfSidesAndTheirOffsets) {
    // a = 1: the box from p to p + (1, 1) still reaches a point one unit left of or below the box.
    EXPECT_TRUE(GameOther::getIsClickRectNode(box.get(), {199, 325}, 1, false));
    EXPECT_TRUE(GameOther::getIsClickRectNode(box.get(), {250, 299}, 1, false));
    // The square runs right from 301.5 and, in the next line, up from 351.5, so it moves away from
    // the edges at 300 and 350.
    EXPECT_FALSE(GameOther::getIsClickRectNode(box.get(), {301.5f, 325}, 1, false));
    EXPECT_FALSE(GameOther::getIsClickRectNode(box.get(), {250, 351.5f}, 1, false));
    // a = 0: only the box and its border.
    EXPECT_TRUE(GameOther::getIsClickRectNode(box.get(), {300, 350}, 0, false));
    EXPECT_FALSE(GameOther::getIsClickRectNode(box.get(), {199.5f, 325}, 0, false));
    // Wider, a = 80: the square from (p.x - 60, p.y + 20) to (p.x + 20, p.y + 100).
    EXPECT_TRUE(GameOther::getIsClickRectNodeWider(box.get(), {250, 200}, 80, false));   // 100 below the box
    // The square starts at y = 335 + 20 = 355, above the top edge at 350. From y = 200 it covers
    // 220 to 300 and just touches the bottom edge.
    EXPECT_FALSE(GameOther::getIsClickRectNodeWider(box.get(), {250, 335}, 80, false));  // inside, 15 below the top
    // Opacity 0 refuses unless the checks are skipped.
    box->setOpacity(0);
    // Both calls use the same point and side, so the last argument alone makes the difference.
    EXPECT_FALSE(GameOther::getIsClickRectNode(box.get(), {250, 325}, 10, false));
    EXPECT_TRUE(GameOther::getIsClickRectNode(box.get(), {250, 325}, 10, true));
}

TEST_F(HitTest, ButtonTestReachesTenUnitsAroundTheBox) {
    // 310 is exactly ten past the right edge at 300 and still counts.
    EXPECT_TRUE(GameOther::getIsClickButtonMediatorNode(box.get(), {310, 325}));
    EXPECT_FALSE(GameOther::getIsClickButtonMediatorNode(box.get(), {311, 325}));
}

// The child covers 200..210 by 300..310 in the world. The box lies under the point too, yet the
// first call is false, so the parent itself does not count as a hit.
TEST_F(HitTest, ChildClickSkipsNoclickChildren) {
    auto a = Node::create();
    a->setName("noclick");
    a->setContentSize({10, 10});
    box->addChild(a);
    EXPECT_FALSE(GameOther::getIsChildClickNode(box.get(), {205, 305}));
    a->setName("tool");
    EXPECT_TRUE(GameOther::getIsChildClickNode(box.get(), {205, 305}));
}

TEST(GameOtherSearch, PreOrderFindsTheFirstAndScalesMultiply) {
    auto root = Node::create();
    auto a = Node::create();
    auto a1 = Node::create();
    auto b = Node::create();
    // a1 and b share name and tag. b is nearer the root, but a was added first, so going depth
    // first meets a1 before b; a search level by level would return b.
    a1->setName("x");
    b->setName("x");
    b->setTag(7);
    a1->setTag(7);
    a->addChild(a1);
    root->addChild(a);
    root->addChild(b);
    EXPECT_EQ(GameOther::seekNodeByName(root.get(), "x"), a1.get());
    EXPECT_EQ(GameOther::seekNodeByTag(root.get(), 7), a1.get());
    EXPECT_EQ(GameOther::seekNodeByName(nullptr, "x"), nullptr);
    EXPECT_EQ(GameOther::seekNodeByName(root.get(), "y"), nullptr);
    root->setScale(2, 3);
    a->setScale(-1, 0.5f);
    a1->setScale(4);
    // The node's own scale is part of the product: x is 2 * -1 * 4 = -8 and y is 3 * 0.5 * 4 = 6.
    // The sign is kept, so mirroring shows.
    Vec2 s = GameOther::getNodeToParentScale(a1.get());
    EXPECT_FLOAT_EQ(s.x, -8);
    EXPECT_FLOAT_EQ(s.y, 6);
    EXPECT_EQ(GameOther::getPlatformPlist("penyao"), "penyao_android.plist");
}

using GameOtherEffects = testsupport::EngineTest;

TEST_F(GameOtherEffects, GreyFlashTintsBackToWhiteInOneSecond) {
    auto n = Node::create();
    auto c = Node::create();
    n->addChild(c);
    scene->addChild(n);
    // Grey is set at once on the node and its child, before a frame has run; the way back to white
    // takes the 60 frames below.
    GameOther::changeGRAYNodeToWhite(n.get());
    EXPECT_EQ(n->getColor(), Color3B(166, 166, 166));
    EXPECT_EQ(c->getColor(), Color3B(166, 166, 166));
    frames(60);
    EXPECT_EQ(n->getColor(), Color3B::white());
    EXPECT_EQ(c->getColor(), Color3B::white());
}

}  // namespace
