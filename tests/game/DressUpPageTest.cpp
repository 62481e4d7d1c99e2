// The dress-up page through the real game scene: the face on the head through both animations,
// the button bar and the rack, the five lists and what a choice puts on, the reward locks shared
// with the makeup page, the brightening, the show's drag and mirror, and the menu's calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/particle/ParticleSystem.h"
#include "game/DressUpTestSupport.h"

using namespace engine;
using dressuptest::DressUpTest;

namespace {

// Drives the dress-up page as a player would and checks what ends up on screen and in the stores.
// Each test builds the page with startDressUp, moves it on with taps, drags, frames and waits,
// then reads the result from skeleton slots, GameData and the statics of MenuLayer, ADManager and
// GameDragMediator. Saved jewels and similar state must be set before the step that reads them.
// The small helpers here read the page afresh at each call, so they follow a list that has been
// replaced.
class DressUpPageTest : public DressUpTest {
protected:
    static float worldTurn(SpineNode* s, const char* bone) { return s->findBone(bone)->getWorldRotation(); }
    // An empty track 0 gives "", so a frame without an animation shows up as an extra name in a
    // set instead of crashing.
    static const std::string currentAnimation(SpineNode* s) {
        const Animation* a = s->getState()->getCurrent(0);
        return a ? a->getName() : "";
    }
    Node* rack() { return page()->getJiaziNode(); }
    Node* shownList() { return page()->getListArea()->getChildByTag(DressUpMediator::kListTag); }
    // A button marks itself pressed with user int 1. Counting over all five catches a second
    // button left pressed, which a look at one button would miss.
    int pressedButtons() {
        int n = 0;
        for (int k = 0; k < 5; ++k) n += button(k)->getUserInt() == 1;
        return n;
    }
};

TEST_F(DressUpPageTest, TheFaceKeepsToTheHeadFrameByFrameThroughBothAnimations) {
    startDressUp();
    SpineNode* back = page()->getBackSkeleton();
    SpineNode* front = page()->getFrontSkeleton();
    Node* face = page()->getFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getParent(), back);
    // The two axes have slightly different ratios, 101/400 = 0.2525 and 124/492 = 0.2520, so each
    // is multiplied back and checked by itself.
    EXPECT_FLOAT_EQ(face->getScaleX() * 400, 101);
    EXPECT_FLOAT_EQ(face->getScaleY() * 492, 124);
    EXPECT_EQ(girl()->getName(), "grilNode");

    // At rest the head centre's world turn is its set-up turn; the face stands upright then and
    // turns against every change of it (bones turn counter-clockwise, nodes clockwise).
    const float restTurn = 90 - 89;
    std::set<std::string> played;
    float largestTurn = 0;
    for (int frame = 0; frame < 720; ++frame) {
        frames(1);
        const std::string animation = currentAnimation(back);
        played.insert(animation);
        // Both skeletons must change animation on the same frame, or the front parts would come
        // apart from the back ones. ASSERT ends the run at the first bad frame instead of
        // reporting hundreds.
        ASSERT_EQ(currentAnimation(front), animation) << "frame " << frame;
        // The bone's position and the face's position are both in the back skeleton's space, the
        // face being its child, so the same conversion brings them to comparable window points.
        const Vec2 bone = back->convertToWorldSpace(back->findBone("toubuzhongxin")->getWorldPosition());
        const Vec2 pinned = back->convertToWorldSpace(face->getPosition());
        ASSERT_NEAR(pinned.x, bone.x, 1e-3) << "frame " << frame << " " << animation;
        ASSERT_NEAR(pinned.y, bone.y, 1e-3) << "frame " << frame << " " << animation;
        // Only the change from rest counts: a world turn of 4 is a head turn of 3, and the face
        // must then stand at -3.
        const float headTurn = worldTurn(back, "toubuzhongxin") - restTurn;
        ASSERT_NEAR(face->getRotation(), -headTurn, 1e-3) << "frame " << frame << " " << animation;
        largestTurn = std::max(largestTurn, std::fabs(headTurn));
    }
    // Equality, not mere inclusion: it fails if 720 frames are too few to reach the second
    // animation, and also if a third one plays.
    EXPECT_EQ(played, (std::set<std::string>{"daiji", "donghua"}));
    EXPECT_GT(largestTurn, 2) << "the head turns, so the test sees the face turn with it";
}

TEST_F(DressUpPageTest, WithoutAMadeUpFaceNoFaceIsPinnedAndNothingIsScheduled) {
    startDressUp(false);
    EXPECT_EQ(page()->getFace(), nullptr);
    // With no face to move, a scheduled update would work on a null face every frame.
    EXPECT_FALSE(page()->isScheduled("updateFaceToSkeleton"));
    for (const auto& c : page()->getBackSkeleton()->getChildren())
        EXPECT_EQ(dynamic_cast<RenderTarget*>(c.get()), nullptr);
    // The plain face of the back skeleton shows instead.
    EXPECT_NE(page()->getBackSkeleton()->findSlot("face")->getAttachment(), nullptr);
}

TEST_F(DressUpPageTest, TheBuildPlacesTheSkeletonsAndRestoresTheSavedJewels) {
    // Saved before the build, because the build is what dresses her from these indices. Index n
    // gives skin n + 1, so 4, 2 and 7 must show as pifu5, pifu3 and pifu8.
    GameData::getInstance()->setHairIndex(4);
    GameData::getInstance()->setNecklaceIndex(2);
    GameData::getInstance()->setEarringIndex(7);
    startDressUp();
    SpineNode* back = page()->getBackSkeleton();
    SpineNode* front = page()->getFrontSkeleton();
    for (SpineNode* s : {back, front}) {
        EXPECT_EQ(s->getParent(), girl());
        EXPECT_EQ(s->getPosition(), Vec2(384, 480));
        EXPECT_FLOAT_EQ(s->getScaleX(), 0.95f);
        EXPECT_EQ(s->getSkinName(), "pifu1");
    }
    EXPECT_EQ(page()->getPlayerNode(), back);
    const auto& order = girl()->getChildren();
    // Gives a node's place among her children. The parent checks above ensure that both nodes are
    // found, so neither side of the comparison is the end iterator.
    const auto at = [&](Node* n) { return std::find_if(order.begin(), order.end(), [n](const auto& c) { return c.get() == n; }); };
    EXPECT_LT(at(back), at(front)) << "the front skeleton draws over the back one";
    // Hair is split between the skeletons, one piece in front of the head and one behind, and both
    // pieces must take the same skin.
    EXPECT_TRUE(wears(front, "hair1_dressup", "pifu5"));
    EXPECT_TRUE(wears(back, "_hair10_dressup", "pifu5"));
    EXPECT_TRUE(wears(back, "necklace1_dressup", "pifu3"));
    EXPECT_TRUE(wears(front, "earring1_dressup", "pifu8"));
    EXPECT_TRUE(wears(back, "dress4", "pifu1"));
    EXPECT_EQ(host.count("showAdmobJNI"), 2u) << "the page's own request and its enter step's";
    EXPECT_FALSE(rack()->isVisible() && page()->isJiaziIn());
}

TEST_F(DressUpPageTest, APressedButtonClosesTheRackAndAnotherSwitchesTheListInPlace) {
    startDressUp();
    EXPECT_FALSE(page()->isJiaziIn());
    openList(DressUpMediator::HAIR);
    ASSERT_TRUE(page()->isJiaziIn());
    ASSERT_NE(shownList(), nullptr);
    EXPECT_EQ(GameDragMediator::_curListType, DressUpMediator::HAIR);
    // Ten icons for hair; the count taken after the switch below shows whether the store was
    // refilled or merely added to.
    EXPECT_EQ(GameData::getInstance()->_listIcons.size(), 10u);
    EXPECT_EQ(button(0)->getUserInt(), 1);
    EXPECT_EQ(pressedButtons(), 1);
    const Vec2 shown = rack()->getPosition();

    // Another button: the earring list in the same rack, which does not move.
    wait(1.0f);  // the pressed button's grey flash
    tap(centre(button(DressUpMediator::EARRING)));
    // Checked straight after the tap, before any wait: a rack sliding out and in again would have
    // an action running here.
    EXPECT_EQ(rack()->getNumberOfRunningActions(), 0u);
    wait(0.6f);
    EXPECT_TRUE(page()->isJiaziIn());
    EXPECT_EQ(rack()->getPosition(), shown);
    EXPECT_EQ(GameDragMediator::_curListType, DressUpMediator::EARRING);
    // Thirteen, not 10 + 13 = 23: the hair icons must leave the store when the earring list
    // replaces them.
    EXPECT_EQ(GameData::getInstance()->_listIcons.size(), 13u);
    EXPECT_EQ(button(1)->getUserInt(), 1);
    EXPECT_EQ(pressedButtons(), 1);
    wait(1.0f);

    // The pressed button again: the rack leaves, every button goes back to rest.
    tap(centre(button(DressUpMediator::EARRING)));
    // The flag falls at once, while the rack itself stays visible until it has slid out, hence the
    // later wait before visibility is checked.
    EXPECT_FALSE(page()->isJiaziIn());
    EXPECT_EQ(pressedButtons(), 0);
    // Compares texture pointers, which works because sprites made from the same file share one
    // cached texture. Button k uses picture k + 1.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(static_cast<Sprite*>(button(k))->getTexture(),
                  Sprite::create("button" + std::to_string(k + 1) + "_dressup.png")->getTexture());
    wait(0.3f);
    EXPECT_FALSE(rack()->isVisible());
    EXPECT_EQ(shownList(), nullptr);
}

TEST_F(DressUpPageTest, ATouchOutsideTheRackSendsItAwayAndAPressedButtonShowsItsPressedPicture) {
    startDressUp();
    openList(DressUpMediator::DRESS);
    wait(1.0f);
    Sprite* pressed = static_cast<Sprite*>(button(DressUpMediator::DRESS));
    EXPECT_EQ(pressed->getTexture(), Sprite::create("_button4_dressup.png")->getTexture());
    // Only x is used. It is taken from the hair button, which is at rest, and serves as the rest
    // position of the dress button too, since the bar's buttons line up.
    const Vec2 restX(button(0)->getPositionX(), 0);
    EXPECT_GT(pressed->getPositionX(), restX.x);
    tap({384, 300});
    EXPECT_FALSE(page()->isJiaziIn());
    wait(0.3f);
    EXPECT_FALSE(rack()->isVisible());
    EXPECT_FLOAT_EQ(pressed->getPositionX(), restX.x);
}

TEST_F(DressUpPageTest, ChoicesPutOnTheItemsSkinsAndSaveTheJewels) {
    startDressUp();
    SpineNode* back = page()->getBackSkeleton();
    SpineNode* front = page()->getFrontSkeleton();
    // One dress covers eight slots of the back skeleton, and each must change, or parts of the old
    // dress would show through.
    const char* dressSlots[] = {"_dress10", "dress12_3_2", "dress3_1_2", "dress4", "dress4_1_1", "dress4_2_1",
                                "dress4_2_2", "dress8_3_2"};
    openList(DressUpMediator::DRESS);
    // A real tap on the first dress.
    tap(centre(iconPicture(0)));
    // Dresses are shifted by two, not one: icon 0 gives pifu2 and icon 11 gives pifu13, since
    // pifu1 is the dress she starts in.
    for (const char* slot : dressSlots) EXPECT_TRUE(wears(back, slot, "pifu2")) << slot;
    int fireworks = 0;
    for (const auto& c : page()->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
            ++fireworks;
            EXPECT_EQ(p->getPosition(), Vec2(384, 512));
        }
    EXPECT_EQ(fireworks, 1);
    // Long enough for the burst to end and take itself off the page; otherwise each choice would
    // leave another particle node behind.
    wait(2.0f);
    for (const auto& c : page()->getChildren())
        EXPECT_EQ(dynamic_cast<ParticleSystem*>(c.get()), nullptr) << "a burst goes when it is over";
    EXPECT_GE(audio->countCalls("playEffect", "liftbutton.mp3"), 1u);
    choose(11);
    for (const char* slot : dressSlots) EXPECT_TRUE(wears(back, slot, "pifu13")) << slot;

    struct Case {
        int kind, index;
        SpineNode* skeleton;
        const char* slot;
        const char* skin;
    };
    // In these lists icon n gives skin n + 1, unlike the dresses. The rows run in order on one
    // page, so the last choice of each kind is what must be saved at the end. Hair 6 comes twice,
    // to check the front piece and then the back one, which also shows that choosing the worn item
    // again keeps it on.
    const Case cases[] = {
        {DressUpMediator::EARRING, 0, front, "earring1_dressup", "pifu1"},
        {DressUpMediator::EARRING, 5, front, "earring1_dressup", "pifu6"},
        {DressUpMediator::NECKLACE, 0, back, "necklace1_dressup", "pifu1"},
        {DressUpMediator::NECKLACE, 12, back, "necklace1_dressup", "pifu13"},
        {DressUpMediator::HAIR, 6, front, "hair1_dressup", "pifu7"},
        {DressUpMediator::HAIR, 6, back, "_hair10_dressup", "pifu7"},
        {DressUpMediator::SHOES, 9, back, "shoes1", "pifu10"},
    };
    for (const Case& c : cases) {
        wait(1.0f);
        tap(centre(button(c.kind)));
        wait(0.6f);
        // Stops here if the tap did not open the wanted list, since the choice below would
        // otherwise pick from the wrong one.
        ASSERT_EQ(GameDragMediator::_curListType, c.kind);
        // The earring and necklace lists begin with the x.png icon, yet it is chosen like the
        // others and gives pifu1.
        if (c.index == 0) {
            EXPECT_EQ(static_cast<ListIconMediator*>(icon(0))->getFileName(), "x.png");
        }
        choose(c.index);
        EXPECT_TRUE(wears(c.skeleton, c.slot, c.skin)) << c.slot << " " << c.skin;
        // Close the rack so the next button opens its list afresh.
        tap({384, 300});
        wait(0.3f);
    }
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 5);
    EXPECT_EQ(GameData::getInstance()->getNecklaceIndex(), 12);
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), 6);
}

TEST_F(DressUpPageTest, RewardLocksShareTheHairFlagWithTheMakeupListButNotTheNecklaces) {
    // A cached video is what makes badges appear, so this is set before any list opens. The count
    // decides how many badges one unlocking takes away.
    ADManager::_isRewardCacheDone = true;
    ADManager::rewardCount = 2;
    startDressUp();
    GameData* d = GameData::getInstance();
    openList(DressUpMediator::HAIR);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(icon(i)->getChildByTag(DressUpMediator::kBadgeTag) != nullptr, i == 4 || i == 9) << i;
    EXPECT_EQ(d->_listBadges.size(), 2u);
    SpineNode* front = page()->getFrontSkeleton();
    choose(4);
    // True means unlocked in these lock lists.
    EXPECT_TRUE(d->_hairLockList[4]) << "the makeup hair list reads the same entry";
    EXPECT_EQ(icon(4)->getChildByTag(DressUpMediator::kBadgeTag), nullptr);
    EXPECT_NE(icon(9)->getChildByTag(DressUpMediator::kBadgeTag), nullptr) << "two videos ready: one badge goes";
    EXPECT_EQ(host.count("showCBRewardJNI"), 1u);
    // She still wears pifu2, the skin of hair index 1 that she came in with. Only the next choice
    // of the same icon puts on pifu5.
    EXPECT_TRUE(wears(front, "hair1_dressup", "pifu2")) << "the unlocking touch puts nothing on";
    choose(4);
    EXPECT_TRUE(wears(front, "hair1_dressup", "pifu5"));

    tap({384, 300});
    wait(0.3f);
    wait(1.0f);
    openList(DressUpMediator::NECKLACE);
    ASSERT_NE(icon(4)->getChildByTag(DressUpMediator::kBadgeTag), nullptr);
    // With a single video left, nothing remains to be offered after this choice, so the other
    // badges go too.
    ADManager::rewardCount = 1;
    choose(4);
    EXPECT_TRUE(d->_necklaceLockList[4]);
    // The two pages use separate necklace entries: position 4 is entry 4 here, but entry 4 + 13 =
    // 17 on the makeup page.
    EXPECT_FALSE(d->_necklaceLockList[17]) << "the makeup necklace at position 4 keeps its lock";
    EXPECT_TRUE(d->_listBadges.empty()) << "one video ready: every badge goes";
    for (int i : {8, 12}) EXPECT_EQ(icon(i)->getChildByTag(DressUpMediator::kBadgeTag), nullptr);
    // Losing its badge does not unlock an item: entry 8 stays locked although its badge is gone.
    EXPECT_FALSE(d->_necklaceLockList[8]);
}

TEST_F(DressUpPageTest, ACachedVideoBadgesTheShownListOnce) {
    startDressUp();
    openList(DressUpMediator::DRESS);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(icon(i)->getChildByTag(DressUpMediator::kBadgeTag), nullptr);
    // Unlocked by hand before the report, so icon 7 must be passed over when icons 3 and 11 get
    // their badges.
    GameData::getInstance()->_dressLockList[7] = true;
    // The host's report badges the list; a second report finds the badges there.
    ADManager::cacheRewardDone(true, 3);
    ADManager::cacheRewardDone(true, 3);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(icon(i)->getChildByTag(DressUpMediator::kBadgeTag) != nullptr, i == 3 || i == 11) << i;
    // Two after two reports; badging again without a check would leave four entries in the store.
    EXPECT_EQ(GameData::getInstance()->_listBadges.size(), 2u);
}

TEST_F(DressUpPageTest, AChoiceWithin24FramesOfAnotherLeavesTheFirstSlotWhereItWas) {
    startDressUp();
    SpineNode* back = page()->getBackSkeleton();
    openList(DressUpMediator::SHOES);
    choose(3);
    Slot* shoes = back->findSlot("shoes1");
    // A newly chosen slot starts dark at 166 of 255 and gains 4 a frame, so ten frames bring it to
    // 206.
    EXPECT_FLOAT_EQ(shoes->getColor().r, 166 / 255.0f);
    frames(10);
    const float reached = shoes->getColor().r;
    EXPECT_NEAR(reached, (166 + 40) / 255.0f, 1e-4);
    // The dress button with the rack in: the dress list in its place, and a dress at once.
    tap(centre(button(DressUpMediator::DRESS)));
    ASSERT_EQ(GameDragMediator::_curListType, DressUpMediator::DRESS);
    choose(2);
    // The new choice takes the place of the shoes in the queue instead of joining them, which is
    // why the shoes stop brightening.
    EXPECT_EQ(page()->fadeQueue(), std::vector<int>{DressUpMediator::DRESS});
    // After 22 frames the dress is at 166 + 88 = 254, just short of full. The 23rd frame would
    // give 258 and is held at 255, and the 24th only empties the queue.
    frames(22);
    EXPECT_LT(back->findSlot("dress4")->getColor().r, 1.0f);
    frames(1);
    EXPECT_FLOAT_EQ(back->findSlot("dress4")->getColor().r, 1.0f);
    EXPECT_FALSE(page()->fadeQueue().empty());
    frames(1);
    EXPECT_TRUE(page()->fadeQueue().empty());
    // The shoes stay at 206 of 255: nothing finishes a brightening that another choice has cut
    // short.
    EXPECT_FLOAT_EQ(shoes->getColor().r, reached);
    EXPECT_FLOAT_EQ(shoes->getColor().g, reached);
}

TEST_F(DressUpPageTest, TheBackKeyAsksToQuitAndLeavingHandsTheSkeletonsOver) {
    startDressUp();
    input().dispatchKeyReleased(KeyCode::BACK);
    EXPECT_EQ(host.count("showMessage"), 1u);
    GameData* d = GameData::getInstance();
    // Keeps the page alive after the scene drops it, so its skeletons can still be compared with
    // the stored ones.
    RefPtr<DressUpMediator> kept(page());
    // The previous arrow: the makeup house is built anew, and the page leaves.
    ASSERT_NE(MenuLayer::_backMenuSprite, nullptr);
    tap(centre(MenuLayer::_backMenuSprite));
    // Still empty right after the tap: the skeletons are handed over when the page leaves, not
    // when the arrow is touched.
    EXPECT_EQ(d->getDressupSkeleton1(), nullptr);
    wait(0.25f);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(d->getDressupSkeleton1(), kept->getFrontSkeleton());
    EXPECT_EQ(d->getDressupSkeleton2(), kept->getBackSkeleton());
    // Gone with the page, so the store never points at freed skeletons.
    kept = nullptr;
    EXPECT_EQ(d->getDressupSkeleton1(), nullptr);
    EXPECT_EQ(d->getDressupSkeleton2(), nullptr);
}

TEST_F(DressUpPageTest, OpeningTheFoldOutPutsTheBarAsideAndClosingItBringsItBack) {
    startDressUp();
    Node* bar = GameOther::seekNodeByName(page()->getLeftNode(), "weidianji");
    Node* click = GameOther::seekNodeByName(page()->getLeftNode(), "dressbutton_click");
    ASSERT_FALSE(click->isVisible());
    tap(centre(MenuLayer::XMenuSprite));
    wait(0.3f);
    EXPECT_FLOAT_EQ(bar->getPositionX(), -200);
    // The right edge of the button is left of the window, so no part of it can be touched while
    // the fold-out is open.
    EXPECT_LT(centre(button(0)).x + button(0)->getContentSize().width / 2, 0) << "out of the fold-out's way";
    EXPECT_TRUE(click->isVisible());
    tap(centre(MenuLayer::_XMenuSprite));
    // No wait before this check: closing puts the bar back at once, without a slide.
    EXPECT_FLOAT_EQ(bar->getPositionX(), 0);
    EXPECT_FALSE(click->isVisible());
    EXPECT_GT(centre(button(0)).x, 0);
    // A page touch with the fold-out open closes it the same way.
    tap(centre(MenuLayer::XMenuSprite));
    wait(1.2f);
    tap({384, 300});
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 0);
}

TEST_F(DressUpPageTest, ClosingTheFoldOutWhileItOpensStopsTheBarsMoveAside) {
    startDressUp();
    Node* bar = GameOther::seekNodeByName(page()->getLeftNode(), "weidianji");
    tap(centre(MenuLayer::XMenuSprite));
    // Half of the 0.3 seconds the test above allows for the move aside, so the closing tap lands
    // while the bar is still moving.
    wait(0.15f);
    tap(centre(MenuLayer::_XMenuSprite));
    // Time enough for a move that was not stopped to carry the bar off again after it was put
    // back.
    wait(0.5f);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 0);
    EXPECT_GT(centre(button(0)).x, 0);
    openList(0);
    EXPECT_TRUE(page()->isJiaziIn()) << "the hair list opens";
}

// --- the show ---------------------------------------------------------------------------------

TEST_F(DressUpPageTest, InTheShowAFarReleaseOnlyMovesHerAndATapMirrorsHerAndBack) {
    startDressUp();
    enterShow();
    Node* g = girl();
    const float scaleX = g->getScaleX();
    const Vec2 centreOfWindow(384, 512);
    EXPECT_EQ(g->getPosition(), centreOfWindow);
    EXPECT_FALSE(page()->isVisible());

    // A drag of 51 to the right and 60 up: she follows, unmirrored.
    down({380, 500});
    // Three steps of 17 and 20 end at 431, 560, a total of 51 and 60. Both are over the tap limit
    // of 50, so the release must not mirror her.
    for (int i = 1; i <= 3; ++i) {
        move({380 + 17.0f * i, 500 + 20.0f * i});
        frames(1);
    }
    up({431, 560});
    EXPECT_EQ(g->getPosition(), centreOfWindow + Vec2(51, 60));
    EXPECT_FLOAT_EQ(g->getScaleX(), scaleX);
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);

    // Within 50 in both x and y: a tap. She turns round, and back at the second.
    down({400, 520});
    // Exactly 50 in each direction, so the limit itself still counts as a tap.
    move({450, 470});
    up({450, 470});
    EXPECT_FLOAT_EQ(g->getScaleX(), -scaleX);
    tap({300, 600});
    EXPECT_FLOAT_EQ(g->getScaleX(), scaleX);
    EXPECT_FLOAT_EQ(page()->getBackSkeleton()->getScaleX(), 0.95f) << "the skeletons turn with her, not on their own";
    // The tap's small move is kept as well: 51 + 50 = 101 across and 60 - 50 = 10 up.
    EXPECT_EQ(g->getPosition(), centreOfWindow + Vec2(101, 10));
}

// However far she is dragged, at least half of her stays on the stage.
TEST_F(DressUpPageTest, InTheShowAtLeastHalfOfHerStaysOnTheStage) {
    startDressUp();
    enterShow();
    const Size win = director()->getWinSize();
    for (const Vec2& pull : {Vec2(2000, 0), Vec2(-2000, 0), Vec2(0, 2000), Vec2(0, -2000), Vec2(1500, 1500),
                             Vec2(-1500, -1500)}) {
        // Each pull starts from the middle; otherwise the opposite pulls would cancel out and the
        // check would prove little.
        page()->resetShowPos();
        const Vec2 from = centre(page()->getBackSkeleton());
        down(from);
        for (int i = 1; i <= 20; ++i) {
            move(from + pull * (i / 20.0f));
            frames(1);
        }
        up(from + pull);
        SpineNode* her = page()->getBackSkeleton();
        // Her drawn bounds taken into window space, so the scale and position of every parent are
        // included.
        const Rect box = her->getNodeToWorldTransform().applyRect(her->getSkeletonBounds());
        // The overlap on one axis is the smaller right edge less the larger left edge: in a window
        // 768 wide, a box from 600 to 1000 shows 168 of its 400.
        const float shownW = std::min(box.getMaxX(), win.width) - std::max(box.getMinX(), 0.0f);
        const float shownH = std::min(box.getMaxY(), win.height) - std::max(box.getMinY(), 0.0f);
        // The 1 taken off allows for rounding when she rests exactly at the limit.
        EXPECT_GE(shownW * shownH, 0.5f * box.size.width * box.size.height - 1) << pull.x << ", " << pull.y;
        // Guards against a pass by standing still: a drag that moved nothing would also keep her
        // on the stage.
        EXPECT_GT(std::fabs(box.getMidX() - win.width / 2) + std::fabs(box.getMidY() - win.height / 2), 100)
            << "she went some way";
        wait(0.2f);
    }
}

TEST_F(DressUpPageTest, RefreshInTheShowPutsHerBackAndKeepsTheFoldOutOpen) {
    startDressUp();
    enterShow();
    Node* g = girl();
    const float scaleX = g->getScaleX();
    // A drag far over the tap limit moves her without mirroring; the tap after it mirrors her.
    // Refresh then has both a position and a scale to restore.
    down({384, 400});
    move({200, 300});
    up({200, 300});
    tap({300, 500});
    // ASSERT, because a refresh of an untouched figure would prove nothing.
    ASSERT_NE(g->getPosition(), Vec2(384, 512));
    ASSERT_FLOAT_EQ(g->getScaleX(), -scaleX);

    tap(centre(MenuLayer::XMenuSprite));
    wait(1.2f);
    ASSERT_NE(MenuLayer::refreshMenuSprite, nullptr);
    tap(centre(MenuLayer::refreshMenuSprite));
    EXPECT_EQ(g->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(g->getScaleX(), scaleX);
    EXPECT_NE(MenuLayer::homeMenuSprite, nullptr) << "the fold-out stays open";
    EXPECT_EQ(GameScene::_houseIndex, 3);
    EXPECT_EQ(page(), DressUpMediator::dressupMediatorInstance);
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), 1);
    // Leaves time for a rebuild that starts late, which the check right after the tap could not
    // see.
    wait(0.5f);
    EXPECT_EQ(GameScene::_houseIndex, 3) << "nothing is rebuilt";
}

TEST_F(DressUpPageTest, TheBrighteningStopsAtTheFirstFrameOfTheShow) {
    startDressUp();
    openList(DressUpMediator::NECKLACE);
    choose(3);
    // Five frames bring the necklace to about 166 + 20 = 186 of 255, well short of the 23 frames a
    // full brightening takes.
    frames(5);
    Slot* necklace = page()->getBackSkeleton()->findSlot("necklace1_dressup");
    enterShow();
    // Read after the show has begun, so the value compared is the one the brightening stopped at.
    const float r = necklace->getColor().r;
    EXPECT_LT(r, 1.0f);
    // More than the 23 frames of a whole brightening, so one still running would have reached full
    // colour by now.
    frames(30);
    EXPECT_FLOAT_EQ(necklace->getColor().r, r);
}

}  // namespace
