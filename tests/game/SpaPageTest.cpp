// The spa page's frame and touch routing through the real game scene: the opening slide and the
// page dots, pull pick-up against swipe, page snapping, the tap jump, the drop flight and the
// back key (the hold is ToolHoldTest's, for every page with a strip).
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/EventListener.h"
#include "game/core/GameSoundManager.h"
#include "game/SpaTestSupport.h"

using namespace engine;
using spatest::SpaTest;

namespace {

// Strip positions in these tests are multiples of the 768-wide page: 0 shows the first tool page,
// -768 the second and -3072 the fifth.
class SpaPageTest : public SpaTest {
protected:
    float stripX() { return strip()->getPositionX(); }
    static bool looping(const std::string& file) {
        for (const auto& e : GameSoundManager::getInstance()->loopEffects())
            if (e.name == file) return true;
        return false;
    }
    // Finds the row of dots by shape, as the page's child with exactly five children that is not
    // the strip's own parent. When no such node exists the result is empty, so a comparison with
    // five expected values fails instead of crashing.
    std::vector<bool> whiteDots() {
        std::vector<bool> white;
        Node* dots = nullptr;
        for (const auto& c : page()->getChildren())
            if (c->getChildrenCount() == 5 && c.get() != strip()->getParent()) dots = c.get();
        if (dots)
            for (const auto& d : dots->getChildren()) white.push_back(d->getColor().r == 255);
        return white;
    }
};

TEST_F(SpaPageTest, StripSlidesInFromTheFifthPageAndRefusesTouchesUntilItArrives) {
    director()->runWithScene(GameScene::createScene(0, false));
    frames(1);
    ASSERT_NE(strip(), nullptr) << "mask_ui.csb has no strip \"page\"";
    // One frame into the slide the strip has barely left the fifth page's place at -3072.
    EXPECT_LT(stripX(), -2900);
    Node* brush = tool("brush1");
    ASSERT_NE(brush, nullptr);
    // Half a second in, the strip is still moving and the touch must leave no click target; after
    // 0.55 s more it rests at 0 and the same touch is taken.
    wait(0.5f);
    down(centre(brush));
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    up(centre(brush));
    wait(0.55f);
    EXPECT_FLOAT_EQ(stripX(), 0);
    EXPECT_EQ(whiteDots(), (std::vector<bool>{true, false, false, false, false}));
    down(centre(brush));
    EXPECT_EQ(page()->getClickTargetNode(), brush);
    up(centre(brush));
    EXPECT_EQ(host.count("showAdmobJNI"), 1u);
}

TEST_F(SpaPageTest, PullingUpPicksTheToolUpWhileASidewaysMoveSwipesTheStrip) {
    startSpa();
    Node* brush = tool("brush1");
    ASSERT_NE(brush, nullptr);
    const Vec2 at = centre(brush);
    down(at);
    // 60 up against 30 sideways counts as a pull, so the tool follows the finger and the strip
    // stays put.
    move(at + Vec2(30, 60));
    EXPECT_EQ(page()->getDragTargetNode(), brush);
    EXPECT_FLOAT_EQ(stripX(), 0);
    up(at + Vec2(30, 60));
    wait(1.0f);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);

    down(at);
    // As far sideways as up is already a swipe: the strip follows by the sideways 60 alone.
    move(at + Vec2(60, 60));
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    EXPECT_FLOAT_EQ(stripX(), 60);
    // Resting the finger after a swipe has begun must not turn it into a hold that lifts the tool.
    frames(20);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    // 60 is too short to turn a page, and nothing lies before the first one, so the strip returns
    // to 0.
    up(at + Vec2(60, 60));
    wait(0.3f);
    EXPECT_FLOAT_EQ(stripX(), 0);
}

TEST_F(SpaPageTest, AMouseDragStraightSidewaysFromAToolSwipesAndNeverPicksItUp) {
    startSpa();
    Node* brush = tool("brush1");
    ASSERT_NE(brush, nullptr);
    const Vec2 at = centre(brush);
    down(at);
    // Twenty moves of 6 make 120, enough to turn the page. The frame after each move lets time
    // pass, so a hold would have its chance to fire if the swipe did not rule it out.
    for (int i = 1; i <= 20; ++i) {
        move(at + Vec2(-6.0f * i, 0));
        frames(1);
    }
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    EXPECT_EQ(page()->getDragIcon(), nullptr);
    EXPECT_TRUE(brush->isVisible());
    EXPECT_FLOAT_EQ(stripX(), -120);
    up(at + Vec2(-120, 0));
    wait(0.3f);
    EXPECT_FLOAT_EQ(stripX(), -768) << "the swipe turns the page";
}

TEST_F(SpaPageTest, StripSnapsByTheDirectionOfThePull) {
    startSpa();
    struct Case {
        int fromPage;  // 0 first, -1 second, -4 fifth
        float pull;
        float expectX;
    };
    const Case cases[] = {
        {0, -120, -768}, {0, -100, 0},          // leftward from the first page
        {-1, 120, 0},    {-1, 110, -768},       // rightward from the second: x = -648 and -658
        {0, 40, 0},      {-4, -50, -3072},      // past either end
    };
    for (const Case& c : cases) {
        // Each case starts where the last one left the strip, so full swipes of 120 bring it to
        // the wanted page first. The margin of 1 absorbs float error, and the wait lets each snap
        // finish before the position is read again.
        while (stripX() > c.fromPage * 768 + 1) {
            swipe(-120);
            wait(0.3f);
        }
        while (stripX() < c.fromPage * 768 - 1) {
            swipe(120);
            wait(0.3f);
        }
        ASSERT_FLOAT_EQ(stripX(), c.fromPage * 768);
        swipe(c.pull);
        wait(0.3f);
        EXPECT_FLOAT_EQ(stripX(), c.expectX) << "from page " << c.fromPage << " pulled " << c.pull;
        std::vector<bool> dots(5, false);
        // The dot's index is the page number counted from 0: -3072 gives 3072 / 768 = 4, the fifth
        // dot.
        dots[static_cast<size_t>(-c.expectX / 768)] = true;
        EXPECT_EQ(whiteDots(), dots);
    }
}

TEST_F(SpaPageTest, ATapMakesTheToolJumpAndTouchesAreRefusedUntilItLands) {
    startSpa();
    Node* brush = tool("brush1");
    Node* other = tool("brush2");
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(other, nullptr);
    const Vec2 home = brush->getPosition();
    tap(centre(brush) + Vec2(5, -5));
    EXPECT_EQ(audio->countCalls("playEffect", "jump.mp3"), 1u);
    EXPECT_NE(brush->getActionByTag(ButtonMediator::kJumpTag), nullptr);
    EXPECT_FALSE(shadow("brush1")->isVisible());
    wait(0.3f);
    EXPECT_GT(brush->getPositionY(), home.y);
    // A refused touch leaves the click target as it was, so in mid-jump it is still the jumping
    // brush and not the second tool.
    down(centre(other));
    EXPECT_EQ(page()->getClickTargetNode(), brush);
    up(centre(other));
    // With the 0.3 s above this makes 0.62 s, by when the brush has landed exactly at home and the
    // click target is cleared.
    wait(0.32f);
    EXPECT_EQ(brush->getPosition(), home);
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    EXPECT_TRUE(shadow("brush1")->isVisible());
    down(centre(other));
    EXPECT_EQ(page()->getClickTargetNode(), other);
    up(centre(other));
}

TEST_F(SpaPageTest, ADroppedToolFliesBackInTheFlightTimeAndItsShadowReturns) {
    startSpa();
    Node* brush = tool("brush1");
    ASSERT_NE(brush, nullptr);
    const Vec2 at = centre(brush);
    holdUp("brush1");
    EXPECT_TRUE(looping("mianmo.mp3"));
    move(at + Vec2(40, 200));
    frames(1);
    up(at + Vec2(40, 200));
    // Eyes and sound change at the moment of release, while the shadow waits for the tool to land.
    EXPECT_FALSE(eyesClosed());
    EXPECT_FALSE(looping("mianmo.mp3"));
    EXPECT_FALSE(shadow("brush1")->isVisible());
    // After 16 frames the drag icon is still flying and stands in for the hidden tool; 3 frames
    // later it is gone and the tool shows again.
    frames(16);
    ASSERT_NE(page()->getDragIcon(), nullptr);
    EXPECT_FALSE(brush->isVisible());
    down(at);
    EXPECT_EQ(page()->getClickTargetNode(), nullptr) << "a touch during the flight is refused";
    up(at);
    frames(3);
    EXPECT_EQ(page()->getDragIcon(), nullptr);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    EXPECT_TRUE(brush->isVisible());
    EXPECT_TRUE(shadow("brush1")->isVisible());
}

TEST_F(SpaPageTest, TheBackKeyAsksWhetherToQuit) {
    startSpa();
    input().dispatchKeyReleased(KeyCode::BACK);
    EXPECT_EQ(host.count("showMessage"), 1u);
}

TEST_F(SpaPageTest, AJewelIsPickedUpAtTheFirstMoveAtHalfTheGirlsScale) {
    startSpa();
    Node* jewel = tool("yan_shuizuan1");
    ASSERT_NE(jewel, nullptr);
    // The jewel is on the fifth page, and its centre is taken only after the swipes because it
    // moves with the strip.
    while (strip()->getPositionX() > -3071) {
        swipe(-120);
        wait(0.3f);
    }
    const Vec2 at = centre(jewel);
    down(at);
    // An almost level move like this would swipe the strip from a brush, but it lifts a jewel at
    // once.
    move(at + Vec2(30, 2));
    ASSERT_EQ(page()->getDragTargetNode(), jewel);
    EXPECT_FLOAT_EQ(page()->getDragIcon()->getScaleX(), 0.5f * girl()->getScaleX());
    up(at + Vec2(30, 2));
    wait(0.35f);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    EXPECT_TRUE(jewel->isVisible());
}

TEST_F(SpaPageTest, ATouchThatLandsOnAShadowIsRefused) {
    startSpa();
    Node* brush = tool("brush1");
    Node* brushShadow = shadow("brush1");
    ASSERT_TRUE(brush && brushShadow);
    const Rect toolBox = brush->getWorldBoundingBox(), shadowBox = brushShadow->getWorldBoundingBox();
    ASSERT_LT(shadowBox.getMinY(), toolBox.getMinY()) << "the shadow lies lower than its tool";
    // World y points up, so halfway between the two lower edges is inside the shadow but below the
    // tool: with edges at 100 and 120 the touch lands at 110.
    const Vec2 onShadowOnly(shadowBox.getMidX(), (shadowBox.getMinY() + toolBox.getMinY()) / 2);
    down(onShadowOnly);
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    up(onShadowOnly);
}

TEST_F(SpaPageTest, AReleaseAfterAPageChangeRunsTheDropEffectsButNotTheEndOfGesture) {
    startSpa();
    holdUp("puff3");
    const Vec2 at = centre(tool("puff3"));
    move(at + Vec2(5, 320));
    move(at + Vec2(15, 330));
    ASSERT_FALSE(isBlank(*keptMask()));
    // The strip stands past the threshold of a rightward release: the release changes page.
    strip()->stopAllActions();
    // A rightward pull released at -658 settles on -768, and -700 is further still, so this
    // release ends on the second page.
    strip()->setPositionX(-700);
    up(at + Vec2(15, 330));
    EXPECT_FALSE(eyesClosed()) << "the drop effects open the eyes";
    wait(0.25f);
    EXPECT_EQ(particleCount(mask()), 0) << "no sparkle: the end of the gesture did not run";
    wait(1.0f);
    EXPECT_FLOAT_EQ(strip()->getPositionX(), -768);
}

}  // namespace
