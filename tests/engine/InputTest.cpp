/*
 * Each test builds a small node tree in the running scene, hangs listeners on it, feeds finger or
 * key events straight into the dispatcher and compares a log of what was heard. The log order is
 * the point: it shows front-to-back delivery, who accepted a touch and who was cut off by
 * swallowing. A finger's id links its began, moved and ended events, and only listeners whose
 * began handler returned true hear the later ones. Scene changes made by handlers in mid-dispatch
 * are covered too, so the order of dispatch calls and of steps inside handlers matters throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

// Listeners made by the helpers append to the shared `events` log, so one comparison checks both
// who heard something and in which order. Tests with several phases clear it between them.
class InputTest : public EngineTest {
protected:
    EventDispatcher& dispatcher() { return director()->getEventDispatcher(); }

    // A node with a touch listener that logs "<name> <phase> x,y" and accepts per `accept`.
    RefPtr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool accept, bool swallow) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The call is logged before the answer is given, so a listener that declines still leaves
        // its "began" line and nothing after it. Name and answer are captured by value because the
        // handlers outlive this call; `this` is captured too and must outlive them.
        l->onTouchBegan = [=](Touch* t) {
            record(name + " began", t->getLocation());
            return accept;
        };
        l->onTouchMoved = [=](Touch* t) { record(name + " moved", t->getLocation()); };
        l->onTouchEnded = [=](Touch* t) { record(name + " ended", t->getLocation()); };
        l->onTouchCancelled = [=](Touch* t) { record(name + " cancelled", t->getLocation()); };
        // Attaching the listener to the node ties its place in the order to where the node is
        // drawn, and its hearing to the node being in the running scene.
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        // The reference is returned so that a test can switch the listener off and on later; most
        // callers drop it.
        return l;
    }
    void record(const std::string& what, const Vec2& p) {
        // Coordinates are cut to whole numbers, so 12.9 would be logged as 12; the tests use whole
        // positions to keep the text exact.
        events.push_back(what + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    // The caller gets its own reference besides the parent's, so the node survives being taken out
    // of the tree for as long as the test holds it.
    RefPtr<Node> child(Node* parent, int z, const std::string& name) {
        auto n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }
    // A whole touch of finger 0 without a move: an accepting listener logs two lines, a declining
    // one logs one.
    void tap(float x, float y) {
        dispatcher().dispatchTouchBegan(0, {x, y});
        dispatcher().dispatchTouchEnded(0, {x, y});
    }
    std::vector<std::string> events;
};

TEST_F(InputTest, FrontmostNodeHearsFirstAndSwallowingStopsTheRest) {
    auto back = child(scene.get(), 0, "back");
    auto front = child(scene.get(), 1, "front");
    // A negative z puts a child behind its own parent but still within the parent's place among
    // its siblings. From front to back the order is therefore front, behind-front, back, though
    // the child was added last.
    auto frontChild = child(front.get(), -1, "behind-front");  // drawn before front, after back
    listen(back.get(), "back", true, false);
    listen(frontChild.get(), "behind-front", true, false);
    // Swallowing counts only for a touch the listener accepts. This one swallows but declines, so
    // both others still get the began, and it gets no ended.
    listen(front.get(), "front", false, true);  // declines: the touch goes on
    tap(5, 6);
    EXPECT_EQ(events, (std::vector<std::string>{"front began 5,6", "behind-front began 5,6", "back began 5,6",
                                                "behind-front ended 5,6", "back ended 5,6"}));
    events.clear();
    // Now the middle one swallows.
    dispatcher().removeEventListenersForTarget(frontChild.get());
    // The old listener has to be removed first, or the node would have two and log each touch
    // twice. Now behind-front accepts and swallows, so back gets neither began nor ended.
    listen(frontChild.get(), "behind-front", true, true);
    tap(1, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"front began 1,2", "behind-front began 1,2", "behind-front ended 1,2"}));
}

// The touch remembers where it started and where it was one event ago. After moves to 20,15 and
// 30,25 the start is still 10,10 and the previous position is 20,15.
TEST_F(InputTest, OnlyTheAcceptingListenerHearsMovesAndTheTouchKeepsItsHistory) {
    auto a = child(scene.get(), 0, "a");
    Vec2 start, previous;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchMoved = [&](Touch* t) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, a.get());
    auto b = child(scene.get(), -1, "b");
    // This node lies behind `a` and declines. It hears the began because the listener in front
    // does not swallow, and its missing "moved" lines show that declining ends its part in the
    // touch.
    listen(b.get(), "b", false, false);
    dispatcher().dispatchTouchBegan(3, {10, 10});
    dispatcher().dispatchTouchMoved(3, {20, 15});
    dispatcher().dispatchTouchMoved(3, {30, 25});
    EXPECT_EQ(start, Vec2(10, 10));
    EXPECT_EQ(previous, Vec2(20, 15));
    dispatcher().dispatchTouchEnded(3, {30, 25});
    EXPECT_EQ(events, (std::vector<std::string>{"b began 10,10"}));
    // Moves of an unknown or finished touch go nowhere.
    dispatcher().dispatchTouchMoved(3, {1, 1});
    // Finger 9 never went down, so no listener has claimed it. The dispatcher has to cope with an
    // id it does not know.
    dispatcher().dispatchTouchEnded(9, {1, 1});
}

// Two fingers are down at once on one listener, and each keeps its own position. Finger 1 moved to
// 12,14 and is cancelled there; finger 2 never moved and is cancelled at 50,50.
TEST_F(InputTest, CancellingAllTouchesEndsEachFingerWhereItWasAndItsLaterEventsGoNowhere) {
    auto a = child(scene.get(), 0, "a");
    listen(a.get(), "a", true, true);
    dispatcher().dispatchTouchBegan(1, {10, 10});
    dispatcher().dispatchTouchBegan(2, {50, 50});
    dispatcher().dispatchTouchMoved(1, {12, 14});
    dispatcher().cancelAllTouches();
    // Cancelling forgets the ids, so the later move of finger 1 and end of finger 2 have no touch
    // to belong to. Neither position appears in the log.
    dispatcher().dispatchTouchMoved(1, {30, 30});
    dispatcher().dispatchTouchEnded(2, {60, 60});
    dispatcher().cancelAllTouches();  // nothing is down: nothing heard
    // A finger that goes down again is a new touch.
    tap(5, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"a began 10,10", "a began 50,50", "a moved 12,14", "a cancelled 12,14",
                                               "a cancelled 50,50", "a began 5,5", "a ended 5,5"}));
}

// Three silent cases are followed by one that is heard: a node never added, a node taken out, and
// a node in the scene whose listener is disabled.
TEST_F(InputTest, NodesOutsideTheRunningSceneHearNothing) {
    auto orphan = Node::create();
    listen(orphan.get(), "orphan", true, true);
    auto n = child(scene.get(), 0, "n");
    auto l = listen(n.get(), "n", true, true);
    // Without cleanup the listener stays attached to the node but hears nothing while the node is
    // out. That is why adding the node back is enough later on, with no new registration.
    n->removeFromParentAndCleanup(false);
    tap(0, 0);
    EXPECT_TRUE(events.empty());
    scene->addChild(n);
    l->setEnabled(false);
    tap(0, 0);
    EXPECT_TRUE(events.empty());
    l->setEnabled(true);
    tap(0, 0);
    // One began and one ended, from `n` alone; the orphan still hears nothing.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(InputTest, AHandlerMayRemoveItsOwnNodeDuringDispatch) {
    // Counting live nodes before and after shows whether the removed node was really freed, or
    // kept alive by a listener or by the dispatcher.
    const int baseline = Node::liveCount();
    {
        auto doomed = child(scene.get(), 1, "doomed");
        auto l = EventListenerTouchOneByOne::create();
        // The handler captures a plain pointer. A counted reference here would make the node's own
        // listener keep the node alive, and the count at the end would be one too high.
        Node* raw = doomed.get();
        l->onTouchBegan = [raw](Touch*) {
            // When this runs the scene holds the node, since the local reference went with the
            // block above. The dispatcher must therefore cope with node and listener leaving while
            // the handler has yet to return, and the handler must not use `raw` after this line.
            raw->removeFromParent();
            return true;
        };
        l->onTouchEnded = [this](Touch*) { events.push_back("doomed ended"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, raw);
    }
    auto behind = child(scene.get(), 0, "behind");
    listen(behind.get(), "behind", true, false);
    tap(4, 4);
    // The removed node's listener is gone with it: it hears no end; the one behind still hears all.
    EXPECT_EQ(events, (std::vector<std::string>{"behind began 4,4", "behind ended 4,4"}));
    // The one extra node is `behind`; the doomed node has been freed.
    EXPECT_EQ(Node::liveCount(), baseline + 1);
}

TEST_F(InputTest, ReplacingTheSceneOrAddingListenersDuringDispatchIsSafe) {
    auto a = child(scene.get(), 0, "a");
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*) {
        // The replacement waits for the next frame, so the rest of this tap still belongs to the
        // old scene. That is why `a` hears its ended.
        director()->replaceScene(Scene::create());
        // At z 5 this node is in front of `a` and would swallow the touch if it took part. It is
        // added in mid-dispatch, so it hears neither the began nor the ended of this tap.
        auto late = child(scene.get(), 5, "late");
        listen(late.get(), "late", true, true);  // joins from the next touch on
        return true;
    };
    l->onTouchEnded = [&](Touch*) { events.push_back("a ended"); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, a.get());
    tap(0, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"a ended"}));
    events.clear();
    frames(1);  // the new scene takes over; the old one and its listeners leave
    tap(0, 0);
    EXPECT_TRUE(events.empty());
}

// The numeric value of the key code is pinned here, so reordering the enum would fail this test.
TEST_F(InputTest, BackKeyReachesKeyboardListenersAsCodeSix) {
    auto n = child(scene.get(), 0, "n");
    std::vector<int> released;
    auto k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](KeyCode c) { released.push_back(static_cast<int>(c)); };
    dispatcher().addEventListenerWithSceneGraphPriority(k, n.get());
    dispatcher().dispatchKeyReleased(KeyCode::BACK);
    EXPECT_EQ(released, (std::vector<int>{6}));
}

TEST_F(InputTest, ASwallowingKeyListenerInFrontKeepsKeysFromTheOnesBehind) {
    auto back = child(scene.get(), 0, "back");
    auto front = child(scene.get(), 1, "front");
    std::vector<std::string> heard;
    auto listenKeys = [&](Node* n, bool swallow) {
        auto k = EventListenerKeyboard::create();
        k->setSwallowKeys(swallow);
        // The node pointer is captured by value because the parameter is gone once `listenKeys`
        // returns; `heard` lives until the end of the test and can be captured by reference.
        k->onKeyPressed = [&heard, n](KeyCode) { heard.push_back(n->getName() + " pressed"); };
        k->onKeyReleased = [&heard, n](KeyCode) { heard.push_back(n->getName() + " released"); };
        dispatcher().addEventListenerWithSceneGraphPriority(k, n);
        return k;
    };
    listenKeys(back.get(), false);
    auto f = listenKeys(front.get(), false);
    dispatcher().dispatchKeyReleased(KeyCode::BACK);
    // The switch works on a listener that is already registered. The release before it reached
    // both nodes; the press and release after it stop at the front one.
    f->setSwallowKeys(true);
    dispatcher().dispatchKeyPressed(KeyCode::BACK);
    dispatcher().dispatchKeyReleased(KeyCode::BACK);
    EXPECT_EQ(heard, (std::vector<std::string>{"front released", "back released", "front pressed", "front released"}));
}

TEST_F(InputTest, FixedPriorityListenersComeAfterNodeListenersInPriorityOrder) {
    auto n = child(scene.get(), 0, "n");
    listen(n.get(), "node", true, false);
    auto f2 = EventListenerTouchOneByOne::create();
    f2->onTouchBegan = [&](Touch*) { events.push_back("fixed 2"); return false; };
    auto f1 = EventListenerTouchOneByOne::create();
    f1->onTouchBegan = [&](Touch*) { events.push_back("fixed 1"); return false; };
    // Priority 2 is registered before priority 1, so the expected order can only come from sorting
    // by number and not from the order of registration.
    dispatcher().addEventListenerWithFixedPriority(f2, 2);
    dispatcher().addEventListenerWithFixedPriority(f1, 1);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"node began 0,0", "fixed 1", "fixed 2"}));
}

// The overlay is no child of the scene, so even a node at z 100 comes after it. It swallows here,
// which keeps the scene silent until it is taken away.
TEST_F(InputTest, TheOverlayHearsBeforeTheSceneAndLeavesWithIt) {
    auto front = child(scene.get(), 100, "front");
    listen(front.get(), "scene", true, false);
    auto overlay = Node::create();
    listen(overlay.get(), "overlay", true, true);
    director()->setOverlay(overlay);
    tap(1, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"overlay began 1,1", "overlay ended 1,1"}));
    events.clear();
    // The test still holds the overlay node and its listener is still enabled; it falls silent
    // only because it is no longer the director's overlay.
    director()->setOverlay(nullptr);
    tap(1, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"scene began 1,1", "scene ended 1,1"}));
}

}  // namespace

// The dispatcher keeps its working lists and touch objects between touches: a touch a handler
// holds on to keeps its own history when the next finger comes, and a handler that dispatches
// another touch while one is being dispatched leaves both intact.
TEST_F(InputTest, HeldTouchesAndNestedDispatchesKeepTheirOwnState) {
    auto outer = child(scene.get(), 1, "outer");
    auto inner = child(scene.get(), 0, "inner");
    RefPtr<Touch> kept;
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(false);
    l->onTouchBegan = [&](Touch* t) {
        record("outer began", t->getLocation());
        // The nested touch of finger 1 comes back into this same handler. Without the id check it
        // would dispatch itself without end.
        if (t->getId() == 0) {
            // Only the first touch is kept. The later tap also uses finger 0, and replacing the
            // reference then would spoil the check that the old touch was left alone.
            if (!kept) kept = t;
            // Finger 1 runs its whole life before finger 0's began returns. The log therefore has
            // all four nested lines between "outer began 5,6" and "inner began 5,6", and finger 0
            // must still find its remaining listeners afterwards.
            dispatcher().dispatchTouchBegan(1, {50, 60});
            dispatcher().dispatchTouchEnded(1, {51, 61});
        }
        return true;
    };
    l->onTouchEnded = [&](Touch* t) { record("outer ended", t->getLocation()); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, outer.get());
    listen(inner.get(), "inner", true, false);

    dispatcher().dispatchTouchBegan(0, {5, 6});
    // The outer listener has no moved handler, so only the inner one logs this although both
    // accepted.
    dispatcher().dispatchTouchMoved(0, {7, 8});
    dispatcher().dispatchTouchEnded(0, {9, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"outer began 5,6", "outer began 50,60", "inner began 50,60",
                                                "outer ended 51,61", "inner ended 51,61", "inner began 5,6",
                                                "inner moved 7,8", "outer ended 9,10", "inner ended 9,10"}));
    events.clear();
    tap(20, 30);
    EXPECT_EQ(events, (std::vector<std::string>{"outer began 20,30", "outer began 50,60", "inner began 50,60",
                                                "outer ended 51,61", "inner ended 51,61", "inner began 20,30",
                                                "outer ended 20,30", "inner ended 20,30"}));
    // The first finger's touch, held by the handler, was not handed to the later ones.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getStartLocation(), Vec2(5, 6));
    EXPECT_EQ(kept->getPreviousLocation(), Vec2(7, 8));
    // The ended event moves the touch as well: 9,10 becomes the location and 7,8 the previous one.
    // A touch object reused for the later tap would show 20,30 here.
    EXPECT_EQ(kept->getLocation(), Vec2(9, 10));
}
