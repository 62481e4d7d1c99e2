// A table view draws its cells only inside its own bounds, also when scrolled part way and when
// nested in another clipping view.
#include "RenderSupport.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"

using namespace engine;
using namespace rendertest;

namespace {

// Cells 20 high showing a yellow bar 100 wide, much wider than the view.
class Bars : public TableViewDataSource {
public:
    int numberOfCellsInTableView(TableView*) override { return 10; }
    Size tableCellSizeForIndex(TableView*, int) override { return {40, 20}; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, int) override {
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (cell) return cell;
        cell = TableViewCell::create();
        RefPtr<Sprite> bar = Sprite::create("bar.png");
        bar->setAnchorPoint({0, 0});
        bar->setPosition(-30, 2);
        cell->addChild(bar);
        return cell;
    }
};

// The frame's top-right corner shows only the clear colour.
bool isBackground(const Image& frame, int x, int y) {
    const uint8_t* p = frame.pixel(x, frame.getHeight() - 1 - y);
    const uint8_t* clear = frame.pixel(frame.getWidth() - 1, 0);
    return p[0] == clear[0] && p[1] == clear[1] && p[2] == clear[2];
}
bool isYellow(const Image& frame, int x, int y) {
    const uint8_t* p = frame.pixel(x, frame.getHeight() - 1 - y);
    return p[0] == 255 && p[1] == 255 && p[2] == 0;
}

class UITableClip : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeFixture("bar.png", *makeSolid(100, 16, 255, 255, 0));
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }
    RefPtr<Scene> _scene;
    Bars _bars;
};

TEST_F(UITableClip, CellsShowOnlyInsideTheView) {
    // The view spans x 40..80, y 30..70; the bars reach from x 10 to 110.
    RefPtr<TableView> table = TableView::create(&_bars, {40, 40});
    table->setPosition(40, 30);
    _scene->addChild(table);
    // Scrolled by 10: the top cell is half above the view.
    table->setContentOffset(table->minContainerOffset() + Vec2(0, 10));
    RefPtr<Image> frame = drawFrame();

    for (int y = 31; y < 70; y += 4) {
        EXPECT_TRUE(isBackground(*frame, 38, y)) << y;
        EXPECT_TRUE(isBackground(*frame, 82, y)) << y;
    }
    // Inside: cell k spans y 60 - 20k to 80 - 20k, its bar 2 above its bottom, 16 high.
    EXPECT_TRUE(isYellow(*frame, 42, 65));
    EXPECT_TRUE(isYellow(*frame, 78, 45));
    EXPECT_TRUE(isBackground(*frame, 60, 61));  // the gap between two bars
    // Above and below the view nothing of the cells shows, though a cell reaches past the top.
    for (int x = 12; x < 110; x += 8) {
        EXPECT_TRUE(isBackground(*frame, x, 72)) << x;
        EXPECT_TRUE(isBackground(*frame, x, 28)) << x;
    }

    // A view inside another clips to the overlap of both: the outer one ends at x 60.
    table->removeFromParent();
    RefPtr<ScrollView> outer = ScrollView::create({60, 96});
    _scene->addChild(outer);
    outer->getContainer()->addChild(table);
    frame = drawFrame();
    EXPECT_TRUE(isYellow(*frame, 50, 65));
    EXPECT_TRUE(isBackground(*frame, 70, 65));
    EXPECT_TRUE(isBackground(*frame, 50, 72));
}

}  // namespace
