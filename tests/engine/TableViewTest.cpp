#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/ui/TableView.h"
#include "support/EngineFixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

// Cells of 100 along the axis (the view's width or height across it), made new or dequeued,
// and every delegate call written down as a short line.
class Recorder : public TableViewDataSource, public TableViewDelegate {
public:
    int count = 20;
    bool dequeue = true;
    int cellsMade = 0;
    std::vector<std::string> events;

    int numberOfCellsInTableView(TableView*) override { return count; }
    Size tableCellSizeForIndex(TableView* t, int) override {
        return t->getDirection() == ScrollView::Direction::VERTICAL ? Size(t->getContentSize().width, 100)
                                                                    : Size(100, t->getContentSize().height);
    }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* t, int) override {
        RefPtr<TableViewCell> cell = dequeue ? t->dequeueCell() : nullptr;
        if (!cell) {
            cell = TableViewCell::create();
            ++cellsMade;
        }
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* c) override { note("tap", c); }
    void tableCellTouchBegan(TableView*, TableViewCell* c) override { note("began", c); }
    void tableCellTouchEnded(TableView*, TableViewCell* c) override { note("ended", c); }
    void scrollOnTouchBegin(TableView*, TableViewCell* c, Touch*) override { note("out", c); }
    void scrollOnTouchMoved(TableView*, TableViewCell* c, Touch*) override { note("move", c); }
    void scrollOnTouchEnd(TableView*, TableViewCell* c, Touch*) override { note("drop", c); }

private:
    void note(const char* what, TableViewCell* c) {
        events.push_back(std::string(what) + " " + (c ? std::to_string(c->getIdx()) : "none"));
    }
};

// A 200 x 300 table whose bottom-left corner is at (100, 200) in the window.
class TableViewTest : public EngineTest {
protected:
    RefPtr<TableView> makeTable(ScrollView::Direction direction = ScrollView::Direction::VERTICAL,
                                Node* parent = nullptr) {
        auto t = TableView::create(&source, {200, 300});
        t->setDirection(direction);
        t->setDelegate(&source);
        t->setPosition(100, 200);
        (parent ? parent : scene.get())->addChild(t);
        return t;
    }
    // The window point of a cell's centre.
    static Vec2 centreOf(TableViewCell* c) {
        auto* table = static_cast<TableView*>(c->getParent()->getParent());
        const Size& view = table->getContentSize();
        return c->convertToWorldSpace(table->getDirection() == ScrollView::Direction::VERTICAL
                                          ? Vec2(view.width / 2, 50)
                                          : Vec2(50, view.height / 2));
    }
    EventDispatcher& input() { return director()->getEventDispatcher(); }
    void drag(const Vec2& from, const std::vector<Vec2>& moves, const Vec2& to) {
        input().dispatchTouchBegan(0, from);
        for (const Vec2& m : moves) input().dispatchTouchMoved(0, m);
        input().dispatchTouchEnded(0, to);
    }

    Recorder source;
};

TEST_F(TableViewTest, VerticalTableFillsFromTheTopAndKnowsItsOffsets) {
    auto t = makeTable();
    // 20 cells of 100 in a view 300 high: offsets run from 300 - 2000 to 0.
    EXPECT_EQ(t->minContainerOffset(), Vec2(0, -1700));
    EXPECT_EQ(t->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -1700));
    // Cells 0 to 2 fill the view, cell 0's top edge on the view's top edge.
    EXPECT_EQ(t->usedCellCount(), 3u);
    ASSERT_NE(t->cellAtIndex(0), nullptr);
    EXPECT_EQ(t->cellAtIndex(0)->convertToWorldSpace({0, 100}), Vec2(100, 500));
    EXPECT_EQ(t->cellAtIndex(2)->convertToWorldSpace({0, 0}), Vec2(100, 200));
    EXPECT_EQ(t->cellAtIndex(3), nullptr);

    // The largest offset shows the last cells.
    t->setContentOffset(t->maxContainerOffset());
    EXPECT_EQ(t->cellAtIndex(0), nullptr);
    ASSERT_NE(t->cellAtIndex(19), nullptr);
    EXPECT_EQ(t->cellAtIndex(19)->convertToWorldSpace({0, 0}), Vec2(100, 200));
    EXPECT_EQ(t->cellAtIndex(17)->convertToWorldSpace({0, 100}), Vec2(100, 500));

    // A reload keeps the distance scrolled from the first cell even when the table grows.
    t->setContentOffset({0, -1000});
    source.count = 25;
    t->reloadData();
    EXPECT_EQ(t->minContainerOffset(), Vec2(0, -2200));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -1500));
    EXPECT_NE(t->cellAtIndex(7), nullptr);
    EXPECT_EQ(t->cellAtIndex(7)->convertToWorldSpace({0, 100}), Vec2(100, 500));
}

TEST_F(TableViewTest, ShortTablesRestAtTheTopWithBothOffsetsEqual) {
    source.count = 2;
    auto t = makeTable();
    EXPECT_EQ(t->minContainerOffset(), t->maxContainerOffset());
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(t->cellAtIndex(0)->convertToWorldSpace({0, 100}), Vec2(100, 500));
    t->setContentOffsetInDuration(t->minContainerOffset(), 0.5f);
    frames(40);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    // A touch below the last cell is the table's, but it presses no cell.
    drag({150, 250}, {}, {150, 250});
    EXPECT_TRUE(source.events.empty());
}

TEST_F(TableViewTest, HorizontalTableFillsFromTheLeft) {
    auto t = makeTable(ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(t->minContainerOffset(), Vec2(-1800, 0));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(t->usedCellCount(), 2u);
    EXPECT_EQ(t->cellAtIndex(1)->convertToWorldSpace({0, 0}), Vec2(200, 200));
    t->setContentOffset(t->minContainerOffset());
    EXPECT_EQ(t->cellAtIndex(19)->convertToWorldSpace({100, 0}), Vec2(300, 200));
}

TEST_F(TableViewTest, AnimatedOffsetSlidesAndLandsExactlyOnTarget) {
    auto t = makeTable();
    const Vec2 from = t->getContentOffset();
    t->setContentOffsetInDuration(t->maxContainerOffset(), 0.5f);
    frames(15);  // half way
    EXPECT_NEAR(t->getContentOffset().y, from.y / 2, 1e-2);
    EXPECT_EQ(t->getContainer()->getNumberOfRunningActions(), 1u);
    frames(15);
    EXPECT_EQ(t->getContentOffset(), t->maxContainerOffset());
    EXPECT_EQ(t->getContainer()->getNumberOfRunningActions(), 0u);
    // The cells followed the slide.
    EXPECT_NE(t->cellAtIndex(19), nullptr);
    EXPECT_EQ(t->cellAtIndex(0), nullptr);

    // An odd duration in uneven frames still ends on the target, and a duration of 0 is at once.
    // (-1700 + (-17.7 + 1700) is not -17.7 in floats.)
    t->setContentOffset(t->minContainerOffset());
    t->setContentOffsetInDuration({0, -17.7f}, 0.37f);
    for (float dt : {0.1f, 0.013f, 0.2f, 0.3f}) director()->step(dt);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -17.7f));
    t->setContentOffsetInDuration({0, -10}, 0);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -10));
}

TEST_F(TableViewTest, CellsAreReusedAndStayFewWhileScrolling) {
    auto t = makeTable();
    source.count = 1000;
    t->reloadData();
    const int madeAtStart = source.cellsMade;
    for (float y = t->minContainerOffset().y; y <= 0; y += 37) {
        t->setContentOffset({0, y});
        ASSERT_LE(t->usedCellCount(), 4u);
        // Every cell in view sits where its index belongs, cell 0 at the container's top.
        for (const auto& child : t->getContainer()->getChildren()) {
            auto* cell = static_cast<TableViewCell*>(child.get());
            ASSERT_EQ(t->cellAtIndex(cell->getIdx()), cell);
            ASSERT_EQ(cell->getPosition(), Vec2(0, 100000 - 100 * (cell->getIdx() + 1)));
        }
    }
    EXPECT_LE(source.cellsMade, madeAtStart + 2);

    // A data source that never dequeues: the cells it drops do not pile up.
    source.dequeue = false;
    const int liveBefore = Node::liveCount();
    for (int pass = 0; pass < 3; ++pass)
        for (float y = t->minContainerOffset().y; y <= 0; y += 150) t->setContentOffset({0, y});
    EXPECT_LE(t->freeCellCount(), 8u);
    EXPECT_LE(Node::liveCount(), liveBefore + 8);
}

TEST_F(TableViewTest, ACellWaitingForReuseLetsGoOfWhatItShowsWithTheTable) {
    const int liveBefore = Node::liveCount();
    {
        auto t = makeTable();
        t->reloadData();
        // A picture in the first cell runs a long action, then scrolls out of view.
        auto picture = Node::create();
        t->cellAtIndex(0)->addChild(picture);
        picture->runAction(MoveBy::create(10, {5, 0}));
        source.dequeue = false;
        t->setContentOffset({0, t->minContainerOffset().y + 600});
        ASSERT_EQ(t->cellAtIndex(0), nullptr);
        ASSERT_EQ(picture->getParent()->getParent(), nullptr) << "the cell waits off the tree";
        t->removeFromParent();
    }
    EXPECT_EQ(Node::liveCount(), liveBefore);
}

TEST_F(TableViewTest, TapsReportThePressedCellWhereverTheFingerLifts) {
    auto t = makeTable();
    t->setContentOffset({0, -1200});  // cells 5 to 7 in view, cell 5 at the top
    const Vec2 onCell6 = centreOf(t->cellAtIndex(6));
    struct Case {
        std::vector<Vec2> moves;
        Vec2 lift;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{}, onCell6, {"tap 6"}},
        {{onCell6 + Vec2(4, -5)}, onCell6 + Vec2(4, -5), {"tap 6"}},
        // Lifted far outside the table after a still finger, or with no move at all.
        {{onCell6 + Vec2(3, 3)}, {700, 1000}, {"tap 6"}},
        {{}, {5, 5}, {"tap 6"}},
        // A finger that travels scrolls (or would) and taps nothing.
        {{onCell6 + Vec2(0, 40), onCell6 + Vec2(0, 80)}, onCell6 + Vec2(0, 80), {}},
        {{onCell6 + Vec2(40, 0)}, onCell6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lift.x) + "," + testing::PrintToString(c.lift.y));
        t->setContentOffset({0, -1200});
        source.events.clear();
        drag(onCell6, c.moves, c.lift);
        EXPECT_EQ(source.events, c.expected);
    }

    // Touches that begin outside the table are not taken.
    source.events.clear();
    drag({99, 250}, {}, {99, 250});
    drag({150, 501}, {}, {150, 501});
    EXPECT_TRUE(source.events.empty());
}

TEST_F(TableViewTest, DraggingScrollsWithinTheAllowedRangeAndFlings) {
    auto t = makeTable();
    t->setContentOffset({0, -1000});
    // The drag begins once the finger passes the slop, so the content does not jump.
    drag({200, 300}, {{200, 320}, {200, 370}, {200, 420}}, {200, 420});
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -900));
    drag({200, 300}, {{200, 250}, {200, 0}, {200, -3000}}, {200, -3000});
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());

    // In a view scaled by 2 the content still moves exactly under the finger.
    t->setScale(2);
    t->setContentOffset({0, -1000});
    drag({200, 300}, {{200, 320}, {200, 420}}, {200, 420});
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -950));
    t->setScale(1);

    // A quick release keeps the content going, slowing down, and it stops within the range.
    t->setContentOffset({0, -1000});
    input().dispatchTouchBegan(0, {200, 300});
    for (int i = 1; i <= 6; ++i) {
        input().dispatchTouchMoved(0, {200, 300.0f + 20 * i});
        frames(1);
    }
    input().dispatchTouchEnded(0, {200, 420});
    const float released = t->getContentOffset().y;
    frames(2);
    const float afterTwo = t->getContentOffset().y;
    EXPECT_GT(afterTwo, released);
    frames(600);
    EXPECT_LE(t->getContentOffset().y, 0);
    EXPECT_FALSE(t->isScheduled("scrollview.fling"));
    EXPECT_GT(t->getContentOffset().y, afterTwo);

    // A touch stops a slide in progress where it is.
    t->setContentOffsetInDuration({0, -100}, 1);
    frames(10);
    input().dispatchTouchBegan(0, {200, 300});
    const Vec2 held = t->getContentOffset();
    frames(30);
    EXPECT_EQ(t->getContentOffset(), held);
    input().dispatchTouchEnded(0, {200, 300});
}

TEST_F(TableViewTest, WithTheMovableSwitchOffMovesAreIgnoredAndTapsStillSelect) {
    auto t = makeTable();
    t->setDragOut(true);
    t->setMovable(false);
    const Vec2 start = t->getContentOffset();
    const Vec2 onCell1 = centreOf(t->cellAtIndex(1));
    drag(onCell1, {onCell1 + Vec2(0, 60), onCell1 + Vec2(0, 150)}, onCell1 + Vec2(0, 150));
    drag(onCell1, {onCell1 + Vec2(80, 0), onCell1 + Vec2(120, 5)}, onCell1 + Vec2(120, 5));
    frames(30);
    EXPECT_EQ(t->getContentOffset(), start);
    // No pull and no tap from either drag, only the touch phases of the drag-out switch.
    EXPECT_EQ(source.events, (std::vector<std::string>{"began 1", "ended 1", "began 1", "ended 1"}));
    source.events.clear();
    drag(onCell1, {}, onCell1);
    EXPECT_EQ(source.events, (std::vector<std::string>{"began 1", "tap 1", "ended 1"}));

    // Switched on again, the same drag scrolls.
    t->setMovable(true);
    drag(onCell1, {onCell1 + Vec2(0, 60), onCell1 + Vec2(0, 150)}, onCell1 + Vec2(0, 150));
    EXPECT_EQ(t->getContentOffset(), start + Vec2(0, 90));
}

TEST_F(TableViewTest, DragOutStartsOnlyPastItsThresholds) {
    struct Case {
        ScrollView::Direction direction;
        Vec2 move;
        bool starts;
    };
    const auto V = ScrollView::Direction::VERTICAL, H = ScrollView::Direction::HORIZONTAL;
    const Case cases[] = {
        // A vertical table: sideways more than 50, up or down less than 50 (whole pixels).
        {V, {51, 0}, true},        {V, {-51, 49.9f}, true},  {V, {50.9f, 0}, false},
        {V, {60, 50}, false},      {V, {60, -50.5f}, false}, {V, {0, 30}, false},
        // A horizontal table: risen more than 10, sideways less than 50.
        {H, {0, 11}, true},        {H, {-49.9f, 30}, true},  {H, {0, 10.9f}, false},
        {H, {50, 30}, false},      {H, {0, -30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.move.x) + "," + testing::PrintToString(c.move.y));
        director()->reset();
        scene = Scene::create();
        director()->runWithScene(scene);
        source.events.clear();
        auto t = makeTable(c.direction);
        t->setDragOut(true);
        const Vec2 offset = t->getContentOffset();
        const Vec2 onCell1 = centreOf(t->cellAtIndex(1));
        drag(onCell1, {onCell1 + c.move, onCell1 + c.move}, onCell1 + c.move);
        if (c.starts) {
            // The pull takes the moves from the table, and the pulled cell counts as tapped.
            EXPECT_EQ(source.events,
                      (std::vector<std::string>{"began 1", "out 1", "move 1", "drop 1", "tap 1", "ended 1"}));
            EXPECT_EQ(t->getContentOffset(), offset);
        } else {
            // Whether it was a tap depends on the slop; no part of a pull is reported.
            std::vector<std::string> noTap = source.events;
            noTap.erase(std::remove(noTap.begin(), noTap.end(), "tap 1"), noTap.end());
            EXPECT_EQ(noTap, (std::vector<std::string>{"began 1", "ended 1"}));
        }
    }
}

TEST_F(TableViewTest, DragOutOffReportsNoTouchPhasesAndCancelledTouchesTapNothing) {
    auto t = makeTable();
    const Vec2 onCell0 = centreOf(t->cellAtIndex(0));
    drag(onCell0, {onCell0 + Vec2(80, 0)}, onCell0 + Vec2(80, 0));
    EXPECT_TRUE(source.events.empty());

    t->setDragOut(true);
    input().dispatchTouchBegan(0, onCell0);
    input().dispatchTouchMoved(0, onCell0 + Vec2(80, 0));
    input().dispatchTouchCancelled(0, onCell0 + Vec2(80, 0));
    EXPECT_EQ(source.events, (std::vector<std::string>{"began 0", "out 0", "drop 0", "ended 0"}));
}

TEST_F(TableViewTest, NoTouchIsTakenWhileTheTableOrAnAncestorIsHidden) {
    auto panel = Node::create();
    scene->addChild(panel);
    auto t = makeTable(ScrollView::Direction::VERTICAL, panel.get());
    // A listener behind the table hears what the table does not take.
    int behind = 0;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*) {
        ++behind;
        return false;
    };
    input().addEventListenerWithSceneGraphPriority(l, scene.get());
    const Vec2 onCell0 = centreOf(t->cellAtIndex(0));

    drag(onCell0, {}, onCell0);
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(source.events, std::vector<std::string>{"tap 0"});
    for (Node* hidden : {static_cast<Node*>(panel.get()), static_cast<Node*>(t.get())}) {
        source.events.clear();
        hidden->setVisible(false);
        drag(onCell0, {}, onCell0);
        hidden->setVisible(true);
        EXPECT_TRUE(source.events.empty());
    }
    EXPECT_EQ(behind, 2);
}

}  // namespace
