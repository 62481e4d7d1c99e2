#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The free list keeps at least this many cells, and never more than the most ever in view: a
// data source that makes new cells instead of dequeuing does not grow it without bound.
constexpr size_t kMinFreeCells = 8;

bool byIndex(const RefPtr<TableViewCell>& cell, int idx) { return cell->getIdx() < idx; }

}  // namespace

bool TableView::init(TableViewDataSource* source, const Size& viewSize) {
    if (!ScrollView::init(viewSize)) return false;
    _dataSource = source;
    return true;
}

void TableView::setDelegate(TableViewDelegate* d) {
    _delegate = d;
    setScrollDelegate(d);
}

void TableView::setDirection(Direction d) {
    if (d == getDirection()) return;
    ScrollView::setDirection(d);
    if (_laidOut) {
        _laidOut = false;
        reloadData();
    }
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == _fillOrder) return;
    _fillOrder = order;
    if (_laidOut) {
        _laidOut = false;
        reloadData();
    }
}

void TableView::setContentSize(const Size& s) {
    ScrollView::setContentSize(s);
    if (_laidOut) reloadData();
}

void TableView::onEnter() {
    ScrollView::onEnter();
    if (!_laidOut && _dataSource) reloadData();
}

void TableView::cleanup() {
    ScrollView::cleanup();
    for (auto& cell : _cellsFreed) cell->cleanup();
}

// A waiting cell's running action holds what it moves: without a cleanup the cell's pictures
// would outlive the table.
TableView::~TableView() {
    for (auto& cell : _cellsFreed) cell->cleanup();
}

void TableView::onExit() {
    // The dispatcher drops a touch in progress; its pressed cell goes with it.
    _pressedCell = nullptr;
    _tapPossible = false;
    _draggingOut = false;
    ScrollView::onExit();
}

// --- geometry ---------------------------------------------------------------------------------

float TableView::fillDistance(const Vec2& p) const {
    if (getDirection() == Direction::HORIZONTAL) return p.x;
    if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return p.y;
    return getContainer()->getContentSize().height - p.y;
}

float TableView::scrolledDistance() const {
    // The fill distance of the view's leading edge (its top in a top-down table).
    const Vec2 offset = getContentOffset();
    const Size& view = getContentSize();
    if (getDirection() == Direction::HORIZONTAL) return -offset.x;
    if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return -offset.y;
    return getContainer()->getContentSize().height - view.height + offset.y;
}

void TableView::scrollToDistance(float distance) {
    Vec2 offset = getContentOffset();
    const Size& view = getContentSize();
    if (getDirection() == Direction::HORIZONTAL)
        offset.x = -distance;
    else if (_fillOrder == VerticalFillOrder::BOTTOM_UP)
        offset.y = -distance;
    else
        offset.y = distance - getContainer()->getContentSize().height + view.height;
    setContentOffset(offset);
}

int TableView::indexAtDistance(float distance) const {
    if (_cellCount == 0 || !(distance >= 0) || distance >= _cellEdges.back()) return TableViewCell::INVALID_INDEX;
    auto it = std::upper_bound(_cellEdges.begin(), _cellEdges.end(), distance);
    return std::min(static_cast<int>(it - _cellEdges.begin()) - 1, _cellCount - 1);
}

Vec2 TableView::cellOrigin(int idx) const {
    if (getDirection() == Direction::HORIZONTAL) return Vec2(_cellEdges[idx], 0);
    if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return Vec2(0, _cellEdges[idx]);
    return Vec2(0, getContainer()->getContentSize().height - _cellEdges[idx + 1]);
}

void TableView::layOut() {
    _cellCount = _dataSource ? std::max(0, _dataSource->numberOfCellsInTableView(this)) : 0;
    _cellEdges.assign(1, 0.0f);
    _cellEdges.reserve(static_cast<size_t>(_cellCount) + 1);
    const bool horizontal = getDirection() == Direction::HORIZONTAL;
    for (int i = 0; i < _cellCount; ++i) {
        const Size s = _dataSource->tableCellSizeForIndex(this, i);
        const float along = horizontal ? s.width : s.height;
        _cellEdges.push_back(_cellEdges.back() + (std::isfinite(along) && along > 0 ? along : 0));
    }
    // The container covers at least the view, so a short table rests at its leading edge and
    // both allowed offsets coincide.
    const Size& view = getContentSize();
    const float total = _cellEdges.back();
    getContainer()->setContentSize(horizontal ? Size(std::max(total, view.width), view.height)
                                              : Size(view.width, std::max(total, view.height)));
}

// --- cells ------------------------------------------------------------------------------------

void TableView::reloadData() {
    const float scrolled = _laidOut ? scrolledDistance() : 0;
    while (!_cellsUsed.empty()) recycle(_cellsUsed.size() - 1);
    layOut();
    _laidOut = true;
    const float axisView = getDirection() == Direction::HORIZONTAL ? getContentSize().width : getContentSize().height;
    // A table that got shorter is not left scrolled past its last cell.
    scrollToDistance(std::clamp(scrolled, 0.0f, std::max(0.0f, _cellEdges.back() - axisView)));
    updateCells();
}

TableViewCell* TableView::cellAtIndex(int idx) const {
    auto it = std::lower_bound(_cellsUsed.begin(), _cellsUsed.end(), idx, byIndex);
    return it != _cellsUsed.end() && (*it)->getIdx() == idx ? it->get() : nullptr;
}

RefPtr<TableViewCell> TableView::dequeueCell() {
    if (_cellsFreed.empty()) return nullptr;
    RefPtr<TableViewCell> cell = _cellsFreed.back();
    _cellsFreed.pop_back();
    return cell;
}

void TableView::recycle(size_t usedIndex) {
    RefPtr<TableViewCell> cell = _cellsUsed[usedIndex];
    _cellsUsed.erase(_cellsUsed.begin() + static_cast<long>(usedIndex));
    // No cleanup: actions on what the cell shows pause off screen and go on when it returns.
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell.get(), false);
    cell->reset();
    _cellsFreed.push_back(cell);
    if (_cellsFreed.size() > std::max(kMinFreeCells, _mostCellsUsed)) {
        _cellsFreed.front()->cleanup();
        _cellsFreed.erase(_cellsFreed.begin());
    }
}

void TableView::updateCells() {
    // A data source that scrolls or reloads from inside tableCellAtIndex gets the outer pass.
    if (!_laidOut || _updatingCells) return;
    _updatingCells = true;
    const Vec2 offset = getContentOffset();
    const Size& view = getContentSize();
    const float d0 = fillDistance(-offset), d1 = fillDistance(Vec2(view.width, view.height) - offset);
    const float from = std::min(d0, d1), to = std::max(d0, d1);
    // Cells overlapping (from, to): the first whose far edge is past `from`, the last whose near
    // edge is before `to`.
    const int first = static_cast<int>(std::upper_bound(_cellEdges.begin() + 1, _cellEdges.end(), from) -
                                       (_cellEdges.begin() + 1));
    const int last = static_cast<int>(std::lower_bound(_cellEdges.begin(), _cellEdges.end() - 1, to) -
                                      _cellEdges.begin()) - 1;

    for (size_t i = _cellsUsed.size(); i-- > 0;) {
        const int idx = _cellsUsed[i]->getIdx();
        if (idx < first || idx > last) recycle(i);
    }
    for (int idx = first; idx <= last && idx < _cellCount; ++idx) {
        if (cellAtIndex(idx)) continue;
        RefPtr<TableViewCell> cell = _dataSource ? _dataSource->tableCellAtIndex(this, idx) : nullptr;
        if (!cell) {
            log("TableView: the data source gave no cell for index %d", idx);
            continue;
        }
        // A cell handed out twice is taken from its old place.
        _cellsFreed.erase(std::remove(_cellsFreed.begin(), _cellsFreed.end(), cell), _cellsFreed.end());
        _cellsUsed.erase(std::remove(_cellsUsed.begin(), _cellsUsed.end(), cell), _cellsUsed.end());
        cell->setIdx(idx);
        cell->setPosition(cellOrigin(idx));
        if (cell->getParent() != getContainer()) {
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            getContainer()->addChild(cell);
        }
        _cellsUsed.insert(std::lower_bound(_cellsUsed.begin(), _cellsUsed.end(), idx, byIndex), cell);
    }
    _mostCellsUsed = std::max(_mostCellsUsed, _cellsUsed.size());
    _updatingCells = false;
}

// --- touches ----------------------------------------------------------------------------------

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    const int idx = indexAtDistance(fillDistance(getContainer()->convertToNodeSpace(touch->getLocation())));
    _pressedCell = idx == TableViewCell::INVALID_INDEX ? nullptr : cellAtIndex(idx);
    _tapPossible = _pressedCell != nullptr;
    _draggingOut = false;
    if (_dragOut && _delegate) _delegate->tableCellTouchBegan(this, _pressedCell.get());
    return true;
}

bool TableView::dragOutStarts(const Touch* touch) const {
    const Vec2 d = touch->getLocation() - touch->getStartLocation();
    const int dx = static_cast<int>(d.x), dy = static_cast<int>(d.y);
    if (getDirection() == Direction::HORIZONTAL) return std::abs(dx) < DRAG_OUT_ACROSS && dy > DRAG_OUT_RISE;
    return std::abs(dx) > DRAG_OUT_ACROSS && std::abs(dy) < DRAG_OUT_ACROSS;
}

void TableView::onTouchMoved(Touch* touch) {
    if (!isTouchTracked()) return;
    // A finger that travels makes no tap, even where the table cannot follow it.
    if (travel(touch) > getTouchSlop()) _tapPossible = false;
    if (!isMovable()) return;
    if (_dragOut && _pressedCell && !isDragging()) {
        if (_draggingOut) {
            if (_delegate) _delegate->scrollOnTouchMoved(this, _pressedCell.get(), touch);
            return;
        }
        if (dragOutStarts(touch)) {
            _draggingOut = true;
            if (_delegate) _delegate->scrollOnTouchBegin(this, _pressedCell.get(), touch);
            return;
        }
    }
    ScrollView::onTouchMoved(touch);
}

void TableView::onTouchEnded(Touch* touch) { endTouch(touch, true); }

void TableView::onTouchCancelled(Touch* touch) { endTouch(touch, false); }

void TableView::endTouch(Touch* touch, bool ended) {
    if (!isTouchTracked()) return;
    RefPtr<TableViewCell> cell = std::move(_pressedCell);
    const bool draggedOut = _draggingOut;
    // A cell pulled out and let go counts as tapped.
    const bool tapped = ended && cell && (_tapPossible || draggedOut);
    _pressedCell = nullptr;
    _tapPossible = false;
    _draggingOut = false;
    if (draggedOut && _delegate) _delegate->scrollOnTouchEnd(this, cell.get(), touch);
    if (ended)
        ScrollView::onTouchEnded(touch);
    else
        ScrollView::onTouchCancelled(touch);
    if (tapped && _delegate) _delegate->tableCellTouched(this, cell.get());
    if (_dragOut && _delegate) _delegate->tableCellTouchEnded(this, cell.get());
}

}  // namespace engine
