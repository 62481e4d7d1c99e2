#pragma once
// Item lists: the scrolling column of icons a page shows in its rack (hair styles, jewels, eye
// colours, dresses...). ListMediator is the list itself, a layer that owns an engine TableView
// and answers its questions from a vector of icons; each icon is a GameListIconMediator that
// lays out the item picture with its optional extra pictures (a tool, the reward badge, a top
// or a base) and, when tapped, tells the page which item was chosen.
//
//   std::vector<engine::RefPtr<ListIconMediator>> icons;
//   icons.push_back(GameListIconMediator::initSprite(0, sprite, "", "", ""));
//   auto list = ListMediator::create();
//   list->setListView(icons, true, area->getContentSize(), false);
//   area->addChild(list, 0, 100);
//   list->runSlideEnd({0, area->getContentSize().height});
//
// The icons persist across cell reuse: the table only makes and recycles the cells that carry
// them. A list holds one reference to each of its icons until it leaves the stage.
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"
#include "game/core/GameMediator.h"

// A page that shows item lists: told which item the player chose. `iconImage` is the tapped
// icon's item picture (tag 111); its parent is the icon.
class ListClickReceiver {
public:
    virtual ~ListClickReceiver() = default;
    virtual void onListClick(engine::Node* iconImage, int index) = 0;
};

// One cell's content: the item picture and what is laid out around it.
class ListIconMediator : public GameMediator {
public:
    static constexpr int TAG_IMAGE = 111;
    static constexpr int TAG_TOOL = 121;  // the tool picture, or the reward badge

    virtual void onBeginTouch(engine::Touch* touch);
    virtual void onMoveTouch(engine::Touch*) {}
    virtual void onEndTouch(engine::Touch*) {}
    virtual void onClick() {}
    virtual std::string getFileName() { return _fileName; }
    virtual void setFileName(const std::string& name) { _fileName = name; }

    // Lays out the item picture (a copy of `sprite`) and the optional tool, top and base
    // pictures ("" when absent), and sizes the icon to hold them. A tool picture "getfree.png"
    // is the reward badge: it sits on the item's bottom edge and joins GameData's badge list.
    // `gap` is the room left under the pictures (the dress-up lists leave more).
    void addFileName(engine::Sprite* sprite, const std::string& toolFile, const std::string& topFile,
                     const std::string& baseFile, float gap = kGap);
    static constexpr float kGap = 30, kDressUpGap = 50;

private:
    std::string _fileName;
};

// An icon of a game page's list: knows its item's position and the page that owns it.
class GameListIconMediator : public ListIconMediator {
public:
    static engine::RefPtr<GameListIconMediator> create() { return engine::createNode<GameListIconMediator>(); }
    // A laid-out icon for item `num`.
    static engine::RefPtr<GameListIconMediator> initSprite(int num, engine::Sprite* sprite, const std::string& toolFile,
                                                           const std::string& topFile, const std::string& baseFile,
                                                           float gap = kGap);

    virtual int getnum() { return _num; }
    virtual void setnum(int n) { _num = n; }
    // The page told of a tap; it answers when it is a ListClickReceiver.
    virtual engine::Node* getparentNode() { return _parentNode; }
    virtual void setparentNode(engine::Node* n) { _parentNode = n; }
    virtual bool getisvertical() { return _isVertical; }
    virtual void setisvertical(bool v) { _isVertical = v; }

    void onBeginTouch(engine::Touch*) override {}
    void onMoveTouch(engine::Touch*) override {}
    void onEndTouch(engine::Touch*) override {}
    // Tells the owning page: onListClick(item picture, num).
    void onClick() override;

private:
    int _num = 0;
    engine::Node* _parentNode = nullptr;  // not owning: the page outlives its lists
    bool _isVertical = false;
};

class ListMediator : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static engine::RefPtr<ListMediator> create() { return engine::createNode<ListMediator>(); }

    // Takes the icons (one cell each, in order), sizes the list and builds its table view: a
    // vertical list stacks its cells from the top, a horizontal one from the left.
    void setListView(const std::vector<engine::RefPtr<ListIconMediator>>& items, bool vertical, const engine::Size& size,
                     bool dragOut);
    engine::TableView* getTableView() const { return _tableView.get(); }
    const std::vector<engine::RefPtr<ListIconMediator>>& getItems() const { return _items; }

    // The slides. Offsets run from the smallest allowed (the first cells in view) to the
    // largest (the last cells).
    void runEndSlideStart();  // from the end back to the start in 0.5 s
    void runStartSlideEnd();  // from the start to the end in 0.5 s
    // Shows the end of the list at once; a vertical list passes through `offset` first.
    void runSlideEnd(const engine::Vec2& offset);
    engine::Vec2 getListMinContentOffset() const;
    engine::Vec2 getListMaxContentOffset() const;

    // The size of the cell for icon i: the icon's length along the list, at least 100, and the
    // list's whole breadth across it.
    engine::Size getIconSize(int i) const;

    virtual engine::Node* getCallBackNode() { return _callBackNode; }
    virtual void setCallBackNode(engine::Node* n) { _callBackNode = n; }

    // Set while an icon is being dragged out of any list; taps are ignored meanwhile.
    static bool isTableMove;

    int numberOfCellsInTableView(engine::TableView*) override { return static_cast<int>(_items.size()); }
    engine::Size tableCellSizeForIndex(engine::TableView*, int idx) override { return getIconSize(idx); }
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, int idx) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell* cell) override;
    void tableCellTouchBegan(engine::TableView*, engine::TableViewCell*) override { isTableMove = false; }
    void scrollOnTouchBegin(engine::TableView*, engine::TableViewCell* cell, engine::Touch* touch) override;
    void scrollOnTouchMoved(engine::TableView*, engine::TableViewCell* cell, engine::Touch* touch) override;
    void scrollOnTouchEnd(engine::TableView*, engine::TableViewCell* cell, engine::Touch* touch) override;

    // Gives up the icons.
    void onExit() override;

private:
    ListIconMediator* itemFor(engine::TableViewCell* cell) const;

    bool _vertical = false;
    engine::RefPtr<engine::TableView> _tableView;
    std::vector<engine::RefPtr<ListIconMediator>> _items;
    engine::Node* _callBackNode = nullptr;
};
