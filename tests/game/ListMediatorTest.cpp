// Item lists: icon layout, cell sizes, slides and taps, with real pictures on a real table.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "game/core/GameData.h"
#include "game/toolkit/ListMediator.h"
#include "support/GameFixture.h"

using engine::RefPtr;
using engine::Size;
using engine::Vec2;

namespace {

// Plain pictures of chosen sizes, written once a process, found by name like any baked one.
const std::string& pictureFolder() {
    // The lambda runs on the first call alone, so the folder and its pictures are made once and
    // later calls return the same path. Running it again would leave a second folder behind and
    // search paths that differ from test to test.
    static const std::string dir = [] {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/glimmora-lists-XXXXXX";
        std::string d = mkdtemp(tmpl);
        const struct {
            const char* name;
            int w, h;
        } pictures[] = {
            {"item_a.png", 80, 60},       {"item_short.png", 70, 30},   {"item_tall.png", 70, 120},
            {"x_jiejing.png", 90, 50},    {"saihonghe_1.png", 80, 60},  {"toushi_1.png", 40, 44},
            {"erding_1.png", 40, 44},     {"yanxianbi_1.png", 30, 100}, {"yanyingbi_1.png", 30, 100},
            {"jiemaoshua_1.png", 30, 100}, {"saihongshua_1.png", 48, 90}, {"top_1.png", 60, 20},
            {"base_1.png", 60, 20},
        };
        for (const auto& p : pictures) {
            auto image = engine::Image::create(p.w, p.h);
            // One flat, opaque colour is enough, because the tests measure sizes and positions and
            // never look at the pixels.
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    uint8_t* px = image->pixel(x, y);
                    px[0] = 200, px[1] = 120, px[2] = 160, px[3] = 255;
                }
            // Saved under the bare name, so once the folder is among the search paths the file is
            // found like a baked picture.
            image->saveToFile(d + "/" + p.name);
        }
        return d;
    }();
    return dir;
}

// A page stand-in that writes down the choices its lists report.
class Receiver : public engine::Layer, public ListClickReceiver {
public:
    static RefPtr<Receiver> create() { return engine::createNode<Receiver>(); }
    // The nodes are kept as plain pointers without a reference, so an entry may be compared only
    // while the list that reported it still holds its icons.
    void onListClick(engine::Node* image, int index) override { clicks.push_back({image, index}); }
    std::vector<std::pair<engine::Node*, int>> clicks;
};

// Puts an empty page in a running scene, so that lists can be added to it, laid out by real frames
// and touched through the director's dispatcher. The page is also the receiver of the icons'
// clicks.
class ListMediatorTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Both folders are needed: the sized pictures come from the scratch folder, while
        // getfree.png is not among those written there and has to come from the game's resources.
        engine::FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR, pictureFolder()});
        // GameData is shared by the whole process. Badges left by an earlier test would upset the
        // counts expected here.
        GameData::getInstance()->_listBadges.clear();
        scene = engine::Scene::create();
        page = Receiver::create();
        scene->addChild(page);
        director()->runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        // The badge list holds references to sprites, so it is emptied, and page and scene are let
        // go, before the base fixture takes its own things down.
        GameData::getInstance()->_listBadges.clear();
        page = nullptr;
        scene = nullptr;
        GameTest::TearDown();
    }
    static RefPtr<engine::Sprite> picture(const std::string& name) {
        auto s = engine::Sprite::create(name);
        // The sprite is named after its file. The layout test expects the icon to give that same
        // string back from getFileName.
        s->setName(name);
        return s;
    }
    RefPtr<GameListIconMediator> icon(int num, const std::string& item, const std::string& tool = "",
                                      const std::string& top = "", const std::string& base = "",
                                      float gap = ListIconMediator::kGap) {
        // The picture's temporary RefPtr ends with this statement, so the icon must have taken its
        // own reference by then.
        auto i = GameListIconMediator::initSprite(num, picture(item).get(), tool, top, base, gap);
        // Ties the icon to the page that is told of its clicks. Without it a tap would have no
        // receiver to write it down.
        i->setparentNode(page.get());
        return i;
    }
    // A vertical list of `count` icons of `item` at (100, 200) in the window, sized `size`.
    RefPtr<ListMediator> list(int count, const std::string& item, const Size& size) {
        std::vector<RefPtr<ListIconMediator>> icons;
        for (int i = 0; i < count; ++i) icons.push_back(icon(i, item));
        auto l = ListMediator::create();
        // The first flag makes the list vertical, and the size is that of the view, not of the
        // content: 8 icons in a view 300 high hold 800 of cells and can scroll by 500.
        l->setListView(icons, true, size, false);
        l->setPosition(100, 200);
        page->addChild(l);
        return l;
    }
    // Turns the middle of a node into window coordinates, the form in which touches are
    // dispatched.
    static Vec2 centreOf(engine::Node* n) {
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    static engine::EventDispatcher& input() { return director()->getEventDispatcher(); }

    RefPtr<engine::Scene> scene;
    RefPtr<Receiver> page;
};

TEST_F(ListMediatorTest, CellsAreTheListsBreadthAndTheIconsLengthOfAtLeastOneHundred) {
    // Plain icons are h + 30 high: 30 -> 60, 120 -> 150.
    std::vector<RefPtr<ListIconMediator>> icons = {icon(0, "item_short.png"), icon(1, "item_tall.png")};
    // These two lengths lie on either side of the minimum. The 60 is raised to 100 in the cell and
    // the 150 is kept, while the breadth of 200 comes from the list and not from the icons.
    ASSERT_FLOAT_EQ(icons[0]->getContentSize().height, 60);
    ASSERT_FLOAT_EQ(icons[1]->getContentSize().height, 150);
    auto vertical = ListMediator::create();
    vertical->setListView(icons, true, {200, 600}, false);
    EXPECT_EQ(vertical->getIconSize(0), Size(200, 100));
    EXPECT_EQ(vertical->getIconSize(1), Size(200, 150));

    // Across: plain icons are w + 40 wide (110 for both), so the minimum applies to neither.
    auto horizontal = ListMediator::create();
    std::vector<RefPtr<ListIconMediator>> narrow = {icon(0, "toushi_1.png")};  // 40 + 40 = 80 wide
    // Across, the roles change: the icon's width of 80 is raised to 100 and the list's height of
    // 180 becomes the breadth.
    horizontal->setListView(narrow, false, {500, 180}, false);
    EXPECT_EQ(horizontal->getIconSize(0), Size(100, 180));
    EXPECT_EQ(vertical->getTableView()->getDirection(), engine::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(horizontal->getTableView()->getDirection(), engine::ScrollView::Direction::HORIZONTAL);
}

TEST_F(ListMediatorTest, IconLayoutFollowsItsExtraPictures) {
    // Item 80 x 60; plain layout width before the tool rows: 80 * 0.5 + 70 = 110, height 60 + gap.
    const float w = 80, h = 60;
    // One row is an icon's pictures and the layout expected of them. An empty string means that
    // the picture is left out.
    struct Case {
        const char* item;
        const char* tool;
        const char* top;
        const char* base;
        float gap;  // room under the pictures
        Size iconSize;
        Vec2 picturePos;
        float toolTurn;
        Vec2 toolPos;  // (nan, nan): no tool picture
    };
    // No ordinary number could mark a missing tool, since {0, 0} is a real tool position in one of
    // the rows. NaN is not equal even to itself, so the check below has to use isnan.
    const float none = std::nanf("");
    // A turned tool widens the icon by its lean, its height times the sine of the turn. The 100
    // high pencil at 28 degrees adds 100 * 0.469 = 46.9, so the width is 40 + 40 + 46.9 = 126.9;
    // the brushes at 20 degrees add 34.2. The upright lip brush adds its own width instead: 40 +
    // 40 + 48 = 128.
    const Case cases[] = {
        {"item_a.png", "", "", "", 30, {w + 40, h + 30}, {0, 0}, 0, {none, none}},
        {"item_a.png", "", "", "", 50, {w + 40, h + 50}, {0, 0}, 0, {none, none}},
        {"x_jiejing.png", "toushi_1.png", "", "", 30, {90, 50}, {0, 0}, 0, {none, none}},
        {"saihonghe_1.png", "", "", "", 30, {w + 40, h + 30}, {0, -30}, 0, {none, none}},
        {"item_a.png", "toushi_1.png", "", "", 30, {w * 0.5f + 40 + 20, h + 30}, {0, -20}, 0, {0, -20}},
        {"item_a.png", "erding_1.png", "", "", 50, {w * 0.5f + 40 + 20, h + 50}, {0, 0}, 0, {0, 0}},
        {"item_a.png", "yanxianbi_1.png", "", "", 30, {w * 0.5f + 40 + 100 * 0.46947157f, h + 30}, {-20, -30}, -28,
         {110 * 0.5f - 30, -10}},
        {"item_a.png", "yanyingbi_1.png", "", "", 30, {w * 0.5f + 40 + 100 * 0.34202012f + 20, h + 30}, {-20, -35}, -20,
         {110 * 0.5f - 30, -10}},
        {"item_a.png", "jiemaoshua_1.png", "", "", 30, {w + 40 + 100 * 0.34202012f, h + 30}, {10 - w, -23}, -20, {0, -3}},
        {"saihonghe_1.png", "saihongshua_1.png", "", "", 30, {w * 0.5f + 40 + 48, h + 30}, {0, -30}, 0,
         {110 * 0.5f - 12, (h + 30) * 0.5f - 30 - 15}},
        // A top picture keeps the plain layout's size; the top hangs from its upper edge.
        {"item_a.png", "", "top_1.png", "", 30, {110, h + 30}, {0, 0}, 0, {none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " + " + c.tool + c.top + c.base + " gap " + std::to_string(c.gap));
        auto i = icon(3, c.item, c.tool, c.top, c.base, c.gap);
        EXPECT_EQ(i->getFileName(), c.item);
        EXPECT_EQ(i->getnum(), 3);
        // The widths come from float products such as 100 * 0.34202012, so they are compared with
        // a small tolerance.
        EXPECT_NEAR(i->getContentSize().width, c.iconSize.width, 1e-3);
        EXPECT_NEAR(i->getContentSize().height, c.iconSize.height, 1e-3);
        engine::Node* p = i->getChildByTag(ListIconMediator::TAG_IMAGE);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getLocalZOrder(), 3);
        EXPECT_EQ(p->getPosition(), c.picturePos);
        engine::Node* t = i->getChildByTag(ListIconMediator::TAG_TOOL);
        if (std::isnan(c.toolPos.x)) {
            // For x_jiejing.png a tool child is let pass whether it is there or not. Its row
            // settles the icon's size and the picture's position, not the tool.
            EXPECT_TRUE(!t || std::string(c.item) == "x_jiejing.png");
        } else {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->getName(), c.tool);
            EXPECT_FLOAT_EQ(t->getRotation(), c.toolTurn);
            EXPECT_NEAR(t->getPositionX(), c.toolPos.x, 1e-3);
            EXPECT_NEAR(t->getPositionY(), c.toolPos.y, 1e-3);
        }
        if (*c.top) {
            engine::Node* top = i->getChildByName(c.top);
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(top->getAnchorPoint(), Vec2(0.5f, 1.0f));
            // With the anchor in the middle of the top edge, this point is half the width of 110
            // across and the full height of 90 up, so the top picture hangs down from the icon's
            // upper edge.
            EXPECT_EQ(top->getPosition(), Vec2(55, h + 30));
            EXPECT_EQ(top->getLocalZOrder(), 1);
        }
    }
    // Ordinary tool pictures, though they carry the same tag as a reward badge, must not enter the
    // badge list.
    EXPECT_TRUE(GameData::getInstance()->_listBadges.empty());
}

TEST_F(ListMediatorTest, TheRewardBadgeSitsOnTheItemsBottomEdgeAndJoinsTheBadgeList) {
    // Both gaps are tried because the badge follows the picture and not the icon's lower edge:
    // more room underneath must not move it.
    for (float gap : {ListIconMediator::kGap, ListIconMediator::kDressUpGap}) {
        auto i = icon(4, "item_a.png", "getfree.png", "", "", gap);
        // A badged icon is as wide as its picture, 80, without the 40 that a plain icon adds.
        EXPECT_EQ(i->getContentSize(), Size(80, 60 + gap));
        auto* badge = dynamic_cast<engine::Sprite*>(i->getChildByTag(ListIconMediator::TAG_TOOL));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getLocalZOrder(), 4);
        EXPECT_FLOAT_EQ(badge->getPositionX(), i->getChildByTag(ListIconMediator::TAG_IMAGE)->getPositionX());
        // The badge's middle less half its height is its lower edge. The picture is 60 high about
        // y = 0, so its own lower edge lies at -30 as well.
        EXPECT_FLOAT_EQ(badge->getPositionY() - badge->getContentSize().height * 0.5f, -30);
        ASSERT_FALSE(GameData::getInstance()->_listBadges.empty());
        EXPECT_EQ(GameData::getInstance()->_listBadges.back().get(), badge);
    }
    // The icons of both passes are gone by now, yet their badges remain, since the list keeps its
    // own references.
    EXPECT_EQ(GameData::getInstance()->_listBadges.size(), 2u);
}

TEST_F(ListMediatorTest, TapsReachThePageWithTheItemPictureAndItsIndex) {
    auto l = list(8, "item_a.png", {200, 300});  // cells 100 high: three in view
    frames(1);
    // Jumps to the far end at once: the offset is checked with no frame in between. The slide back
    // does take time, hence the wait after it.
    l->runSlideEnd({0, 300});
    EXPECT_EQ(l->getTableView()->getContentOffset(), l->getListMaxContentOffset());  // the end shows
    l->runEndSlideStart();
    wait(0.5f);
    EXPECT_EQ(l->getTableView()->getContentOffset(), l->getListMinContentOffset());  // back at the start

    // Looked up only after the list is back at its start, where the second cell is in view. A
    // table need not have a cell for a row that is out of sight.
    engine::TableViewCell* second = l->getTableView()->cellAtIndex(1);
    ASSERT_NE(second, nullptr);
    tap(centreOf(second));
    ASSERT_EQ(page->clicks.size(), 1u);
    EXPECT_EQ(page->clicks[0].second, 1);
    // The page is handed the picture inside the icon, not the icon or its cell, and a page that
    // acts on the node relies on that.
    EXPECT_EQ(page->clicks[0].first, l->getItems()[1]->getChildByTag(ListIconMediator::TAG_IMAGE));

    // While an icon is dragged out of some list, a tap chooses nothing.
    ListMediator::isTableMove = true;
    tap(centreOf(second));
    EXPECT_EQ(page->clicks.size(), 1u);
}

TEST_F(ListMediatorTest, WithTheMovableSwitchOffADragNeitherScrollsNorChooses) {
    auto l = list(8, "item_a.png", {200, 300});
    frames(1);
    l->getTableView()->setMovable(false);
    const Vec2 start = l->getTableView()->getContentOffset();
    engine::TableViewCell* first = l->getTableView()->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    const Vec2 from = centreOf(first);
    // The touch is sent step by step, because tap() would give no movement. Five moves of 30 carry
    // the finger 150 up, far enough to count as a drag in a list that has 500 to scroll.
    input().dispatchTouchBegan(0, from);
    for (int i = 1; i <= 5; ++i) input().dispatchTouchMoved(0, from + Vec2(0, 30.0f * i));
    input().dispatchTouchEnded(0, from + Vec2(0, 150));
    EXPECT_EQ(l->getTableView()->getContentOffset(), start);
    EXPECT_TRUE(page->clicks.empty());
    // The switch stops scrolling, not choosing: a touch that stays in place still reaches the
    // page.
    tap(from);
    ASSERT_EQ(page->clicks.size(), 1u);
    EXPECT_EQ(page->clicks[0].second, 0);
}

TEST_F(ListMediatorTest, AShortListStaysPutAndALeavingListGivesUpItsIcons) {
    auto l = list(2, "item_a.png", {200, 600});
    frames(1);
    // Two cells of 100 do not fill the view of 600, so both ends of the scroll range fall together
    // and the slide below has nowhere to go.
    ASSERT_EQ(l->getListMinContentOffset(), l->getListMaxContentOffset());
    const Vec2 before = l->getTableView()->getContentOffset();
    l->runEndSlideStart();
    wait(0.6f);
    EXPECT_EQ(l->getTableView()->getContentOffset(), before);

    ListIconMediator* first = l->getItems()[0].get();
    // Counted after a frame, when the cell has taken its reference too. Counted earlier, the
    // difference below would mix the cell's reference with the list's.
    const int held = first->getReferenceCount();
    l->removeFromParent();
    EXPECT_TRUE(l->getItems().empty());
    EXPECT_EQ(first->getReferenceCount(), held - 1);  // the cell still holds it, the list no more
}

}  // namespace
