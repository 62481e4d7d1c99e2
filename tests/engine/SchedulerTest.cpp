/*
 * The tests step the director through frames of known length and note on which frame each
 * scheduled callback runs. Callbacks push the current frame number into a shared list, which is
 * compared with frames worked out from the interval, delay and repeat count. Other tests cover
 * callbacks that unschedule themselves, remove their own node or schedule more work, and timers
 * whose node leaves the scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/EngineFixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the node is added to its scene on the lines
        // below.
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // Frame numbers (1-based) on which the callback ran.
    std::vector<int> runFrames(int count) {
        std::vector<int> out;
        for (int f = 1; f <= count; ++f) {
            // The number is set before the step, so a callback running inside the step sees its
            // own frame. The result is everything fired since the list was last cleared, not just
            // in this call.
            current = f;
            director()->step(1.0f / 60);
        }
        return fired;
    }
    RefPtr<Node> node;
    std::vector<int> fired;
    int current = 0;
};

struct IntervalCase {
    const char* what;
    // An interval of 0 means every frame. `repeat` counts the runs after the first, so 2 gives
    // three calls.
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> frames;  // within the first 40 frames
};

// At 60 frames a second 0.2 s is 12 frames, hence 12, 24, 36. A delay stands in for the first
// interval: 0.5 s gives frame 30, and the next call would fall on frame 42, past the 40 that are
// run.
TEST_F(SchedulerTest, IntervalsRepeatsAndDelaysFireOnTheRightFrames) {
    const IntervalCase cases[] = {
        {"every frame, twice in all", 0, 1, 0, {1, 2}},
        {"0.2 s for ever", 0.2f, Node::REPEAT_FOREVER, 0, {12, 24, 36}},
        {"0.1 s three times", 0.1f, 2, 0, {6, 12, 18}},
        {"0.2 s after a 0.5 s delay", 0.2f, Node::REPEAT_FOREVER, 0.5f, {30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fired.clear();
        // All cases share one node and one key, so an endless timer from the case before must be
        // stopped first.
        node->unscheduleAllCallbacks();
        node->schedule([this](float) { fired.push_back(current); }, "t", c.interval, c.repeat, c.delay);
        EXPECT_EQ(runFrames(40), c.frames);
    }
}

TEST_F(SchedulerTest, OnceAfterADelayAndOnceOnTheNextFrame) {
    node->scheduleOnce([this](float) { fired.push_back(current); }, 0.2f, "later");
    // The sign tells the two callbacks apart in the shared list: -1 is "next" on frame 1, and 12
    // is "later".
    node->scheduleOnce([this](float) { fired.push_back(-current); }, 0, "next");
    EXPECT_EQ(runFrames(30), (std::vector<int>{-1, 12}));
    EXPECT_FALSE(node->isScheduled("later"));
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleItselfAndScheduleOthers) {
    // The hold-timer pattern: repeat every 0.2 s but cancel on the first call.
    node->schedule(
        [this](float) {
            // The callback goes on using its captures after unscheduling itself, so the scheduler
            // must keep it alive until it returns. What it schedules here on frame 12 runs on
            // frame 13, logged as 113.
            node->unschedule("hold");
            fired.push_back(current);
            node->scheduleOnce([this](float) { fired.push_back(100 + current); }, 0, "after");
        },
        "hold", 0.2f);
    EXPECT_EQ(runFrames(40), (std::vector<int>{12, 113}));
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameAndTimersPauseOffTheScene) {
    struct Counter : Node {
        void update(float dt) override {
            ++calls;
            total += dt;
        }
        int calls = 0;
        float total = 0;
    };
    RefPtr<Counter> c(new Counter());
    scene->addChild(c);
    c->scheduleUpdate();
    c->scheduleUpdate();  // a second request changes nothing
    frames(3);
    EXPECT_EQ(c->calls, 3);
    EXPECT_NEAR(c->total, 3.0f / 60, 1e-6);
    // Without cleanup the request for updates is kept but paused, so adding the node back resumes
    // it with no new scheduleUpdate.
    c->removeFromParentAndCleanup(false);
    frames(3);
    EXPECT_EQ(c->calls, 3);
    scene->addChild(c);
    frames(1);
    EXPECT_EQ(c->calls, 4);
    c->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(c->calls, 4);
}

TEST_F(SchedulerTest, ANodeRemovedByItsOwnCallbackIsSafe) {
    const int baseline = Node::liveCount();
    {
        auto doomed = Node::create();
        scene->addChild(doomed);
        Node* raw = doomed.get();
        doomed = nullptr;  // only the scene holds it now
        raw->schedule([raw, this](float) {
            fired.push_back(current);
            // This drops the last reference to the node whose callback is running, so nothing may
            // touch `raw` afterwards.
            raw->removeFromParent();
        }, "bye");
    }
    runFrames(3);
    EXPECT_EQ(fired, (std::vector<int>{1}));
    EXPECT_EQ(Node::liveCount(), baseline);  // the doomed node is gone
}

TEST_F(SchedulerTest, LongFramesCatchUpWithoutRunningAway) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "fast", 0.1f);
    // One frame of 0.35 s holds three whole intervals of 0.1 s, so the timer runs three times
    // within this single step.
    director()->step(0.35f);
    EXPECT_EQ(calls, 3);
}

}  // namespace
