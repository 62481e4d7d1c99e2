/*
 * Checks scene-graph nodes: how points travel between local and world space, how children are
 * ordered, drawn and found, how opacity and colour cascade, and when nodes start, pause and are
 * destroyed. Tests that need no clock build small trees by hand under plain TEST. Those that need
 * frames or enter and exit events use EngineTest, whose scene is already running, so adding a node
 * to it starts that node at once. Two small Node subclasses turn callbacks into lists of names, so
 * that order can be compared as data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::LogRecorder;

namespace {

// The tolerance is absolute and applied to x and y separately. Exact equality would fail on turns,
// because the float sine and cosine of 90 or 180 degrees leave tiny remainders where a zero is
// expected.
void expectNear(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// local is measured from the node's bottom-left corner, not from its anchor. The node in each row
// has no parent, so world is the same as parent space.
struct ConversionCase {
    const char* what;
    Vec2 position, anchor;
    Size size;
    float sx, sy, rotation;
    Vec2 local, world;
};

// The order is: subtract the anchor offset, scale, turn clockwise, add the position. For "scale
// about anchor", (10,10) less (5,5) is (5,5), scaled to (10,15), then moved to (110,115). For
// "turn about anchor", (20,10) less (10,10) is (10,0), turned to (0,-10), then moved to (50,40).
TEST(NodeTransform, LocalPointsMapToTheParentAsExpected) {
    const ConversionCase cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {0, 0}, {10, 20}},
        {"anchor centre", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {50, 25}, {10, 20}},
        {"anchor corner", {10, 20}, {1, 1}, {100, 50}, 1, 1, 0, {0, 0}, {-90, -30}},
        {"scale about anchor", {100, 100}, {0.5f, 0.5f}, {10, 10}, 2, 3, 0, {10, 10}, {110, 115}},
        {"mirrored x", {100, 100}, {0.5f, 0.5f}, {10, 10}, -1, 1, 0, {10, 5}, {95, 100}},
        {"clockwise quarter turn", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        {"turn about anchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 1, 90, {20, 10}, {50, 40}},
        {"half turn with scale", {0, 0}, {0, 0}, {1, 1}, 2, 2, 180, {1, 1}, {-2, -2}},
    };
    for (const auto& c : cases) {
        // Names the row in every failure of this pass; without it a failure would point into
        // expectNear and not tell which case broke.
        SCOPED_TRACE(c.what);
        auto n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        expectNear(n->convertToWorldSpace(c.local), c.world);
        // The same pair run backwards checks the inverse. This needs non-zero scales in every row,
        // since a zero scale would map many local points to one world point.
        expectNear(n->convertToNodeSpace(c.world), c.local);
    }
}

TEST(NodeTransform, NestedNodesComposeAndInvert) {
    auto root = Node::create();
    root->setPosition(100, 200);
    root->setScale(2);
    auto mid = Node::create();
    mid->setPosition(10, 0);
    mid->setRotation(90);
    auto leaf = Node::create();
    leaf->setPosition(5, 0);
    root->addChild(mid);
    mid->addChild(leaf);
    // leaf origin: in mid's space (5,0) -> rotated clockwise 90 -> (0,-5) -> +(10,0) -> (10,-5)
    // -> scaled 2 -> (20,-10) -> +(100,200).
    expectNear(leaf->convertToWorldSpace({0, 0}), {120, 190});
    // The inverse has to undo the three levels in the opposite order, outermost first: minus
    // (100,200), halved, then minus (10,0), and so on.
    expectNear(leaf->convertToNodeSpace({120, 190}), {0, 0});
    // Moving one unit along the leaf's x gives (6,0) in mid, (0,-6) after the turn, (10,-6) in
    // root, (20,-12) after the scale, and so (120,188).
    expectNear(leaf->convertToWorldSpace({1, 0}), {120, 188});
    // The visit computes the same world transform.
    root->visit(nullptr, AffineTransform::identity());
    // Read after the visit, which stores the transform. The point (1,0) is used because the origin
    // would not show an error in the leaf's own turn or scale.
    expectNear(leaf->getLastWorldTransform().apply({1, 0}), {120, 188});
}

// With the flag set, the position places the bottom-left corner, while scale and rotation still
// pivot on the anchor.
TEST(NodeTransform, IgnoringTheAnchorPlacesTheCornerButTurnsAboutTheAnchor) {
    auto layer = Node::create();
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setContentSize({100, 100});
    layer->setPosition(10, 10);
    expectNear(layer->convertToWorldSpace({0, 0}), {10, 10});
    layer->setScale(2);  // about the centre (60, 60)
    // The pivot is the position plus half the size, (60,60). The corner lies (-50,-50) from it,
    // doubled to (-100,-100), which gives (-40,-40).
    expectNear(layer->convertToWorldSpace({0, 0}), {-40, -40});
    expectNear(layer->convertToWorldSpace({50, 50}), {60, 60});
}

// A quarter turn swaps the sides of the 20 x 10 box about its centre (50,50): 10 wide from 45 to
// 55 and 20 tall from 40 to 60.
TEST(NodeTransform, BoundingBoxesInParentAndWorld) {
    auto parent = Node::create();
    parent->setPosition(100, 0);
    auto n = Node::create();
    n->setContentSize({20, 10});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(50, 50);
    n->setRotation(90);
    parent->addChild(n);
    Rect b = n->getBoundingBox();
    EXPECT_NEAR(b.getMinX(), 45, 1e-3);
    EXPECT_NEAR(b.getMaxX(), 55, 1e-3);
    EXPECT_NEAR(b.getMinY(), 40, 1e-3);
    EXPECT_NEAR(b.getMaxY(), 60, 1e-3);
    // The world box adds the parent's offset, so the left edge goes from 45 to 145.
    Rect w = n->getWorldBoundingBox();
    EXPECT_NEAR(w.getMinX(), 145, 1e-3);
}

// Flattens the child list to names in its stored order, which lets a whole ordering be compared in
// one expectation.
std::vector<std::string> names(const Node& n) {
    std::vector<std::string> out;
    for (const auto& c : n.getChildren()) out.push_back(c->getName());
    return out;
}

RefPtr<Node> named(const std::string& name) {
    auto n = Node::create();
    n->setName(name);
    return n;
}

// Equal z values keep the order in which they were added: b and e at -1, then d at 0, then a and c
// at 1.
TEST(NodeChildren, OrderedByZThenInsertionAndReorder) {
    auto p = Node::create();
    p->addChild(named("a"), 1);
    p->addChild(named("b"), -1);
    p->addChild(named("c"), 1);
    p->addChild(named("d"), 0);
    p->addChild(named("e"), -1);
    EXPECT_EQ(names(*p), (std::vector<std::string>{"b", "e", "d", "a", "c"}));
    // A reordered child goes after its new equals.
    p->getChildByName("a")->setLocalZOrder(1);
    // The z value of "a" was already 1, yet setting it again moves it behind "c". Setting an equal
    // z is therefore a reorder and not a no-op.
    EXPECT_EQ(names(*p), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
    p->getChildByName("b")->setLocalZOrder(5);
    EXPECT_EQ(names(*p), (std::vector<std::string>{"e", "d", "c", "a", "b"}));
}

// A node that logs its name when drawn. The log belongs to the test and has to outlive the visit,
// and draw uses the pointer unchecked, so nodes come from make, which sets it.
struct DrawRecorder : Node {
    static RefPtr<DrawRecorder> make(const std::string& name, std::vector<std::string>* log) {
        RefPtr<DrawRecorder> n(new DrawRecorder());
        n->setName(name);
        n->out = log;
        return n;
    }
    void draw(Renderer&, const AffineTransform&) override { out->push_back(getName()); }
    std::vector<std::string>* out = nullptr;
};

TEST(NodeChildren, VisitDrawsNegativeZBeforeTheParentAndSkipsHiddenSubtrees) {
    std::vector<std::string> drawn;
    auto root = DrawRecorder::make("root", &drawn);
    root->addChild(DrawRecorder::make("front", &drawn), 2);
    root->addChild(DrawRecorder::make("back", &drawn), -3);
    auto hidden = DrawRecorder::make("hidden", &drawn);
    // This child is itself visible, so its absence from the log shows that the visit stops at a
    // hidden parent.
    hidden->addChild(DrawRecorder::make("under-hidden", &drawn));
    hidden->setVisible(false);
    root->addChild(hidden, 1);
    root->visit(reinterpret_cast<Renderer*>(&drawn), AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "front"}));
}

TEST(NodeChildren, LookupByTagAndName) {
    auto p = Node::create();
    auto a = named("hair");
    p->addChild(a, 0, 1111);
    // The overload taking a string names the child as it is added, so this otherwise unnamed node
    // can be found as "face".
    p->addChild(Node::create(), 0, std::string("face"));
    EXPECT_EQ(p->getChildByTag(1111), a.get());
    EXPECT_EQ(p->getChildByName("hair"), a.get());
    EXPECT_NE(p->getChildByName("face"), nullptr);
    EXPECT_EQ(p->getChildByTag(5), nullptr);
    EXPECT_EQ(p->getChildByName("none"), nullptr);
}

// Displayed values are products along the chain of parents, while a node's own values stay as set.
// Opacity gives 128 * 128 / 255, about 64. Red gives 255 * 128 / 255 = 128, green stays 0, and
// blue gives 128 * 255 / 255 = 128.
TEST(NodeColour, OpacityAndTintCascadeToChildren) {
    auto p = Node::create();
    auto c = Node::create();
    auto g = Node::create();
    p->addChild(c);
    c->addChild(g);
    p->setOpacity(128);
    c->setOpacity(128);
    EXPECT_EQ(g->getDisplayedOpacity(), 64);
    EXPECT_EQ(g->getOpacity(), 255);
    p->setColor({255, 0, 128});
    c->setColor({128, 255, 255});
    EXPECT_EQ(g->getDisplayedColor(), Color3B(128, 0, 128));
    // A child added later takes the cascade at once.
    auto late = Node::create();
    c->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    // A removed child keeps its own values only after it joins another parent.
    late->removeFromParent();
    auto other = Node::create();
    other->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
}

TEST_F(EngineTest, EnterAndExitFollowTheRunningScene) {
    // Each callback logs before it calls the base, so a parent's line stands before its child's on
    // exit as well as on entry.
    struct Tracker : Node {
        void onEnter() override {
            events->push_back("enter " + getName());
            Node::onEnter();
        }
        void onExit() override {
            events->push_back("exit " + getName());
            Node::onExit();
        }
        std::vector<std::string>* events = nullptr;
    };
    // Declared before the nodes so that it is destroyed after them; they keep a raw pointer to it.
    std::vector<std::string> events;
    RefPtr<Tracker> a(new Tracker());
    a->setName("a");
    a->events = &events;
    RefPtr<Tracker> b(new Tracker());
    b->setName("b");
    b->events = &events;
    a->addChild(b);
    // Having a parent is not enough to run: b starts only once a joins the running scene.
    EXPECT_FALSE(b->isRunning());
    scene->addChild(a);
    EXPECT_TRUE(b->isRunning());
    a->removeFromParent();
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(events, (std::vector<std::string>{"enter a", "enter b", "exit a", "exit b"}));
}

// The difference lies in what survives removal. Without cleanup the timer is kept but paused, and
// it resumes on re-entry; removeFromParent also discards the timer, so adding the node back brings
// no ticks.
TEST_F(EngineTest, RemovalWithCleanupStopsTimersAndActionsWithoutCleanupPausesThem) {
    auto n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    // With no interval given, the callback fires once a frame, so ticks counts the frames spent in
    // the scene.
    n->schedule([&](float) { ++ticks; }, "tick");
    frames(2);
    EXPECT_EQ(ticks, 2);
    n->removeFromParentAndCleanup(false);
    frames(2);
    EXPECT_EQ(ticks, 2);  // paused while out of the scene
    scene->addChild(n);
    frames(1);
    EXPECT_EQ(ticks, 3);  // resumed
    n->removeFromParent();
    scene->addChild(n);
    frames(2);
    EXPECT_EQ(ticks, 3);  // cleaned up: gone for good
}

TEST(NodeBadInput, CallerMistakesAreLoggedAndHarmless) {
    // Has to exist before the first mistake, since the checks below look for lines logged from
    // here on.
    LogRecorder rec;
    auto p = Node::create();
    p->setName("p");
    auto c = named("c");
    p->addChild(c);

    auto q = Node::create();
    q->addChild(c);  // already has a parent
    EXPECT_EQ(c->getParent(), p.get());
    EXPECT_EQ(q->getChildrenCount(), 0u);
    EXPECT_TRUE(rec.contains("already has a parent"));

    p->addChild(nullptr);
    EXPECT_TRUE(rec.contains("null child"));

    // Neither call can be refused on the ground that p already has a parent, for it has none.
    // Accepting either would close a loop in the tree.
    p->addChild(p);  // itself
    c->addChild(p);  // its own ancestor
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr);

    p->removeChild(c.get());
    // Counting lines shows that the second removal logs something of its own, whatever has been
    // logged before.
    size_t before = rec.lines.size();
    p->removeChild(c.get());  // twice
    EXPECT_GT(rec.lines.size(), before);
    c->removeFromParent();  // an orphan: nothing to do
    p->removeChildByTag(42);
    p->removeChildByName("nobody");
    EXPECT_TRUE(rec.contains("no child"));
    EXPECT_EQ(p->getChildrenCount(), 0u);
}

TEST(NodeLife, LiveCountReturnsToItsBaseline) {
    // Counts are taken relative to this, as nodes alive elsewhere in the process would upset
    // absolute numbers.
    const int baseline = Node::liveCount();
    {
        auto p = Node::create();
        // The parent holds the sole lasting reference to each child, so removing them all destroys
        // them: from 11 above the baseline to 1.
        for (int i = 0; i < 10; ++i) p->addChild(Node::create());
        EXPECT_EQ(Node::liveCount(), baseline + 11);
        p->removeAllChildren();
        EXPECT_EQ(Node::liveCount(), baseline + 1);
    }
    EXPECT_EQ(Node::liveCount(), baseline);
}

}  // namespace
