#pragma once
// The page the game scene shows for each house. Every page is a GameDragMediator: it takes the
// girl layout and the refresh flag from the scene and hands every touch that begins to the menu
// first.
#include "game/toolkit/GameDragMediator.h"

// The page of a house whose tools have not arrived yet: it only passes touches to the menu.
class PlainPage : public GameDragMediator {
public:
    bool onTouchBegan(engine::Touch* touch) override;
};

// The page for house 0 (spa), 1 (makeup) or 2 (dress-up).
engine::RefPtr<GameDragMediator> createPage(int houseIndex);
