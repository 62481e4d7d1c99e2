/*
 * Lays out item icons and feeds them to an engine TableView. setListView stores the icons and
 * builds the table, which then asks this layer for cell sizes and cells; a tap comes back through
 * tableCellTouched and itemFor to the icon's onClick, which calls the page's onListClick. The
 * isTableMove flag is shared by the lists and separates drags from taps. The slide methods do
 * nothing until setListView has built a table.
 */
#include "game/toolkit/ListMediator.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/core/GameData.h"
#include "game/toolkit/GameOther.h"

bool ListMediator::isTableMove = false;

namespace {

constexpr float kMinCellLength = 100;
constexpr float kSlideSeconds = 0.5f;
// The horizontal reach of a tool picture tilted by 28 and by 20 degrees (sin 28, sin 20).
constexpr float kSin28 = 0.46947157f;
constexpr float kSin20 = 0.34202012f;

}  // namespace

// --- icons ------------------------------------------------------------------------------------

void ListIconMediator::onBeginTouch(engine::Touch*) { engine::logDebug("list touch"); }

// The size is set in stages: a plain size first, which the tool branches read for placing, then a
// wider one that replaces it. The top picture hangs from the result, so it must be placed after
// the sizing. A null sprite leaves the icon untouched.
void ListIconMediator::addFileName(engine::Sprite* sprite, const std::string& toolFile, const std::string& topFile,
                                   const std::string& baseFile, float gap) {
    if (!sprite) return;
    setFileName(sprite->getName());

    auto picture = GameOther::cloneSprite(sprite);
    addChild(picture, 3, TAG_IMAGE);
    setAnchorPoint({0.5f, 0.5f});
    const float w = picture->getContentSize().width, h = picture->getContentSize().height;
    const std::string& name = picture->getName();
    picture->setPosition(0, 0);
    // A name part, written in two pieces so that it is not taken for a file of its own.
    if (name.find("_jiejing" ".png") != std::string::npos) {
        setContentSize({w, h});
        return;
    }
    // A picture of 100 by 80 with gap 30 gives 120 by 110. This size stays when a tool other than
    // the badge fits none of the families below.
    setContentSize({w * 0.5f + 70, h + gap});
    if (containsAny(name, {"saihonghe_", "erdinghe_", "meitong_"})) picture->setPositionY(-30);

    if (!toolFile.empty()) {
        auto tool = engine::Sprite::create(toolFile);
        tool->setName(toolFile);
        tool->setAnchorPoint({0.5f, 0.5f});
        addChild(tool, 3, TAG_TOOL);
        const float t = tool->getContentSize().width, th = tool->getContentSize().height;
        const engine::Size icon = getContentSize();  // the size of the plain layout above
        if (toolFile == "getfree.png") {
            tool->setLocalZOrder(4);
            // With a picture 80 high and a badge 20 high the centre lies at -30, so the badge ends
            // at -40, half the picture's height down.
            tool->setPosition(picture->getPositionX(), -h * 0.5f + th * 0.5f);
            GameData::getInstance()->_listBadges.push_back(tool);
        }
        // The tool stands beside the item, tilted for the pencils and brushes, and the icon
        // widens to take in its reach.
        float width = -1;
        const engine::Vec2 p = picture->getPosition();
        if (containsAny(toolFile, {"toushi_", "yanbushuizuan_", "zuibushuizuan_", "erhuan_", "jinglingershi_"})) {
            picture->setPosition(p.x, p.y - 20);
            tool->setPosition(picture->getPosition());
            width = w * 0.5f + 40 + t * 0.5f;
        } else if (containsAny(toolFile, {"erding_"})) {
            tool->setPosition(p);
            width = w * 0.5f + 40 + t * 0.5f;
        } else if (containsAny(toolFile, {"yanxianbi_", "erbuhuawenshua_"})) {
            picture->setPosition(p.x - 20, p.y - 30);
            tool->setRotation(-28);
            tool->setPosition(icon.width * 0.5f - 30, -10);
            // A tilted tool reaches sideways by its height times the sine: w 100 and th 200 give
            // 50 + 40 + 93.9, about 184.
            width = w * 0.5f + 40 + th * kSin28;
        } else if (containsAny(toolFile, {"yanyingbi_"})) {
            picture->setPosition(p.x - 20, p.y - 35);
            tool->setRotation(-20);
            tool->setPosition(icon.width * 0.5f - 30, -10);
            width = w * 0.5f + 40 + th * kSin20 + 20;
        } else if (containsAny(toolFile, {"jiemaoshua_", "chungaobishua_"})) {
            // The picture goes left by nearly its whole width, to -90 for w 100, so the width
            // below counts all of w and not half.
            picture->setPosition(10 - w, p.y - 23);
            tool->setRotation(-20);
            tool->setPosition(0, -3);
            width = w + 40 + th * kSin20;
        } else if (containsAny(toolFile, {"saihongshua_"})) {
            tool->setPosition(icon.width * 0.5f - t * 0.25f, icon.height * 0.5f + p.y - 15);
            width = w * 0.5f + 40 + t;
        }
        if (width >= 0) setContentSize({width, h + gap});
    }
    // This is the final size for a badge without top or base; an item with no extras at all is
    // sized again at the end, 40 wider than its picture.
    if ((toolFile.empty() || toolFile == "getfree.png") && topFile.empty() && baseFile.empty())
        setContentSize({w, h * picture->getScaleY() + gap});
    if (!topFile.empty()) {
        auto top = engine::Sprite::create(topFile);
        top->setName(topFile);
        top->setAnchorPoint({0.5f, 1.0f});
        top->setPosition(getContentSize().width * 0.5f, getContentSize().height);
        addChild(top, 1);
    }
    if (!baseFile.empty()) {
        auto base = engine::Sprite::create(baseFile);
        base->setName(baseFile);
        base->setAnchorPoint({0.5f, 0.5f});
        base->setPosition(0, -h * 0.5f);
        addChild(base, 1);
    }
    if (toolFile.empty() && topFile.empty() && baseFile.empty()) setContentSize({w + 40, h + gap});
}

engine::RefPtr<GameListIconMediator> GameListIconMediator::initSprite(int num, engine::Sprite* sprite,
                                                                      const std::string& toolFile,
                                                                      const std::string& topFile,
                                                                      const std::string& baseFile, float gap) {
    auto icon = create();
    icon->addFileName(sprite, toolFile, topFile, baseFile, gap);
    icon->setnum(num);
    return icon;
}

void GameListIconMediator::onClick() {
    // initSprite sets no parent, so the page must call setparentNode before a tap can reach it; a
    // null parent casts to null and the tap is dropped.
    auto* page = dynamic_cast<ListClickReceiver*>(getparentNode());
    if (page) page->onListClick(getChildByTag(TAG_IMAGE), getnum());
}

// --- the list ---------------------------------------------------------------------------------

void ListMediator::setListView(const std::vector<engine::RefPtr<ListIconMediator>>& items, bool vertical,
                               const engine::Size& size, bool dragOut) {
    // Icons, direction and size go in before the table is made, because getIconSize answers the
    // table from all three.
    _items = items;
    _vertical = vertical;
    setContentSize(size);
    if (_tableView) _tableView->removeFromParent();
    _tableView = engine::TableView::create(this, size);
    _tableView->setDelegate(this);
    _tableView->setDirection(vertical ? engine::ScrollView::Direction::VERTICAL : engine::ScrollView::Direction::HORIZONTAL);
    _tableView->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    _tableView->setPosition(0, 0);
    addChild(_tableView);
    _tableView->setDragOut(dragOut);
}

engine::Size ListMediator::getIconSize(int i) const {
    // An index outside the list gets a zero size. In a vertical list 120 wide, an icon of 140 by
    // 80 gets a cell of 120 by 100.
    if (i < 0 || i >= static_cast<int>(_items.size())) return {};
    const engine::Size& icon = _items[i]->getContentSize();
    if (_vertical) return {getContentSize().width, std::max(icon.height, kMinCellLength)};
    return {std::max(icon.width, kMinCellLength), getContentSize().height};
}

engine::RefPtr<engine::TableViewCell> ListMediator::tableCellAtIndex(engine::TableView* table, int idx) {
    if (engine::TableViewCell* shown = table->cellAtIndex(idx)) return shown;
    auto cell = engine::TableViewCell::create();
    const engine::Size size = getIconSize(idx);
    cell->setContentSize(size);
    if (idx >= 0 && idx < static_cast<int>(_items.size())) {
        ListIconMediator* icon = _items[idx].get();
        // The icon may still sit in an earlier cell and a node has one parent, so it is detached
        // first; the reference in _items keeps it alive in between.
        icon->removeFromParent();
        icon->setPosition(size.width * 0.5f, size.height * 0.5f);
        cell->addChild(icon);
    }
    return cell;
}

ListIconMediator* ListMediator::itemFor(engine::TableViewCell* cell) const {
    if (!cell) return nullptr;
    const int idx = cell->getIdx();
    // After onExit the vector is empty, so a late touch finds no icon and is dropped.
    return idx >= 0 && idx < static_cast<int>(_items.size()) ? _items[idx].get() : nullptr;
}

void ListMediator::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (isTableMove) return;
    if (ListIconMediator* icon = itemFor(cell)) icon->onClick();
}

void ListMediator::scrollOnTouchBegin(engine::TableView*, engine::TableViewCell* cell, engine::Touch* touch) {
    isTableMove = false;
    if (ListIconMediator* icon = itemFor(cell)) icon->onBeginTouch(touch);
}

void ListMediator::scrollOnTouchMoved(engine::TableView*, engine::TableViewCell* cell, engine::Touch* touch) {
    // The flag outlives the touch: scrollOnTouchEnd leaves it set and the next touch that begins
    // clears it, so a tap reported after a drag chooses nothing.
    isTableMove = true;
    if (ListIconMediator* icon = itemFor(cell)) icon->onMoveTouch(touch);
}

void ListMediator::scrollOnTouchEnd(engine::TableView*, engine::TableViewCell* cell, engine::Touch* touch) {
    if (ListIconMediator* icon = itemFor(cell)) icon->onEndTouch(touch);
}

engine::Vec2 ListMediator::getListMinContentOffset() const {
    return _tableView ? _tableView->minContainerOffset() : engine::Vec2();
}
engine::Vec2 ListMediator::getListMaxContentOffset() const {
    return _tableView ? _tableView->maxContainerOffset() : engine::Vec2();
}

void ListMediator::runEndSlideStart() {
    if (!_tableView) return;
    // Reloading comes first so that the offsets read next belong to the current icons; the jump to
    // the far end has no animation, only the way back has.
    _tableView->reloadData();
    _tableView->setContentOffset(getListMaxContentOffset());
    _tableView->setContentOffsetInDuration(getListMinContentOffset(), kSlideSeconds);
}

void ListMediator::runStartSlideEnd() {
    if (!_tableView) return;
    _tableView->reloadData();
    _tableView->setContentOffset(getListMinContentOffset());
    _tableView->setContentOffsetInDuration(getListMaxContentOffset(), kSlideSeconds);
}

void ListMediator::runSlideEnd(const engine::Vec2& offset) {
    if (!_tableView) return;
    _tableView->reloadData();
    if (_vertical) {
        _tableView->setContentOffset(offset);
        _tableView->setContentOffsetInDuration(getListMaxContentOffset(), 0);
    } else {
        // A horizontal list ignores the argument and rests at its smallest offset.
        _tableView->setContentOffset(getListMinContentOffset());
    }
}

void ListMediator::onExit() {
    engine::Layer::onExit();
    // From here numberOfCellsInTableView answers 0, so a list put back on the stage needs
    // setListView again.
    _items.clear();
}
