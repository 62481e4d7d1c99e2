/*
 * Drives the director one frame at a time and checks when queued work takes effect. Scene changes
 * and tasks handed to the main thread are only recorded when asked for, and are carried out in a
 * later frame. The tests therefore check the state before and after each step of frames, using
 * tick counters and the count of live nodes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/scene/Layer.h"
#include "support/EngineFixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

TEST_F(EngineTest, ReplacingTheSceneReleasesTheOldOneAtTheNextFrame) {
    const int baseline = Node::liveCount();
    {
        auto next = Scene::create();
        for (int i = 0; i < 5; ++i) next->addChild(Node::create());
        director()->replaceScene(next);
    }
    // A plain pointer, so it doesn't keep the scene alive; after the swap it serves only for
    // comparing addresses.
    Scene* old = scene.get();
    auto leaf = Node::create();
    old->addChild(leaf);
    int ticks = 0;
    leaf->schedule([&](float) { ++ticks; }, "t");
    scene = nullptr;  // only the Director holds the old scene now
    EXPECT_EQ(director()->getRunningScene(), old);
    frames(1);
    EXPECT_NE(director()->getRunningScene(), old);
    EXPECT_FALSE(leaf->isRunning());
    EXPECT_EQ(leaf->getParent(), nullptr);  // a child does not keep its parent alive
    leaf = nullptr;
    // The old scene (1) and its child are gone; the new scene with its 5 children remains.
    EXPECT_EQ(Node::liveCount(), baseline - 1 + 6);
    frames(2);
    // Still zero, so the swap came before scheduled callbacks in that first frame.
    EXPECT_EQ(ticks, 0);
}

TEST_F(EngineTest, ReplacingFromACallbackTakesEffectNextFrame) {
    auto n = Node::create();
    scene->addChild(n);
    int oldSceneCalls = 0;
    n->schedule(
        [&](float) {
            ++oldSceneCalls;
            director()->replaceScene(Scene::create());
        },
        "swap");
    frames(1);
    EXPECT_EQ(oldSceneCalls, 1);
    // The frame that asked for the swap ends with the old scene still running.
    EXPECT_EQ(director()->getRunningScene(), scene.get());
    frames(2);
    EXPECT_EQ(oldSceneCalls, 1);
    EXPECT_NE(director()->getRunningScene(), scene.get());
}

TEST_F(EngineTest, StoppedFrameLoopDoesNothingUntilRestarted) {
    director()->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    director()->setAnimationInterval(-1);  // refused
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    auto n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t");
    director()->stopAnimation();
    director()->mainLoop(0.1f);
    EXPECT_EQ(ticks, 0);
    director()->startAnimation();
    director()->mainLoop(0.1f);
    EXPECT_EQ(ticks, 1);
    // Only the second call counts; 0.2 would mean the stopped one had added its time.
    EXPECT_NEAR(director()->getTotalTime(), 0.1, 1e-6);
}

TEST_F(EngineTest, RunOnMainThreadFromOtherThreadsRunsEverythingAtTheStartOfAFrame) {
    std::vector<int> seen;  // touched only on the main thread
    std::atomic<int> queued{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 250; ++i) {
                // t and i are copied because the thread has ended by the time the task runs.
                // Thread 2's item 17 is stored as 2017, so division by 1000 gives the thread and
                // the remainder its order.
                director()->runOnMainThread([&seen, t, i] { seen.push_back(t * 1000 + i); });
                ++queued;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_TRUE(seen.empty());  // nothing runs off the frame
    ASSERT_EQ(queued.load(), 1000);
    // Work queued from inside a task waits for the following frame.
    director()->runOnMainThread([&] { director()->runOnMainThread([&] { seen.push_back(-1); }); });
    frames(1);
    EXPECT_EQ(seen.size(), 1000u);
    // Each thread's tasks keep their order.
    std::vector<int> last(4, -1);
    // Starting from -1 lets each thread's item 0 pass as greater.
    for (int v : seen) {
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
    frames(1);
    EXPECT_EQ(seen.back(), -1);
}

TEST_F(EngineTest, LayersAndScenesTakeTheWindowSize) {
    // Set before the layer is created, since the layer takes its size from the window.
    director()->setWinSize({400, 300});
    auto layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(400, 300));
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(10, 20));
}

}  // namespace
