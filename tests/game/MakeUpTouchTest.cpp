// The makeup page's touches through the real game scene: the strip's opening scroll and snaps,
// pull pick-ups against swipes, shadows, the tap table of tools, colour boxes and list boxes with
// the rack, and the tap on a locked tool (the hold is ToolHoldTest's, for every page with a strip).
#include <gtest/gtest.h>

#include <vector>

#include "game/MakeUpTestSupport.h"
#include "game/app/MenuLayer.h"
#include "game/core/GameData.h"
#include "game/toolkit/ADManager.h"

using namespace engine;
using makeuptest::MakeUpStripTest;

namespace {

// Plays finger downs, moves and ups on the built makeup page and checks what the page takes them
// for: a page swipe, a hold, a pull, a tap or nothing. Page n of the strip has index 1 - n and
// rests at x = index * 768, so page 10 is index -9 at -6912. The tests read the outcome from the
// page's click target, drag target and page index, and from the strip's position. A tool that is
// still jumping or flying home keeps the page busy, so the waits after a release must outlast that
// motion before the next touch.
class MakeUpTouchTest : public MakeUpStripTest {
protected:
    float stripX() { return strip()->getPositionX(); }
    // A jump is recognised by the tag of its running action. A null node counts as not jumping, so
    // a test expecting false should first make sure that the node exists.
    static bool jumping(Node* n) { return n && n->getActionByTag(MakeUpMediator::kJumpTag); }
    // The page dots are found by shape, as the child of the page that has ten children and is not
    // the strip's own parent. A dot counts as white when its red is 255. A second child with ten
    // children would lengthen the result and break the comparison with ten expected dots.
    std::vector<bool> whiteDots() {
        std::vector<bool> white;
        for (const auto& c : page()->getChildren())
            if (c->getChildrenCount() == 10 && c.get() != strip()->getParent())
                for (const auto& d : c->getChildren()) white.push_back(d->getColor().r == 255);
        return white;
    }
    // Looked up by tag on each call, so it gives the list now on the rack, or null once that list
    // has been removed.
    Node* list() { return page()->_listArea->getChildByTag(MakeUpMediator::kListTag); }
};

TEST_F(MakeUpTouchTest, StripScrollsInFromTheLastPageForThreeSecondsRefusingToolsButNotTheMenu) {
    buildMakeUp();
    EXPECT_LT(stripX(), -6000);
    Node* pencil = tool("eyebrow_pencil1");
    ASSERT_NE(pencil, nullptr);
    // Stops just short of the three seconds of the opening scroll; the 0.2 s wait further down
    // carries the test past its end.
    wait(2.9f);
    EXPECT_FALSE(page()->_isTouchReady);
    down(centre(pencil));
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    up(centre(pencil));
    // The menu answers meanwhile: its fold-out opens.
    ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
    tapAt(centre(MenuLayer::XMenuSprite));
    EXPECT_NE(MenuLayer::homeMenuSprite, nullptr);
    wait(0.2f);
    EXPECT_FLOAT_EQ(stripX(), 0);
    EXPECT_TRUE(page()->_isTouchReady);
    std::vector<bool> dots(10, false);
    dots[0] = true;
    EXPECT_EQ(whiteDots(), dots);
    down(centre(pencil));
    EXPECT_EQ(page()->getClickTargetNode(), pencil);
    up(centre(pencil));
}

TEST_F(MakeUpTouchTest, SnapThresholdsAndBothEnds) {
    startMakeUp();
    struct Case {
        int from;
        float x;
        bool movedRight;
        int page;
        float restsAt;
    };
    // The direction of the pull chooses the threshold. Leftwards from 0, 110 pixels turn the page
    // and 109 do not. Rightwards from -768, stopping at -653 (115 pixels) turns it and -654 (114
    // pixels) does not. The pulls beyond the first and last page fall back to 0 and -6912.
    const Case cases[] = {
        {0, -110, false, -1, -768},   {0, -109, false, 0, 0},        {-1, -653, true, 0, 0},
        {-1, -654, true, -1, -768},   {0, 40, true, 0, 0},           {-9, -6950, false, -9, -6912},
        {-9, -6912 + 110, true, -9, -6912}, {-3, -3 * 768 - 200, false, -4, -4 * 768},
    };
    for (const Case& c : cases) {
        // Rest on page `from` first, then stand where the finger left the strip.
        strip()->setPositionX(c.from * 768.0f);
        // Called with the strip exactly on a resting place, this makes the page adopt that index
        // whatever the previous case left behind. The assertion after the wait confirms the start
        // before the real pull is tried.
        page()->decodePage(false);
        wait(0.25f);
        ASSERT_EQ(page()->_pageIndex, c.from);
        strip()->setPositionX(c.x);
        page()->decodePage(c.movedRight);
        wait(0.25f);
        EXPECT_EQ(page()->_pageIndex, c.page) << c.x;
        EXPECT_FLOAT_EQ(stripX(), c.restsAt) << c.x;
        // The flag must tell a real turn from a fall back to the same page, so it is compared with
        // whether the index differs from the start.
        EXPECT_EQ(page()->_isPageChanged, c.page != c.from) << c.x;
    }
}

TEST_F(MakeUpTouchTest, TheStripFollowsTheFingerOnlyPast150PixelsAndSnapsOnRelease) {
    startMakeUp();
    const Vec2 from = tablePoint();
    down(from);
    EXPECT_EQ(page()->getClickTargetNode()->getName(), "zhuomian1");
    move(from + Vec2(-100, 2));
    move(from + Vec2(-150, 2));
    EXPECT_FLOAT_EQ(stripX(), 0);
    // The first 150 pixels are swallowed and then subtracted, so the strip does not leap when it
    // starts to follow: 151 pixels of finger move it by 1, and 260 move it by 110, just enough to
    // turn the page on release.
    move(from + Vec2(-151, 2));
    EXPECT_FLOAT_EQ(stripX(), -1);
    move(from + Vec2(-260, 2));
    EXPECT_FLOAT_EQ(stripX(), -110);
    up(from + Vec2(-260, 2));
    wait(0.25f);
    EXPECT_EQ(page()->_pageIndex, -1);
    EXPECT_FLOAT_EQ(stripX(), -768);
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    // A box swipes the strip too, back to the first page.
    Node* box = tool("eyelash_box2");
    ASSERT_NE(box, nullptr);
    // The pull of 400 moves the strip by 400 - 150 = 250, from -768 to -518, well past the turning
    // point on the way right.
    swipe(400, centre(box));
    EXPECT_EQ(page()->_pageIndex, 0);
}

// A pencil is narrower than a fingertip: a press beside it still picks it up, and a press nearer
// its neighbour picks the neighbour.
TEST_F(MakeUpTouchTest, APressBesideAThinToolPicksTheNearestTool) {
    startMakeUp();
    Node* pencil = tool("eyebrow_pencil3");
    Node* next = tool("eyebrow_pencil4");
    ASSERT_TRUE(pencil && next);
    const float w = pencil->getContentSize().width, h = pencil->getContentSize().height;
    ASSERT_LT(w, 40) << "a thin tool";
    struct Press {
        Vec2 at;  // in the pencil's own space
        Node* picked;
    };
    for (const Press& press : {Press{{w + 14, h / 2}, pencil}, Press{{-14, h / 3}, pencil}, Press{{w + 36, h / 2}, next},
                               Press{{w / 2, h / 2}, pencil}}) {
        const Vec2 at = pencil->convertToWorldSpace(press.at);
        down(at);
        frames(7);
        EXPECT_EQ(page()->getDragTargetNode(), press.picked) << press.at.x;
        up(at);
        wait(1.0f);
    }
    // Far from every tool the press picks nothing.
    const Vec2 away = pencil->convertToWorldSpace({w / 2, h + 80});
    down(away);
    frames(7);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    up(away);
}

TEST_F(MakeUpTouchTest, APullUpPicksAtOnceExceptFromBoxesAndTheBottle) {
    startMakeUp();
    struct Case {
        const char* name;
        int page;
        bool picks;
    };
    // Must stay in ascending page order, because the loop below can only turn forwards.
    const Case cases[] = {
        {"eyeliner_pencil1", 1, true},  {"eyebrow_pencil2", 1, true}, {"eyeliner_bottle1", 1, false},
        {"eyelash_brush4", 2, true},    {"eyelash_box4", 2, false},   {"new_lipstick_box2", 9, false},
        {"hairbox", 10, false},
    };
    int at = 1;
    for (const Case& c : cases) {
        // turnTo(n) makes n - 1 swipes from wherever the strip stands, so this makes exactly
        // c.page - at of them: from page 2 to page 9 it is turnTo(8), seven swipes. On the same
        // page it makes none.
        turnTo(c.page - at + 1);
        at = c.page;
        Node* t = tool(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        const Vec2 p = centre(t);
        down(p);
        move(p + Vec2(20, 30));
        EXPECT_EQ(page()->getDragTargetNode(), nullptr) << c.name;  // 30 up is not yet a pull
        // Just inside both limits: more than 50 up and less than 50 sideways. The earlier move
        // already went sideways, which cancels the hold, so a pick here can only come from the
        // pull.
        move(p + Vec2(49, 51));
        EXPECT_EQ(page()->getDragTargetNode() == t, c.picks) << c.name;
        EXPECT_EQ(page()->_isDragByMove, c.picks) << c.name;
        up(p + Vec2(49, 51));
        wait(1.0f);
        EXPECT_EQ(page()->getClickTargetNode(), nullptr) << c.name;
        // The 49 pixels sideways stay below the 150 the strip needs to follow, so the page must
        // not have turned.
        EXPECT_EQ(page()->_pageIndex, 1 - c.page) << c.name;
    }
    // Sideways by 50 or more is no pull.
    turnTo(1);
    swipe(400 * 9);
    Node* brush = tool("eyebrow_pencil4");
    const Vec2 p = centre(brush);
    down(p);
    move(p + Vec2(50, 60));
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    up(p + Vec2(50, 60));
}

TEST_F(MakeUpTouchTest, ATouchOnAShadowIsRefused) {
    startMakeUp();
    Node* pencil = tool("eyebrow_pencil1");
    Node* pencilShadow = shadow("eyebrow_pencil1");
    ASSERT_NE(pencilShadow, nullptr);
    // The shadow's strip under the pencil.
    const Rect s = pencilShadow->getWorldBoundingBox();
    const Rect t = pencil->getWorldBoundingBox();
    // The touch goes halfway between the two lower edges, for example at 105 for edges at 100 and
    // 110. That point is on the shadow and off the pencil only if the shadow reaches lower, so the
    // test stops here otherwise.
    ASSERT_LT(s.getMinY(), t.getMinY());
    down({s.getMidX(), (s.getMinY() + t.getMinY()) / 2});
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    up({s.getMidX(), (s.getMinY() + t.getMinY()) / 2});
}

TEST_F(MakeUpTouchTest, ATapMakesAToolJumpWithItsShadowHiddenUntilItLands) {
    startMakeUp();
    Node* pencil = tool("eyebrow_pencil5");
    tapAt(centre(pencil));
    EXPECT_TRUE(jumping(pencil));
    EXPECT_FALSE(shadow("eyebrow_pencil5")->isVisible());
    EXPECT_EQ(audio->countCalls("playEffect", "jump.mp3"), 1u);
    // The target stays set after the finger is up, until the tool lands; this is how the page
    // shows that it is busy.
    EXPECT_EQ(page()->getClickTargetNode(), pencil);
    // While it jumps no other touch is taken.
    down(centre(tool("eyebrow_pencil1")));
    EXPECT_EQ(page()->getClickTargetNode(), pencil);
    up(centre(tool("eyebrow_pencil1")));
    wait(0.65f);
    EXPECT_FALSE(jumping(pencil));
    EXPECT_TRUE(shadow("eyebrow_pencil5")->isVisible());
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    // The eyeliner jumps without a sound.
    tapAt(centre(tool("eyeliner_bottle1")));
    EXPECT_TRUE(jumping(tool("eyeliner_bottle1")));
    // The count runs from the start of the test, so an unchanged 1 means that the second jump
    // added no sound.
    EXPECT_EQ(audio->countCalls("playEffect", "jump.mp3"), 1u);
}

TEST_F(MakeUpTouchTest, AColourBoxCallsItsOwnBrushForward) {
    startMakeUp();
    struct Case {
        const char* box;
        int page;
        const char* brush;
        size_t sounds;  // the lash and gloss boxes sound twice
    };
    const Case cases[] = {
        {"eyelash_box7", 3, "eyelash_brush7", 2},        {"eyelash_box12", 3, "eyelash_brush12", 2},
        {"eyeshadow_box1", 4, "eyeshadow_brush1", 1},    {"eyeshadow_box10", 5, "eyeshadow_brush10", 1},
        {"blush_box6", 7, "blush_brush6", 1},            {"new_lipstick_box3", 9, "new_lipstick_brush3", 2},
    };
    int at = 1;
    for (const Case& c : cases) {
        turnTo(c.page - at + 1);
        at = c.page;
        Node* box = tool(c.box);
        Node* brush = tool(c.brush);
        ASSERT_NE(box, nullptr) << c.box;
        ASSERT_NE(brush, nullptr) << c.brush;
        // Each case counts only the sounds of its own tap.
        audio->clearCalls();
        tapAt(centre(box));
        EXPECT_TRUE(jumping(brush)) << c.box;
        EXPECT_FALSE(jumping(box)) << c.box;
        // The tap lands on the box, but the target is handed to the brush, since it is the brush's
        // jump that the page has to wait for.
        EXPECT_EQ(page()->getClickTargetNode(), brush) << c.box;
        EXPECT_EQ(audio->countCalls("playEffect", "jump.mp3"), c.sounds) << c.box;
        EXPECT_LT(box->getColor().r, 255) << c.box << " flashes grey";
        wait(1.05f);
        EXPECT_EQ(box->getColor().r, 255) << c.box;
        EXPECT_EQ(page()->getClickTargetNode(), nullptr) << c.box;
        for (const auto& n : brush->getParent()->getChildren())
            if (n.get() != brush) {
                EXPECT_FALSE(jumping(n.get())) << n->getName();
            }
    }
}

TEST_F(MakeUpTouchTest, ListBoxesOpenSwapAndCloseTheRack) {
    startMakeUp();
    turnTo(10);
    Node* rack = page()->_listArea->getParent();
    // The rack's resting place out of view, kept to check that it returns there exactly. Sliding
    // in lowers its x.
    const float out = rack->getPositionX();
    tapAt(centre(tool("hairbox")));
    EXPECT_EQ(GameDragMediator::_curListType, MakeUpMediator::LIST_HAIR);
    EXPECT_TRUE(page()->_isJiaziIn);
    EXPECT_FALSE(jumping(tool("hairbox")));
    wait(0.6f);  // the rack's slide, and the list's own slide to its first items
    const float in = rack->getPositionX();
    EXPECT_LT(in, out);
    Node* hairList = list();
    ASSERT_NE(hairList, nullptr);

    // Another box swaps the list; the rack stays.
    tapAt(centre(tool("earringbox")));
    wait(0.6f);
    EXPECT_EQ(GameDragMediator::_curListType, MakeUpMediator::LIST_EARRING);
    EXPECT_TRUE(page()->_isJiaziIn);
    EXPECT_FLOAT_EQ(rack->getPositionX(), in);
    EXPECT_NE(list(), nullptr);
    // The old list may be gone by now, so hairList serves only as an address to compare and must
    // not be dereferenced.
    EXPECT_NE(list(), hairList);

    // The same box sends it away; its list goes when it arrives.
    tapAt(centre(tool("earringbox")));
    // The flag drops at the touch itself, while the list stays on the rack until the slide out has
    // finished.
    EXPECT_FALSE(page()->_isJiaziIn);
    EXPECT_NE(list(), nullptr);
    wait(0.3f);
    EXPECT_EQ(list(), nullptr);
    EXPECT_FALSE(rack->isVisible());
    EXPECT_FLOAT_EQ(rack->getPositionX(), out);

    // Any other touch sends it away and does nothing else: a swipe does not move the strip.
    tapAt(centre(tool("necklacebox")));
    wait(0.6f);
    EXPECT_TRUE(page()->_isJiaziIn);
    // At other times this swipe would turn back to index -8. Here its first touch is spent on
    // sending the rack away, so the moves that follow leave the strip alone.
    swipe(400);
    EXPECT_EQ(page()->_pageIndex, -9);
    EXPECT_FALSE(page()->_isJiaziIn);
    wait(0.3f);
    EXPECT_EQ(list(), nullptr);

    // A page turn sends it away too.
    tapAt(centre(tool("eyebox")));
    wait(0.6f);
    EXPECT_EQ(GameDragMediator::_curListType, MakeUpMediator::LIST_EYE);
    // The turn is made by hand because a real swipe would be used up closing the rack, as above.
    // The strip stands 200 pixels right of -6912, enough to turn to index -8.
    strip()->setPositionX(-9 * 768 + 200);
    page()->decodePage(true);
    EXPECT_EQ(page()->_pageIndex, -8);
    EXPECT_FALSE(page()->_isJiaziIn);
    wait(0.3f);
    EXPECT_EQ(list(), nullptr);
}

TEST_F(MakeUpTouchTest, ATappedLockedToolIsUnlockedAndTheHostAskedForTheVideo) {
    startMakeUp();
    turnTo(2);
    Node* brush = tool("eyelash_brush3");
    ASSERT_NE(brush, nullptr);
    GameData* data = GameData::getInstance();
    ADManager::cacheRewardDone(true, 2);
    frames(1);
    ASSERT_TRUE(GameOther::isRewardLock(brush)) << "no badge on a lockable tool with a video ready";
    host.calls.clear();
    // A tap with a finger's jitter of 2 px sideways still unlocks.
    down(centre(brush));
    move(centre(brush) + Vec2(2, 1));
    up(centre(brush) + Vec2(2, 1));
    EXPECT_FALSE(GameOther::isRewardLock(brush));
    EXPECT_FALSE(jumping(brush));
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    EXPECT_EQ(host.count("showCBRewardJNI"), 1u);
    ASSERT_FALSE(data->gethuazhuangADVector().empty());
    EXPECT_TRUE(data->gethuazhuangADVector()[0]);
    // Unlocked, it is a brush again: a hold picks it.
    down(centre(brush));
    frames(7);
    EXPECT_EQ(page()->getDragTargetNode(), brush);
    up(centre(brush));
    wait(0.5f);
}

}  // namespace
