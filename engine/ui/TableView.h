#pragma once
// A scrolling list of cells along one axis: a ScrollView that asks a data source how many cells
// there are, how big each is and which node shows it, keeps only the cells in view as children
// and hands the others back for reuse. Cells stack from the top down (cell 0 at the top) in a
// vertical table and from the left in a horizontal one.
//
// Touches: a tap (a touch that began on a cell and ended without the finger travelling) is
// reported for that cell wherever the finger lifts. With drag-out on, a move away from the
// scrolling axis pulls the pressed cell out of the table instead of scrolling (a vertical table:
// more than DRAG_OUT_ACROSS sideways and less than that up or down; a horizontal one: risen more
// than DRAG_OUT_RISE and less than DRAG_OUT_ACROSS sideways); the delegate hears the pull begin,
// move and end, and the pulled cell counts as tapped. With the view's movable switch off, moves
// neither scroll nor pull; a simple tap still selects.
//
//   auto table = TableView::create(&source, {200, 600});   // vertical, cell 0 at the top
//   table->setDelegate(&listener);
//   layer->addChild(table);                                // loads its cells on entering
//   table->setContentOffsetInDuration(table->maxContainerOffset(), 0.5f);
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {

class TableView;

// One row (or column) of a table. Its index is INVALID_INDEX while it waits for reuse.
class TableViewCell : public Node {
public:
    static constexpr int INVALID_INDEX = -1;
    static RefPtr<TableViewCell> create() { return createNode<TableViewCell>(); }
    const char* typeName() const override { return "cell"; }
    int getIdx() const { return _idx; }
    void setIdx(int idx) { _idx = idx; }
    void reset() { _idx = INVALID_INDEX; }

private:
    int _idx = INVALID_INDEX;
};

// Answers the table's questions. The table does not own it.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, int idx) = 0;
    // The cell showing idx: one from table->dequeueCell() or a new one.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, int idx) = 0;
};

// Hears taps and the pressed cell's touch phases. The table does not own it.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* /*table*/, TableViewCell* /*cell*/) {}
    // With drag-out on, at every touch the table takes and when that touch ends or is
    // cancelled; the cell may be null when the touch did not begin on one.
    virtual void tableCellTouchBegan(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellTouchEnded(TableView* /*table*/, TableViewCell* /*cell*/) {}
    // A drag-out of the pressed cell: its start, each later move, its end.
    virtual void scrollOnTouchBegin(TableView* /*table*/, TableViewCell* /*cell*/, Touch* /*touch*/) {}
    virtual void scrollOnTouchMoved(TableView* /*table*/, TableViewCell* /*cell*/, Touch* /*touch*/) {}
    virtual void scrollOnTouchEnd(TableView* /*table*/, TableViewCell* /*cell*/, Touch* /*touch*/) {}
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    // Drag-out thresholds in whole pixels, measured from where the touch began.
    static constexpr int DRAG_OUT_ACROSS = 50;
    static constexpr int DRAG_OUT_RISE = 10;

    static RefPtr<TableView> create(TableViewDataSource* source, const Size& viewSize) {
        return createNode<TableView>(source, viewSize);
    }
    using ScrollView::init;
    bool init(TableViewDataSource* source, const Size& viewSize);
    const char* typeName() const override { return "table"; }

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDelegate(TableViewDelegate* d);
    TableViewDelegate* getDelegate() const { return _delegate; }

    void setDirection(Direction d) override;
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }
    void setDragOut(bool on) { _dragOut = on; }
    bool isDragOut() const { return _dragOut; }

    // Asks the data source again for everything. The first call shows the first cells; later
    // calls keep the distance scrolled from the first cell.
    void reloadData();
    // The cell showing idx now, or null when idx is out of view.
    TableViewCell* cellAtIndex(int idx) const;
    // A cell that has left the view, ready to show another index; null when none waits.
    RefPtr<TableViewCell> dequeueCell();
    // Cells in view (children of the container) and cells waiting for reuse.
    size_t usedCellCount() const { return _cellsUsed.size(); }
    size_t freeCellCount() const { return _cellsFreed.size(); }
    int numberOfCells() const { return _cellCount; }

    void setContentSize(const Size& s) override;
    void onEnter() override;
    void onExit() override;
    // Cells waiting for reuse are off the tree; their actions and timers stop with the table's.
    void cleanup() override;
    ~TableView() override;

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onContentOffsetChanged() override { updateCells(); }

private:
    // Distance along the fill direction from the first cell's leading edge.
    float fillDistance(const Vec2& containerPoint) const;
    float scrolledDistance() const;
    void scrollToDistance(float distance);
    int indexAtDistance(float distance) const;
    Vec2 cellOrigin(int idx) const;
    void layOut();
    void updateCells();
    void recycle(size_t usedIndex);
    bool dragOutStarts(const Touch* touch) const;
    void endTouch(Touch* touch, bool ended);

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _delegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::TOP_DOWN;
    bool _dragOut = false;
    bool _laidOut = false;
    bool _updatingCells = false;

    int _cellCount = 0;
    std::vector<float> _cellEdges;  // _cellCount + 1 cumulative sizes along the fill direction
    std::vector<RefPtr<TableViewCell>> _cellsUsed;  // sorted by index
    std::vector<RefPtr<TableViewCell>> _cellsFreed;
    size_t _mostCellsUsed = 0;  // bounds the free list

    RefPtr<TableViewCell> _pressedCell;
    bool _tapPossible = false;
    bool _draggingOut = false;
};

}  // namespace engine
