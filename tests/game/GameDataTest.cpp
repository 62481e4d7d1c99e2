#include <gtest/gtest.h>

#include "game/core/GameData.h"

namespace {

// The store lives for the process and other tests change it; a new store is its defaults
// (restoreDefaults), so every choice and flag checked here is changed first and must come back.
TEST(GameData, RestoredDefaultsAreWhatANewStoreHolds) {
    GameData* d = GameData::getInstance();
    EXPECT_EQ(d, GameData::getInstance());
    d->setHairIndex(5);
    d->setNecklaceIndex(3);
    d->setEarringIndex(2);
    for (auto* list : {&d->_eyeLockList, &d->_hairLockList, &d->_earringLockList, &d->_dressLockList,
                       &d->_necklaceLockList, &d->_shoesLockList})
        list->assign(list->size(), true);
    d->sethuazhuangADVector(std::vector<bool>(33, true));
    d->setBgLockVector({true, true, true, true});
    d->restoreDefaults();
    EXPECT_EQ(d->getHairIndex(), 1);
    EXPECT_EQ(d->getNecklaceIndex(), 0);
    EXPECT_EQ(d->getEarringIndex(), 0);
    EXPECT_EQ(d->getMakeUpRender(), nullptr);
    for (const auto* list : {&d->_eyeLockList, &d->_hairLockList, &d->_earringLockList, &d->_dressLockList,
                             &d->_necklaceLockList, &d->_shoesLockList}) {
        ASSERT_EQ(list->size(), 33u);
        for (bool f : *list) EXPECT_FALSE(f);
    }
    EXPECT_EQ(d->gethuazhuangADVector(), std::vector<bool>(33, false));
    EXPECT_EQ(d->getBgLockVector(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(d->getappname(), "Glimmora");
}

TEST(GameData, ANewGameForgetsTheRoomsAndKeepsTheItems) {
    GameData* d = GameData::getInstance();
    d->restoreDefaults();
    // No dress is chosen: she wears the outfit she starts in (dress 0 is a dress of its own).
    EXPECT_EQ(d->getDressIndex(), GameData::NO_DRESS);
    EXPECT_EQ(d->getShoseIndex(), 0);
    d->setDressIndex(4);
    d->setShoseIndex(3);
    d->setHairIndex(5);
    d->_hairLockList[4] = true;
    d->setRoomLook(0, {NodeLook{}});
    d->setRoomLook(1, {NodeLook{}, NodeLook{}});
    d->forgetRooms();
    EXPECT_EQ(d->getDressIndex(), GameData::NO_DRESS);
    EXPECT_EQ(d->getShoseIndex(), 0);
    EXPECT_TRUE(d->getRoomLook(0).empty());
    EXPECT_TRUE(d->getRoomLook(1).empty());
    EXPECT_EQ(d->getHairIndex(), 5);
    EXPECT_TRUE(d->_hairLockList[4]);
    d->restoreDefaults();
}

TEST(GameData, FlagListsComeOutAsCopies) {
    GameData* d = GameData::getInstance();
    auto flags = d->gethuazhuangADVector();
    flags[3] = true;
    EXPECT_FALSE(d->gethuazhuangADVector()[3]);
    d->sethuazhuangADVector(flags);
    EXPECT_TRUE(d->gethuazhuangADVector()[3]);
    // Clears entry 3 again through the setter, as the store outlives this test.
    flags[3] = false;
    d->sethuazhuangADVector(flags);
    auto bg = d->getBgLockVector();
    // The copy now has five entries; the store keeps four because this copy is never set.
    bg.push_back(true);
    EXPECT_EQ(d->getBgLockVector().size(), 4u);
}

}  // namespace
