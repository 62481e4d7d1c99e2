#pragma once
// What the game scene needs of a page: the girl layout to work on, the refresh flag, and the
// rule that every touch that begins goes to the menu first.
#include "game/core/GameMediator.h"

class GamePage : public GameMediator {
public:
    virtual void setReaderUINode(engine::Node* n) { _readerUINode = n; }
    virtual engine::Node* getReaderUINode() { return _readerUINode; }
    void setRefresh(bool r) { _isRefresh = r; }
    bool isRefresh() const { return _isRefresh; }

    // Hands the touch to the menu; true when a menu button used it.
    bool offerToMenu(engine::Touch* touch);

protected:
    engine::Node* _readerUINode = nullptr;
    bool _isRefresh = false;
};

// The page of a house whose tools have not arrived yet: it only passes touches to the menu.
class PlainPage : public GamePage {
public:
    bool onTouchBegan(engine::Touch* touch) override;
};

// The page for house 0 (spa), 1 (makeup) or 2 (dress-up).
engine::RefPtr<GamePage> createPage(int houseIndex);
