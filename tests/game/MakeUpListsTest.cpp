// The makeup page's item lists through the real game scene: what each list holds, the reward
// badges and their unlock, the host's ready report, and what a choice puts on the girl.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/core/GameData.h"
#include "game/toolkit/HostActivity.h"
#include "game/pages/makeup/MakeUpLists.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/GameOther.h"
#include "game/toolkit/ListMediator.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Opens the makeup page in a real game scene and works it as a player would, by building a list
// and tapping its cells. The results are read from GameData, from the skeletons' slots and from
// the host calls the fixture records.
class MakeUpListsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Runs after the base set-up and again after the base tear-down, so neither an earlier
        // fixture's choices nor the ones made here reach another test.
        resetStore();
    }
    void TearDown() override {
        GameTest::TearDown();
        resetStore();
    }
    // The store outlives a page: every test starts from its defaults.
    static void resetStore() {
        GameData* d = GameData::getInstance();
        // False means still locked. An entry turns true when its item is unlocked, and that item
        // then gets no badge.
        const std::vector<bool> locked(GameData::LOCK_LIST_SIZE, false);
        d->_hairLockList = d->_earringLockList = d->_necklaceLockList = d->_eyeLockList = locked;
        d->sethuazhuangADVector(locked);
        // Hair starts at item 1, while 0 for the two jewels is the list's first item, the one that
        // wears none.
        d->setHairIndex(1);
        d->setEarringIndex(0);
        d->setNecklaceIndex(0);
        // Both lists hold references to nodes, so icons and badges of a page that has gone would
        // live on here and be counted in the next test.
        d->_listIcons.clear();
        d->_listBadges.clear();
        ADManager::_isRewardCacheDone = false;
        ADManager::rewardCount = 0;
    }
    void startMakeUp() {
        // The 1 chooses the makeup page. Two frames pass before the page is asked for, and the
        // assertion stops a test that would otherwise go on with a null page.
        director()->runWithScene(GameScene::createScene(1, false));
        frames(2);
        ASSERT_NE(page(), nullptr);
    }
    static MakeUpMediator* page() { return MakeUpMediator::makeupMediatorInstance; }
    // The list is found by its tag in the list area. Null comes back when there is no page, no
    // area or no list in it, so open() can assert on the result.
    static ListMediator* list() {
        return page() && page()->_listArea ? dynamic_cast<ListMediator*>(page()->_listArea->getChildByTag(100)) : nullptr;
    }
    // Builds the list of a kind and waits until it has slid in and can scroll.
    void open(int kind) {
        page()->initListContent(kind);
        // Waits out the slide. A list that is still coming in would have its cells somewhere else
        // by the time a tap is aimed at them.
        wait(0.6f);
        ASSERT_NE(list(), nullptr);
    }
    static std::vector<int> badgedPositions() {
        std::vector<int> at;
        const auto& items = list()->getItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->getChildByTag(ListIconMediator::TAG_TOOL)) at.push_back(static_cast<int>(i));
        return at;
    }
    // Scrolls item i into view and taps it through the table.
    void choose(int i) {
        TableView* table = list()->getTableView();
        const float cell = list()->getIconSize(i).height;
        const Vec2 low = table->minContainerOffset(), high = table->maxContainerOffset();
        // The minimum offset shows the start, and moving up by i rows brings row i to the front.
        // The far end caps it: with rows of 100 and 500 to scroll, row 4 moves 400 but row 7 stops
        // at 500, where it is in view anyway. Row i's height stands for all rows before it.
        table->setContentOffset({0, std::min(high.y, low.y + cell * static_cast<float>(i))});
        TableViewCell* c = table->cellAtIndex(i);
        ASSERT_NE(c, nullptr) << "item " << i;
        tap(c->convertToWorldSpace({c->getContentSize().width / 2, c->getContentSize().height / 2}));
    }
    // Finds what a skin holds for a slot under the name in the slot's set-up data, not what the
    // slot shows at the moment. Null means that the slot, the skin or the entry is missing.
    static const Attachment* skinAttachment(SpineNode* s, const char* skin, const char* slotName) {
        const Slot* slot = s->findSlot(slotName);
        const Skin* k = s->getSkeletonData()->findSkin(skin);
        return slot && k ? k->getAttachment(slot->getData().index, slot->getData().attachmentName) : nullptr;
    }
    static void expectWearing(SpineNode* s, const char* slotName, int skinNumber) {
        // Skins count from 1 and list items from 0, so item 3 wears pifu4.
        const std::string skin = "pifu" + std::to_string(skinNumber);
        const Attachment* want = skinAttachment(s, skin.c_str(), slotName);
        // Must come before the comparison: with a misspelt slot or skin the expected attachment
        // would be null, and a bare slot would then seem to match.
        ASSERT_NE(want, nullptr) << slotName << " " << skin;
        EXPECT_EQ(s->findSlot(slotName)->getAttachment(), want) << slotName << " should wear " << skin;
    }
    // One channel is enough to follow the brightening, which the tests check as a rise of red from
    // 166 to 255.
    static float red(SpineNode* s, const char* slot) { return s->findSlot(slot)->getColor().r; }
};

TEST_F(MakeUpListsTest, EachListHoldsItsItemsAndBadgesExactlyItsLockablePositionsWhileAVideoIsReady) {
    startMakeUp();
    struct Case {
        int kind;
        size_t count;
        const char* first;
        const char* last;
        std::vector<int> badged;
    };
    // The jewel lists have 13 items because the no-jewel picture x.png comes before the twelve
    // jewels. Position 12 is therefore the twelfth jewel, and also badged.
    const Case cases[] = {
        {0, 10, "list_hair1_makeup.png", "list_hair10_makeup.png", {4, 9}},
        {1, 13, "x.png", "list_earring12_makeup.png", {4, 8, 12}},
        {2, 13, "x.png", "list_necklace12_makeup.png", {4, 8, 12}},
        {3, 10, "list_eye1.png", "list_eye10.png", {3, 7}},
    };
    for (bool ready : {false, true}) {
        // Set before the list is opened, since badges are given out as the list is built.
        ADManager::_isRewardCacheDone = ready;
        for (const Case& c : cases) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (ready ? ", video ready" : ", no video"));
            open(c.kind);
            EXPECT_EQ(GameDragMediator::_curListType, c.kind);
            EXPECT_TRUE(page()->_isJiaziIn);
            const auto& items = list()->getItems();
            ASSERT_EQ(items.size(), c.count);
            EXPECT_EQ(items.front()->getFileName(), c.first);
            EXPECT_EQ(items.back()->getFileName(), c.last);
            EXPECT_EQ(GameData::getInstance()->_listIcons.size(), c.count);
            EXPECT_EQ(badgedPositions(), ready ? c.badged : std::vector<int>{});
            // The stored badges are those of the list shown. If the ones of the list before
            // stayed, the count would grow from case to case.
            EXPECT_EQ(GameData::getInstance()->_listBadges.size(), ready ? c.badged.size() : 0u);
            EXPECT_TRUE(list()->getTableView()->isMovable());
            // The earlier list must have left the area, or the tag lookup in list() could find the
            // old one.
            EXPECT_EQ(page()->_listArea->getChildrenCount(), 1u);
        }
    }
}

TEST_F(MakeUpListsTest, TouchingABadgedItemUnlocksItStartsTheVideoAndWearsNothingYet) {
    startMakeUp();
    ADManager::_isRewardCacheDone = true;
    struct Case {
        int rewardCount;
        std::vector<int> badgesLeft;
    };
    // The count decides how many badges one touch removes. With 2, only the touched item's goes
    // and position 9 keeps its own; with 1, the whole list's badges go.
    for (const Case& c : {Case{2, {9}}, Case{1, {}}}) {
        SCOPED_TRACE("rewardCount " + std::to_string(c.rewardCount));
        resetStore();
        // Needed again in each pass, because resetStore() has just switched the ready flag off and
        // the list would be built without badges.
        ADManager::_isRewardCacheDone = true;
        ADManager::rewardCount = c.rewardCount;
        open(0);
        // Forgets the host calls made while the page and list were built, so the counts below
        // belong to the touches alone.
        host.calls.clear();
        choose(4);
        EXPECT_EQ(badgedPositions(), c.badgesLeft);
        EXPECT_EQ(GameData::getInstance()->_listBadges.size(), c.badgesLeft.size());
        EXPECT_TRUE(GameData::getInstance()->_hairLockList[4]);
        // This holds in both passes. With a count of 1 the badge at position 9 disappears although
        // its entry stays locked, so a missing badge does not mean an unlocked item.
        EXPECT_FALSE(GameData::getInstance()->_hairLockList[9]);
        EXPECT_EQ(host.count("showCBRewardJNI"), 1u);
        EXPECT_EQ(GameData::getInstance()->getHairIndex(), 1);
        EXPECT_EQ(ADManager::rewardCount, c.rewardCount);
        // The next touch wears it.
        choose(4);
        EXPECT_EQ(GameData::getInstance()->getHairIndex(), 4);
        EXPECT_EQ(host.count("showCBRewardJNI"), 1u);
    }
}

TEST_F(MakeUpListsTest, UnlockingNecklacePositionEightSetsEntryTwentyOne) {
    startMakeUp();
    ADManager::_isRewardCacheDone = true;
    ADManager::rewardCount = 2;
    open(2);
    choose(8);
    const auto& flags = GameData::getInstance()->_necklaceLockList;
    // Looks through the whole list, because a necklace's entry is not its position: touching item
    // 8 sets entry 21 and leaves entry 8 locked.
    for (size_t e = 0; e < flags.size(); ++e)
        EXPECT_EQ(flags[e], e == 21) << "entry " << e;
    open(1);  // another list, then the necklaces again
    open(2);
    // The rebuilt list has to read the unlock from the same entry it was written to. If reading
    // and writing disagreed, position 8 would be badged again here.
    EXPECT_EQ(badgedPositions(), (std::vector<int>{4, 12}));
}

TEST_F(MakeUpListsTest, TheHostsReadyReportBadgesTheShownListAndTheLockableTools) {
    startMakeUp();
    open(3);
    ASSERT_TRUE(badgedPositions().empty());
    // Works on a copy, so the change counts only once the whole vector is handed back.
    auto flags = GameData::getInstance()->gethuazhuangADVector();
    flags[5] = true;  // eyeshadow_brush5 was unlocked before
    GameData::getInstance()->sethuazhuangADVector(flags);
    // The eye list can badge positions 3 and 7. With 7 unlocked beforehand, the report may badge 3
    // alone.
    GameData::getInstance()->_eyeLockList[7] = true;

    HostCallbacks::rewardCacheDone(true, 1);
    frames(1);
    EXPECT_EQ(badgedPositions(), std::vector<int>{3});
    EXPECT_EQ(GameData::getInstance()->_listBadges.size(), 1u);
    int badgedTools = 0;
    // The stored nodes and the table of lockable tools run in the same order, so position p names
    // the same tool in both. Of the 16, only the one unlocked above stays bare, which leaves 15
    // badges.
    for (size_t p = 0; p < 16; ++p) {
        Node* tool = GameData::getInstance()->_lockedNodes[p];
        ASSERT_NE(tool, nullptr) << kMakeUpLockedTools[p].tool;
        EXPECT_EQ(tool->getName(), kMakeUpLockedTools[p].tool);
        EXPECT_EQ(GameOther::isRewardLock(tool), p != 5) << tool->getName();
        badgedTools += GameOther::isRewardLock(tool);
    }
    EXPECT_EQ(badgedTools, 15);
    EXPECT_EQ(GameData::getInstance()->_lockSprites.size(), 15u);

    // A second report finds the badges in place and adds none.
    HostCallbacks::rewardCacheDone(true, 1);
    frames(1);
    EXPECT_EQ(GameData::getInstance()->_listBadges.size(), 1u);
    EXPECT_EQ(GameData::getInstance()->_lockSprites.size(), 15u);

    // A page that has gone leaves nothing to badge and holds no icons.
    page()->removeFromParent();
    EXPECT_TRUE(GameData::getInstance()->_lockedNodes.empty());
    EXPECT_TRUE(GameData::getInstance()->_listIcons.empty());
    HostCallbacks::rewardCacheDone(true, 1);
    frames(1);
    EXPECT_TRUE(GameData::getInstance()->_lockSprites.empty());
}

TEST_F(MakeUpListsTest, AHairChoiceSwapsBothSlotsAndBrightensThemBackWhileAnEarringBrighteningStops) {
    startMakeUp();
    SpineNode* upper = page()->_upperSkeleton;
    SpineNode* lower = page()->_lowerSkeleton;
    open(1);
    choose(3);
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 3);
    expectWearing(upper, "earring_makeup", 4);
    frames(5);
    const float reached = red(upper, "earring_makeup");
    // A choice darkens the slot to 166 and each frame adds 4, so five frames give 186 / 255, about
    // 0.73.
    EXPECT_NEAR(reached, (166.0f + 5 * 4) / 255, 1e-4);

    // The hair list comes in; a tap while it still slides chooses the hair under the finger.
    page()->initListContent(0);
    // Three frames are too few for the slide, so the cells are still moving when the tap comes.
    frames(3);
    TableView* table = list()->getTableView();
    const Rect view = table->getWorldBoundingBox();
    TableViewCell* cell = nullptr;
    Vec2 centre;
    // Takes the first cell whose centre is inside the table's view. Which one that is depends on
    // how far the list has come, so the expectations below use the index found and not a fixed
    // hair.
    for (int i = 0; i < 10 && !cell; ++i) {
        cell = table->cellAtIndex(i);
        if (cell) centre = cell->convertToWorldSpace({cell->getContentSize().width / 2, cell->getContentSize().height / 2});
        if (cell && !view.containsPoint(centre)) cell = nullptr;
    }
    ASSERT_NE(cell, nullptr);
    const int hair = cell->getIdx();
    const float before = red(upper, "earring_makeup");
    // The earring has to be still brightening, or the last check could not tell a stopped fade
    // from a finished one.
    ASSERT_LT(before, 1.0f);
    tap(centre);
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), hair);
    expectWearing(upper, "hair_makeup", hair + 1);
    // Hair is spread over two skeletons, so one choice must change both, or the two halves would
    // show different hair.
    expectWearing(lower, "_hair_makeup", hair + 1);
    // The new choice takes the place of the earring's entry in the queue and is not added behind
    // it.
    EXPECT_EQ(page()->_fadeQueue, std::vector<int>{MakeUpMediator::LIST_HAIR});
    EXPECT_FLOAT_EQ(red(upper, "hair_makeup"), 166.0f / 255);
    EXPECT_FLOAT_EQ(red(lower, "_hair_makeup"), 166.0f / 255);
    // After 22 frames the red is 166 + 88 = 254; the 23rd would make it 258 and is held at 255.
    // The entry stays queued for one frame more and is then dropped.
    frames(23);
    EXPECT_FLOAT_EQ(red(upper, "hair_makeup"), 1.0f);
    EXPECT_FLOAT_EQ(red(lower, "_hair_makeup"), 1.0f);
    EXPECT_EQ(page()->_fadeQueue.size(), 1u);
    frames(1);
    EXPECT_TRUE(page()->_fadeQueue.empty());
    // The 24 frames would have been enough to finish the earring too, so an unchanged value shows
    // that its fade was given up where it stood.
    EXPECT_FLOAT_EQ(red(upper, "earring_makeup"), before);
}

TEST_F(MakeUpListsTest, TheNoJewelItemWearsTheFirstSkinAndAnEyeColourChangesTheEyes) {
    // Set before the page is built, so that the page takes the jewels from the store: index 5
    // shows as pifu6.
    GameData::getInstance()->setEarringIndex(5);
    GameData::getInstance()->setNecklaceIndex(5);
    startMakeUp();
    expectWearing(page()->_upperSkeleton, "earring_makeup", 6);
    open(1);
    choose(0);
    // No jewel is a skin like the others, so the slot still holds an attachment, the one of pifu1,
    // and is not emptied.
    expectWearing(page()->_upperSkeleton, "earring_makeup", 1);
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 0);
    open(2);
    choose(0);
    expectWearing(page()->_lowerSkeleton, "necklace_makeup", 1);
    EXPECT_EQ(GameData::getInstance()->getNecklaceIndex(), 0);

    open(3);
    choose(4);
    // The eye colour is a sprite in the page's layout and not a skeleton slot, so it is checked by
    // its texture. Item 4 shows eye5.png, again one higher than the index.
    auto* eye = dynamic_cast<Sprite*>(GameOther::seekNodeByName(page()->getReaderUINode(), "chushieye"));
    ASSERT_NE(eye, nullptr);
    // Without this, a sprite with no texture and a picture missing from the cache would both be
    // null and compare as equal.
    ASSERT_NE(eye->getTexture(), nullptr);
    EXPECT_EQ(eye->getTexture(), TextureCache::getInstance().getTextureForKey("eye5.png"));
}

TEST_F(MakeUpListsTest, ARebuiltPagePutsTheSavedChoicesBack) {
    startMakeUp();
    open(0);
    choose(8);
    open(1);
    choose(7);
    open(2);
    choose(2);
    // A second scene takes the place of the first, so what follows looks at a new page that can
    // know the choices only from GameData. The three chosen items differ from the defaults of 1, 0
    // and 0, so a page that fell back to those would fail here.
    director()->runWithScene(GameScene::createScene(1, true));
    frames(2);
    ASSERT_NE(page(), nullptr);
    expectWearing(page()->_upperSkeleton, "hair_makeup", 9);
    expectWearing(page()->_lowerSkeleton, "_hair_makeup", 9);
    expectWearing(page()->_upperSkeleton, "earring_makeup", 8);
    expectWearing(page()->_lowerSkeleton, "necklace_makeup", 3);
}

}  // namespace
