// The guiding arrow: where it stands, that only one is shown, its five pulses, and its removal,
// also when the page under it goes first.
#include <gtest/gtest.h>

#include "game/toolkit/GameOther.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Each test starts with an empty page in a running scene and no arrow shown.
class GuidingArrowTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, as the director and the scene are
        // used in between.
        GameTest::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
        page = Node::create();
        scene->addChild(page);
        frames(1);
    }
    void TearDown() override {
        // arrowSprite is static. Were it still set, the first call of the next test would do
        // nothing.
        GameOther::arrowRemoveFunc();
        page = nullptr;
        scene = nullptr;
        GameTest::TearDown();
    }
    RefPtr<Scene> scene;
    RefPtr<Node> page;
};

TEST_F(GuidingArrowTest, StandsBesideThePointTurnedByItsDirection) {
    struct Case {
        int direction;
        Vec2 position;
        float rotation;
    };
    // "arrow.png" is 100 x 68; the height is cut to a whole number.
    const Case cases[] = {{0, {285.5f, 266}, 225}, {1, {285.5f, 368}, 135}, {7, {285.5f, 368}, 135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // x keeps its fraction and y is cut to 300. The arrow stands 85 to the right, at 285.5.
        // Direction 0 puts it 34, half its height, lower at 266; direction 1 puts it 68 higher at
        // 368, and 7 gives the same as 1.
        GameOther::arrowFunc(page.get(), {200.5f, 300.7f}, c.direction);
        Sprite* arrow = GameOther::arrowSprite;
        ASSERT_TRUE(arrow);
        // The expected positions rest on this size, so another picture fails here first.
        ASSERT_EQ(arrow->getContentSize(), Size(100, 68));
        EXPECT_EQ(arrow->getParent(), page.get());
        // getIsChildClickNode passes over children of this name, so the arrow is not taken for a
        // clickable child of the page.
        EXPECT_EQ(arrow->getName(), "noclick");
        EXPECT_EQ(arrow->getLocalZOrder(), 10);
        EXPECT_FLOAT_EQ(arrow->getPositionX(), c.position.x);
        EXPECT_FLOAT_EQ(arrow->getPositionY(), c.position.y);
        EXPECT_FLOAT_EQ(arrow->getRotation(), c.rotation);
        // Needed inside the loop, since the next row's call would be ignored while this arrow is
        // up.
        GameOther::arrowRemoveFunc();
        EXPECT_EQ(GameOther::arrowSprite, nullptr);
        EXPECT_EQ(page->getChildrenCount(), 0u);
    }
}

TEST_F(GuidingArrowTest, ASecondCallWhileOneIsShownDoesNothing) {
    GameOther::arrowRemoveFunc();  // none shown: nothing to do
    GameOther::arrowFunc(page.get(), {100, 100}, 0);
    Sprite* first = GameOther::arrowSprite;
    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    GameOther::arrowFunc(other.get(), {400, 500}, 1);
    EXPECT_EQ(GameOther::arrowSprite, first);
    EXPECT_EQ(page->getChildrenCount(), 1u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // 100 + 85 from the first call; the second would have given 485.
    EXPECT_FLOAT_EQ(first->getPositionX(), 185);
}

TEST_F(GuidingArrowTest, PulsesFiveTimesThenGoes) {
    GameOther::arrowFunc(page.get(), {100, 100}, 0);
    Sprite* arrow = GameOther::arrowSprite;
    ASSERT_TRUE(arrow);
    float biggest = 0, smallest = 10;
    int peaks = 0;
    float last = arrow->getScale();
    bool growing = true;
    // 2.95 s: still pulsing.
    for (int frame = 0; frame < 177; ++frame) {
        frames(1);
        // arrow is a raw pointer, so the test has to stop here before reading the scale of a
        // removed sprite.
        ASSERT_EQ(GameOther::arrowSprite, arrow) << "frame " << frame;
        const float s = arrow->getScale();
        biggest = std::max(biggest, s);
        smallest = std::min(smallest, s);
        // A peak is the first frame that shrinks after growth, so each pulse counts once.
        if (growing && s < last) ++peaks;
        growing = s >= last;
        last = s;
    }
    EXPECT_NEAR(biggest, 1.1f, 1e-4);
    EXPECT_NEAR(smallest, 0.9f, 0.02);
    EXPECT_EQ(peaks, 5);
    // By 3.0 s the fifth shrink is over and the arrow is gone.
    frames(4);
    // 177 + 4 = 181 frames, one past 3.0 s.
    EXPECT_EQ(GameOther::arrowSprite, nullptr);
    EXPECT_EQ(page->getChildrenCount(), 0u);
    GameOther::arrowFunc(page.get(), {100, 100}, 0);
    EXPECT_TRUE(GameOther::arrowSprite);
}

TEST_F(GuidingArrowTest, APageTornDownUnderTheArrowLeavesNoArrowBehind) {
    const int baseline = Node::liveCount();
    GameOther::arrowFunc(page.get(), {100, 100}, 0);
    page->removeFromParent();
    // The test's own reference has to go too, or the page would live on with its arrow.
    page = nullptr;
    EXPECT_EQ(GameOther::arrowSprite, nullptr);
    // The baseline was taken with the page alive and no arrow, so with both gone the count is one
    // lower.
    EXPECT_EQ(Node::liveCount(), baseline - 1);
    GameOther::arrowRemoveFunc();
    // Longer than the 3 s of pulses, so a pulse that outlived its arrow would have time to show.
    frames(200);
    // The next page can show its own.
    RefPtr<Node> next = Node::create();
    scene->addChild(next);
    GameOther::arrowFunc(next.get(), {100, 100}, 1);
    ASSERT_TRUE(GameOther::arrowSprite);
    EXPECT_EQ(GameOther::arrowSprite->getParent(), next.get());
}

}  // namespace
