/*
 * Runs actions on scene nodes under a hand-stepped clock and checks what they leave behind:
 * property values, the order of callbacks, running counts and log lines. The fixture supplies a
 * scene with one node, and frames or director()->step advances time, one default frame being a
 * sixtieth of a second. The checks lean on a few shared rules: an action ends on the frame that
 * reaches its duration, lands exactly on its end value, and hands unused time to whatever follows
 * it. Most expected numbers are therefore frame counts, six frames for each 0.1 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/action/Ease.h"
#include "support/EngineFixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::LogRecorder;

namespace {

// Needed where a test passes the frame length itself or works out an expected value from it.
constexpr float kFrame = 1.0f / 60;

// These readers turn each property into a list of floats, so one table and one comparison can
// serve them all.
std::vector<float> position(const Node& n) { return {n.getPositionX(), n.getPositionY()}; }
std::vector<float> scale(const Node& n) { return {n.getScaleX(), n.getScaleY()}; }
std::vector<float> rotation(const Node& n) { return {n.getRotation()}; }
std::vector<float> opacity(const Node& n) { return {static_cast<float>(n.getOpacity())}; }
std::vector<float> color(const Node& n) {
    const Color3B& c = n.getColor();
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

void expectNear(const std::vector<float>& got, const std::vector<float>& want, float tolerance) {
    // A fatal check leaves only this helper, which keeps the loop from reading past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        // Gives up the fixture's own reference first, so it does not hold the node while the base
        // tears the engine down.
        node = nullptr;
        EngineTest::TearDown();
    }
    RefPtr<Node> addNode() {
        auto n = Node::create();
        scene->addChild(n);
        return n;
    }
    // Counts the fixture's node only. Other nodes have to be asked for their own count.
    size_t running() const { return node->getNumberOfRunningActions(); }

    RefPtr<Node> node;
};

// --- single timed changes ------------------------------------------------------------------

struct TimedCase {
    const char* name;
    // Applied to the node and to its twin alike, before either action starts.
    std::function<void(Node&)> setUp;
    std::function<RefPtr<FiniteTimeAction>()> make;  // each lasts 1 s
    std::function<std::vector<float>(const Node&)> read;
    // Compared with a small tolerance, while atEnd must match bit for bit.
    std::vector<float> atQuarter;
    std::vector<float> atEnd;
};

const std::vector<TimedCase>& timedCases() {
    // Some quarter values by hand. Opacity and colour are whole numbers, rounded to the nearest:
    // 255 to 100 gives 216.25, read as 216, and a fade-in gives 63.75, read as 64. A turn from 350
    // to 10 covers 20 degrees, so it reads 355 and ends as 10, not 370, whereas RotateBy keeps its
    // 390. One hop of height 10 is at 4 * 10 * 0.25 * 0.75 = 7.5. With two hops a quarter of the
    // time is the top of the first, so y is 40 * 0.75 + 10 = 40.
    static const std::vector<TimedCase> cases = {
        // From here the sum of start and change rounds away from the end value.
        {"MoveTo", [](Node& n) { n.setPosition(3.3f, 123.456f); }, [] { return MoveTo::create(1, {0.7f, 0.001f}); },
         position, {2.65f, 92.59225f}, {0.7f, 0.001f}},
        {"MoveBy relative to the start", [](Node& n) { n.setPosition(10.1f, 20.2f); },
         [] { return MoveBy::create(1, {30, 40}); }, position, {17.6f, 30.2f}, {10.1f + 30, 20.2f + 40}},
        {"ScaleTo uniform", [](Node&) {}, [] { return ScaleTo::create(1, 3); }, scale, {1.5f, 1.5f}, {3, 3}},
        {"ScaleTo per axis, mirrored", [](Node&) {}, [] { return ScaleTo::create(1, 2, -1); }, scale, {1.25f, 0.5f},
         {2, -1}},
        {"ScaleBy multiplies the start", [](Node& n) { n.setScale(2, 4); }, [] { return ScaleBy::create(1, 0.5f); },
         scale, {1.75f, 3.5f}, {1, 2}},
        {"ScaleBy per axis", [](Node& n) { n.setScale(2, 4); }, [] { return ScaleBy::create(1, 3, 0.25f); }, scale,
         {3, 3.25f}, {6, 1}},
        {"RotateTo", [](Node&) {}, [] { return RotateTo::create(1, -45); }, rotation, {-11.25f}, {-45}},
        {"RotateTo turns the short way", [](Node& n) { n.setRotation(350); }, [] { return RotateTo::create(1, 10); },
         rotation, {355}, {10}},
        {"RotateTo turns the short way back", [](Node& n) { n.setRotation(10); },
         [] { return RotateTo::create(1, 350); }, rotation, {5}, {350}},
        {"RotateBy relative to the start", [](Node& n) { n.setRotation(30); },
         [] { return RotateBy::create(1, 360); }, rotation, {120}, {390}},
        {"FadeTo from the current opacity", [](Node&) {}, [] { return FadeTo::create(1, 100); }, opacity, {216},
         {100}},
        {"FadeIn", [](Node& n) { n.setOpacity(0); }, [] { return FadeIn::create(1); }, opacity, {64}, {255}},
        {"FadeOut", [](Node& n) { n.setOpacity(200); }, [] { return FadeOut::create(1); }, opacity, {150}, {0}},
        {"TintTo from the current colour", [](Node& n) { n.setColor({200, 100, 0}); },
         [] { return TintTo::create(1, 0, 255, 100); }, color, {150, 139, 25}, {0, 255, 100}},
        {"JumpBy, one hop", [](Node&) {}, [] { return JumpBy::create(1, {100, 0}, 10, 1); }, position, {25, 7.5f},
         {100, 0}},
        {"JumpTo, two hops", [](Node& n) { n.setPosition(40, 40); },
         [] { return JumpTo::create(1, {0, 0}, 10, 2); }, position, {30, 40}, {0, 0}},
        {"DelayTime changes nothing", [](Node& n) { n.setPosition(5, 6); }, [] { return DelayTime::create(1); },
         position, {5, 6}, {5, 6}},
    };
    return cases;
}

TEST_F(ActionTest, EveryTimedChangeAndItsCloneMatchAtAQuarterAndEndExactlyAtItsDuration) {
    for (const TimedCase& c : timedCases()) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scene and fresh nodes, so no position, scale or leftover action
        // of one case reaches the next.
        director()->reset();
        scene = Scene::create();
        director()->runWithScene(scene);
        node = addNode();
        auto twin = addNode();
        c.setUp(*node);
        c.setUp(*twin);
        auto action = c.make();
        node->runAction(action);
        // Cloned after the original was started but before any step. The clone must then keep pace
        // with it exactly.
        twin->runAction(action->clone());

        // 15 of 60 frames, a quarter of the 1 s that each action lasts.
        frames(15);
        expectNear(c.read(*node), c.atQuarter, 1e-3f);
        EXPECT_EQ(c.read(*twin), c.read(*node));

        frames(44);  // 59 frames: just short of 1 s
        EXPECT_EQ(running(), 1u);
        frames(1);
        EXPECT_EQ(running(), 0u);
        EXPECT_EQ(twin->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(c.read(*node), c.atEnd);  // exact, not within a tolerance
        EXPECT_EQ(c.read(*twin), c.atEnd);
    }
}

// Summed float frame times rarely hit a duration exactly, so the end test must accept a clock that
// is a hair short without ending a whole frame early.
TEST_F(ActionTest, AnActionEndsOnTheFirstFrameWhoseClockReachesItsDuration) {
    struct Case {
        float duration;
        int frames;
        float dt;
    };
    // 1/50 s in float is a little short, so ten of them fall just short of 0.2 s.
    for (Case c : {Case{0.2f, 12, kFrame}, Case{0.25f, 15, kFrame}, Case{1.0f / 3, 20, kFrame}, Case{0.7f, 42, kFrame},
                   Case{2.5f, 150, kFrame}, Case{0.2f, 10, 1.0f / 50}}) {
        SCOPED_TRACE(c.duration);
        node->setPosition(0, 0);
        node->runAction(MoveBy::create(c.duration, {0.7f, 0}));
        // One frame before the end the action must still be running and must not have reached its
        // target.
        frames(c.frames - 1, c.dt);
        EXPECT_EQ(running(), 1u);
        EXPECT_LT(node->getPositionX(), 0.7f);
        frames(1, c.dt);
        EXPECT_EQ(running(), 0u);
        // Exact equality: the last step has to set the end value itself and not a rounded sum.
        EXPECT_EQ(node->getPositionX(), 0.7f);
    }
}

TEST_F(ActionTest, ByActionsStartFromTheStateTheyFindWhenReached) {
    // Each step takes its start when its turn comes: the move by (0, 50) starts at (100, 0), and
    // the scale by 1.5 starts at 2 and so ends at 3. Had the starts been read when the sequence
    // was launched, the scale would end at 1.5. The steps need 18 frames; 30 leaves room.
    node->runAction(Sequence::create({MoveTo::create(0.1f, {100, 0}), MoveBy::create(0.1f, {0, 50}),
                                      ScaleTo::create(0, 2), ScaleBy::create(0.1f, 1.5f)}));
    frames(30);
    EXPECT_EQ(position(*node), (std::vector<float>{100, 50}));
    EXPECT_EQ(node->getScaleX(), 3.0f);

    auto again = MoveBy::create(0.1f, {-10, 0});
    node->runAction(again);
    frames(6);
    // The second run reads its start afresh, so x goes 100, 90, 80.
    node->runAction(again);  // the same object, run again once it has ended
    frames(6);
    EXPECT_EQ(node->getPositionX(), 80.0f);
}

// --- composites --------------------------------------------------------------------------------

TEST_F(ActionTest, ADelayThenACallbackFiresOnTheFrameTheClockReachesTheDelay) {
    // Zero stands for not fired yet, as the first frame counts as 1.
    int firedOnFrame = 0;
    node->runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] {
                                          firedOnFrame = static_cast<int>(director()->getFrameCount());
                                      })}));
    frames(11);
    EXPECT_EQ(firedOnFrame, 0);
    frames(1);
    // 12 frames make 0.2 s. The callback belongs to the same frame in which the delay ends, not
    // the one after.
    EXPECT_EQ(firedOnFrame, 12);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, AnActionStartedByACallbackCountsFromTheNextFrame) {
    auto mover = addNode();
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                          mover->runAction(MoveBy::create(0.1f, {10, 0}));
                                      })}));
    frames(6);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(mover->getPositionX(), 0.0f);  // not stepped in the frame that started it
    // Its first step was the frame after the callback, so it needs six frames of its own; five
    // leave it short of the end.
    frames(5);
    EXPECT_LT(mover->getPositionX(), 10.0f);
    frames(1);
    EXPECT_EQ(mover->getPositionX(), 10.0f);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ASequenceHandsTheTimeLeftOverToItsNextStep) {
    node->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {0, 10})}));
    // The first move uses 0.1 s and the remaining 0.05 s is half of the second, hence y = 5.
    director()->step(0.15f);
    expectNear(position(*node), {10, 5}, 1e-4f);

    // Nested: the inner sequence's leftover reaches the outer one's next step.
    node->stopAllActions();
    node->setPosition(0, 0);
    auto inner = Sequence::create({DelayTime::create(0.05f), MoveBy::create(0.05f, {10, 0})});
    node->runAction(Sequence::create({inner, MoveBy::create(0.2f, {0, 20})}));
    // The inner sequence takes 0.05 + 0.05 s of the 0.2 s. The 0.1 s left is half of the outer
    // move of 20, hence y = 10.
    director()->step(0.2f);
    expectNear(position(*node), {10, 10}, 1e-4f);
}

TEST_F(ActionTest, InstantStepsInOneFrameFireOnceEachAndInOrder) {
    std::string calls;
    auto mark = [&](char c) { return CallFunc::create([&calls, c] { calls += c; }); };
    // Starts hidden so that the callback can tell whether Show ran before it and Hide after it.
    node->setVisible(false);
    std::vector<bool> visibleAtC;
    auto c = CallFuncN::create([&](Node* n) {
        visibleAtC.push_back(n->isVisible());
        calls += 'c';
    });
    // A delay of zero counts as an instant step, so everything up to the 0.1 s delay has to happen
    // in the first frame.
    node->runAction(Sequence::create({mark('a'), Show::create(), mark('b'), DelayTime::create(0), c, Hide::create(),
                                      DelayTime::create(0.1f), mark('d')}));
    frames(1);
    EXPECT_EQ(calls, "abc");
    // A single entry also proves that this callback fired once only.
    EXPECT_EQ(visibleAtC, std::vector<bool>{true});
    EXPECT_FALSE(node->isVisible());
    // More frames than the 0.1 s needs, so a callback that fired twice would show up here.
    frames(10);
    EXPECT_EQ(calls, "abcd");
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, ASpawnRunsItsPartsTogetherAndEndsWithTheLongest) {
    int ended = 0;
    node->runAction(Sequence::create({Spawn::create({MoveBy::create(0.5f, {50, 0}), FadeTo::create(1, 0)}),
                                      CallFunc::create([&] { ++ended; })}));
    // Half a second: the move is complete and the fade halfway, at 127.5, which is why one unit
    // either way is allowed.
    frames(30);
    EXPECT_EQ(node->getPositionX(), 50.0f);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    frames(29);
    EXPECT_EQ(ended, 0);
    frames(1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(node->getOpacity(), 0);

    // The spawn's leftover is what its longest part did not use.
    node->stopAllActions();
    node->setPosition(0, 0);
    node->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(0.1f, {10, 0}), DelayTime::create(0.05f)}), MoveBy::create(0.1f, {0, 10})}));
    // The move of 0.1 s is the longer part and leaves 0.05 s, so y is 5. Counting from the shorter
    // delay would leave 0.1 s and give 10.
    director()->step(0.15f);
    expectNear(position(*node), {10, 5}, 1e-4f);
}

TEST_F(ActionTest, RepeatRunsItsBodyNTimesCarryingLeftoverTimeIntoTheNextLoop) {
    int loops = 0;
    node->runAction(Repeat::create(
        Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { ++loops; })}), 3));
    // Two loops use 0.2 s and the last 0.05 s is half of the third, so x is 25 while the callback
    // has fired twice.
    director()->step(0.25f);
    EXPECT_EQ(loops, 2);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3f);
    // Far more time than the half loop still due. The surplus must not start a fourth loop.
    director()->step(1.0f);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(node->getPositionX(), 30.0f);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, RepeatForeverLoopsWithoutDriftAndNeverEnds) {
    int ticks = 0;
    auto n2 = addNode();
    auto tick = CallFunc::create([&] { ++ticks; });
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.1f), tick})));
    n2->runAction(RepeatForever::create(MoveBy::create(0.5f, {10, 0})));
    director()->step(0.35f);  // one long frame: three loops
    EXPECT_EQ(ticks, 3);
    // 0.35 s and 39 frames make 1.0 s, hence ten ticks. Dropping the 0.05 s left over after the
    // long frame would put the tenth tick off and give nine.
    frames(39);  // 1.0 s in all
    EXPECT_EQ(ticks, 10);
    frames(60);
    EXPECT_EQ(ticks, 20);
    // 2.0 s in all at 10 units per half second comes to 40. Each loop has to start where the one
    // before it ended.
    EXPECT_NEAR(n2->getPositionX(), 10 * (0.35f + 99 * kFrame) / 0.5f, 1e-3f);
    EXPECT_EQ(running(), 1u);
}

TEST_F(ActionTest, ABodyThatTakesNoTimeRunsOneLoopAFrame) {
    int forever = 0, counted = 0;
    // Without a limit of one loop a frame, a body that uses no time would keep the frame from ever
    // finishing.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++forever; })));
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0), CallFunc::create([&] { ++counted; })}), 3));
    // A body far shorter than a frame but not zero.
    auto n2 = addNode();
    n2->runAction(RepeatForever::create(MoveBy::create(1e-7f, {1, 0})));
    // Parts within the tolerance each end at once; the body as a whole still takes 18 us.
    int tiny = 0;
    auto n3 = addNode();
    n3->runAction(RepeatForever::create(Sequence::create({DelayTime::create(6e-6f), DelayTime::create(6e-6f),
                                                          DelayTime::create(6e-6f), CallFunc::create([&] { ++tiny; })})));
    frames(1);
    // One frame holds about 926 loops of 18 microseconds; a few either way are allowed for float
    // rounding.
    EXPECT_NEAR(tiny, kFrame / 18e-6f, 3);
    EXPECT_EQ(forever, 1);
    EXPECT_EQ(counted, 1);
    // A body of 1e-7 s is treated like one of no time: one loop in the frame, not one for each
    // 1e-7 s in it.
    EXPECT_EQ(n2->getPositionX(), 1.0f);
    frames(4);
    EXPECT_EQ(forever, 5);
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(running(), 1u);  // the repeat of three has ended
}

// --- copies ------------------------------------------------------------------------------------

TEST_F(ActionTest, AClonedTreeIsDeepAndIndependent) {
    std::vector<Node*> called;
    // Six frames for the spawn, then two turns of three frames each: twelve in all. Easing,
    // repeat, spawn and callback are all nested here, so a clone that shared any inner part would
    // disturb the other run.
    auto original = Sequence::create(
        {Spawn::create({MoveBy::create(0.1f, {10, 0}), EaseBackOut::create(ScaleTo::create(0.1f, 2))}),
         Repeat::create(RotateBy::create(0.05f, 10), 2), CallFuncN::create([&](Node* n) { called.push_back(n); })});
    original->setTag(7);
    auto b = addNode();
    node->runAction(original);
    frames(3);
    auto copy = cloneAction(original);  // of a running action: starts from scratch
    ASSERT_TRUE(copy);
    // The tag stays with the original; a clone starts untagged.
    EXPECT_EQ(copy->getTag(), Action::INVALID_TAG);
    EXPECT_EQ(copy->getDuration(), original->getDuration());
    b->runAction(copy);
    frames(9);  // the original ends at frame 12
    EXPECT_EQ(called, std::vector<Node*>{node.get()});
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    // The copy started three frames late, so it ends at frame 15.
    frames(3);
    EXPECT_EQ(called, (std::vector<Node*>{node.get(), b.get()}));
    for (Node* n : {node.get(), b.get()}) {
        EXPECT_EQ(position(*n), (std::vector<float>{10, 0}));
        EXPECT_EQ(scale(*n), (std::vector<float>{2, 2}));
        // Two turns of 10 degrees, the second starting where the first ended.
        EXPECT_EQ(n->getRotation(), 20.0f);
    }

    // Repeats and instants copy too; stopping the copy leaves the original running.
    std::string calls;
    auto forever = RepeatForever::create(Sequence::create(
        {DelayTime::create(0.1f), CallFuncN::create([&](Node* n) { calls += n == b.get() ? 'b' : 'n'; })}));
    node->runAction(forever);
    b->runAction(forever->clone());
    frames(6);
    EXPECT_EQ(calls, "nb");
    // Removing b also stops its endless loop, so only n is added in the next six frames.
    b->runAction(RemoveSelf::create()->clone());
    frames(6);
    EXPECT_EQ(calls, "nbn");
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneActionObjectRunsOnOneNodeAtATime) {
    LogRecorder rec;
    auto other = addNode();
    auto move = MoveBy::create(0.5f, {10, 0});
    node->runAction(move);
    // The object keeps the progress of a single run, so a second node is refused with a log line
    // and gets no action at all.
    other->runAction(move);
    EXPECT_TRUE(rec.contains("already running"));
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    // A clone is the way to give the same movement to another node, even while the original runs.
    other->runAction(move->clone());
    frames(30);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(other->getPositionX(), 10.0f);
}

// --- easing ------------------------------------------------------------------------------------

// The standard back and elastic easing equations at points where their values come out by hand:
// back with s = 1.70158 (the constant chosen so that back-in dips 10 % below the start and
// back-out overshoots the end by 10 %), elastic-out of amplitude 1, where 2^(-10t) and the
// sine take simple values (sin 30 deg = 1/2 and a zero crossing every half period).
TEST(EaseCurves, GiveTheReferenceValuesAndAreExactAtTheEnds) {
    // Worked by hand: back-in at 0.5 is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975, and
    // back-out is its mirror image, 1 + 0.0876975. Elastic-out with period 0.3 at 0.1 is 1 + 2^-1
    // * sin 30 deg = 1.25, and at 0.2 it is 1 + 2^-2 * sin 150 deg = 1.125. With period 0.6 at 0.3
    // the sine is 1, which gives 1 + 2^-3 = 1.125.
    struct Point {
        const char* curve;
        std::function<float(float)> eased;
        float t;
        double value;
    } points[] = {
        {"back-in", easeBackIn, 0.25f, -0.0641365625},
        {"back-in", easeBackIn, 0.5f, -0.0876975},
        {"back-in", easeBackIn, 0.75f, 0.1825903125},
        {"back-in, its lowest", easeBackIn, 0.41989749f, -0.1000041},
        {"back-out", easeBackOut, 0.25f, 0.8174096875},
        {"back-out", easeBackOut, 0.5f, 1.0876975},
        {"back-out", easeBackOut, 0.75f, 1.0641365625},
        {"back-out, its highest", easeBackOut, 0.58010251f, 1.1000041},
        {"elastic-out 0.3", [](float t) { return easeElasticOut(t, 0.3f); }, 0.075f, 1.0},
        {"elastic-out 0.3", [](float t) { return easeElasticOut(t, 0.3f); }, 0.1f, 1.25},
        {"elastic-out 0.3", [](float t) { return easeElasticOut(t, 0.3f); }, 0.2f, 1.125},
        {"elastic-out 0.3", [](float t) { return easeElasticOut(t, 0.3f); }, 0.225f, 1.0},
        {"elastic-out 0.3", [](float t) { return easeElasticOut(t, 0.3f); }, 0.5f, 1.015625},
        {"elastic-out 0.6", [](float t) { return easeElasticOut(t, 0.6f); }, 0.15f, 1.0},
        {"elastic-out 0.6", [](float t) { return easeElasticOut(t, 0.6f); }, 0.3f, 1.125},
        {"elastic-out 0.6", [](float t) { return easeElasticOut(t, 0.6f); }, 0.45f, 1.0},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.curve);
        EXPECT_NEAR(p.eased(p.t), p.value, 1e-6) << "t = " << p.t;
        // The ends are compared exactly, because an eased action would otherwise start or land
        // slightly off.
        EXPECT_EQ(p.eased(0), 0.0f);
        EXPECT_EQ(p.eased(1), 1.0f);
    }
}

TEST_F(ActionTest, EasedActionsFollowTheirCurveAndLandExactly) {
    struct Case {
        const char* name;
        // Builds the eased action around a plain move, while curve gives the fraction of the way
        // expected at each moment.
        std::function<RefPtr<FiniteTimeAction>(RefPtr<ActionInterval>)> wrap;
        std::function<float(float)> curve;
    };
    const std::vector<Case> cases = {
        {"back-in", [](RefPtr<ActionInterval> a) { return EaseBackIn::create(a); }, easeBackIn},
        {"back-out", [](RefPtr<ActionInterval> a) { return EaseBackOut::create(a); }, easeBackOut},
        {"elastic-out, default period", [](RefPtr<ActionInterval> a) { return EaseElasticOut::create(a); },
         [](float t) { return easeElasticOut(t, 0.3f); }},
        {"elastic-out 0.6", [](RefPtr<ActionInterval> a) { return EaseElasticOut::create(a, 0.6f); },
         [](float t) { return easeElasticOut(t, 0.6f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        // A long way, so that small errors in the curve show. Back-out overshoots by a tenth, to
        // about -660, before coming back.
        node->runAction(c.wrap(MoveBy::create(1, {-600, 0})));
        for (int frame = 1; frame <= 59; ++frame) {
            frames(1);
            // A fatal check, so a wrong curve is reported at its first bad frame and not at every
            // one after it.
            ASSERT_NEAR(node->getPositionX(), -600 * c.curve(frame * kFrame), 0.05f) << "frame " << frame;
        }
        frames(1);
        EXPECT_EQ(node->getPositionX(), -600.0f);
        EXPECT_EQ(running(), 0u);
    }
}

// --- tags --------------------------------------------------------------------------------------

TEST_F(ActionTest, TagsFindCountAndStopActions) {
    // The jump ends where it starts, so its height shows only while it runs. The tag sits on the
    // whole sequence, which is what a search by tag has to find.
    auto jump = Sequence::create({JumpTo::create(0.6f, node->getPosition(), 10, 1), CallFunc::create([] {})});
    jump->setTag(1222);
    node->runAction(jump);
    auto spin = node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    spin->setTag(101);
    auto fade = node->runAction(FadeOut::create(5));
    // The same tag as the spin on purpose, to show that a stop by tag takes one action and leaves
    // the other.
    fade->setTag(101);
    EXPECT_EQ(running(), 3u);
    EXPECT_EQ(node->getActionByTag(1222), jump.get());
    EXPECT_EQ(node->getActionByTag(55), nullptr);

    // The jump lasts 36 frames. One frame before the end it must still be found and the node must
    // still be in the air.
    frames(35);
    EXPECT_NE(node->getActionByTag(1222), nullptr);
    EXPECT_GT(node->getPositionY(), 0);
    frames(1);  // 0.6 s
    EXPECT_EQ(node->getActionByTag(1222), nullptr);
    EXPECT_EQ(node->getPositionY(), 0.0f);

    node->stopActionByTag(101);  // the first of the two
    EXPECT_EQ(running(), 1u);
    // The spin was started first, so it is the one stopped and the fade remains.
    EXPECT_EQ(node->getActionByTag(101), fade);
    auto other = addNode();
    other->runAction(MoveBy::create(1, {1, 1}));
    node->stopAllActions();
    EXPECT_EQ(running(), 0u);
    // Stopping everything concerns one node; an action on another keeps running.
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    const uint8_t stoppedAt = node->getOpacity();
    frames(5);
    EXPECT_EQ(node->getOpacity(), stoppedAt);  // stopped actions leave the state where it was
}

// --- bad input and removal ---------------------------------------------------------------------

TEST_F(ActionTest, ZeroAndNegativeDurationsEndOnTheFirstStepWithTheEndValue) {
    LogRecorder rec;
    for (float d : {0.0f, -1.0f}) {
        SCOPED_TRACE(d);
        // The recorder serves both durations, so its lines are cleared before each is counted.
        rec.lines.clear();
        node->setPosition(0, 0);
        node->setOpacity(0);
        auto together = Spawn::create({FadeIn::create(d), ScaleTo::create(d, 2), RotateBy::create(d, 30),
                                       TintTo::create(d, 1, 2, 3), JumpBy::create(d, {1, 0}, 5, 1)});
        node->runAction(Sequence::create({MoveTo::create(d, {5, 6}), together}));
        const size_t logged = rec.lines.size();
        // One line for each negative duration when the action is made: the move and the five parts
        // of the spawn make six. Zero is a valid duration and logs nothing.
        EXPECT_EQ(logged, d < 0 ? 6u : 0u);
        frames(1);
        EXPECT_EQ(running(), 0u);
        EXPECT_EQ(position(*node), (std::vector<float>{6, 6}));  // the move to (5, 6), then the jump by 1
        EXPECT_EQ(node->getRotation(), 30.0f);
        EXPECT_EQ(node->getOpacity(), 255);
        EXPECT_EQ(node->getScaleY(), 2.0f);
        EXPECT_EQ(node->getColor(), Color3B(1, 2, 3));
        EXPECT_EQ(rec.lines.size(), logged);  // nothing more at run time
        // RotateBy adds to the current angle, so without this the second round would end at 60.
        // Position and opacity are set at the start of each round, and the scale and colour
        // actions go to fixed values.
        node->setRotation(0);
    }
}

TEST_F(ActionTest, NullPartsAndBadArgumentsAreLoggedAndHarmless) {
    LogRecorder rec;
    int calls = 0;
    auto seq = Sequence::create({nullptr, CallFunc::create([&] { ++calls; }), nullptr});
    // One line for each null part. The sequence is still built around the callback that is left.
    EXPECT_EQ(rec.lines.size(), 2u);
    EXPECT_FALSE(Repeat::create(nullptr, 2));
    EXPECT_FALSE(RepeatForever::create(nullptr));
    EXPECT_FALSE(EaseBackIn::create(nullptr));
    EXPECT_FALSE(EaseElasticOut::create(nullptr));
    // Four more, as these wrappers have nothing to run without an inner action and return null.
    EXPECT_EQ(rec.lines.size(), 6u);
    node->runAction(nullptr);
    EXPECT_TRUE(rec.contains("null action"));
    // A period of zero cannot be used in the sine, so the default period takes its place.
    auto elastic = EaseElasticOut::create(MoveBy::create(1, {1, 0}), 0);
    EXPECT_EQ(elastic->getPeriod(), EaseElasticOut::DEFAULT_PERIOD);
    JumpBy::create(1, {1, 0}, 5, -2);
    EXPECT_TRUE(rec.contains("-2 jumps"));

    node->runAction(seq);
    // An empty sequence, a repeat of zero loops and a callback with no function must each end in
    // the first frame without touching the node.
    node->runAction(Sequence::create({}));
    node->runAction(Repeat::create(MoveBy::create(1, {1, 0}), 0));
    node->runAction(CallFunc::create(nullptr));
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(node->getPositionX(), 0.0f);
}

TEST_F(ActionTest, ANodeRemovedWithCleanupMidSequenceRunsNothingMore) {
    // Taken before the extra node exists, so that the later count shows whether a stopped action
    // still holds a reference to it.
    const int baseline = Node::liveCount();
    std::string calls;
    auto mark = [&](char c) { return CallFunc::create([&calls, c] { calls += c; }); };
    {
        auto n = addNode();
        n->runAction(Sequence::create({DelayTime::create(0.1f), mark('a'), DelayTime::create(0.1f), mark('b')}));
        // The first mark is due at frame 6 and the second at frame 12, so frame 8 falls inside the
        // second delay.
        frames(8);
        EXPECT_EQ(calls, "a");
        n->removeFromParent();
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
    frames(20);
    EXPECT_EQ(calls, "a");
    // The local reference went with the block above; the count can return to the baseline only if
    // the stopped sequence has let go too.
    EXPECT_EQ(Node::liveCount(), baseline);  // nothing keeps the removed node alive

    // Removed by a step of its own sequence, also inside a repeat.
    calls.clear();
    auto removeNode = CallFuncN::create([](Node* n) { n->removeFromParent(); });
    // The node is removed while its own sequence is being stepped, so the sequence has to notice
    // that it was stopped and leave out the next mark.
    node->runAction(Sequence::create({mark('a'), removeNode, mark('b')}));
    auto other = addNode();
    other->runAction(Repeat::create(Sequence::create({mark('r'), RemoveSelf::create(), mark('s')}), 3));
    frames(3);
    // One letter from each node: neither the step after the removal nor the other two loops of the
    // repeat may run.
    EXPECT_EQ(calls, "ar");
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfEndsItsSequenceAndTheOtherActionsOfItsNode) {
    std::string calls;
    auto child = Node::create();
    node->addChild(child);
    // An endless action on a child, to show that cleanup goes down the tree and does not stop at
    // the removed node.
    child->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    node->runAction(FadeOut::create(1));
    node->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(),
                                      CallFunc::create([&] { calls += 'x'; }), MoveBy::create(0.1f, {5, 0})}));
    frames(30);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(calls, "");
    // The move after the removal never started, even though the fixture still holds the node.
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ANodeRemovedWithoutCleanupPausesAndResumesWhenAddedAgain) {
    std::string calls;
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { calls += 'a'; }),
                                      DelayTime::create(0.1f), CallFunc::create([&] { calls += 'b'; })}));
    // Two frames into the second delay, which leaves four of its six still to run.
    frames(8);
    node->removeFromParentAndCleanup(false);
    // Time passes while the node is detached, but its action is paused and not dropped, so it is
    // still counted and fires nothing.
    frames(30);
    EXPECT_EQ(calls, "a");
    EXPECT_EQ(running(), 1u);
    scene->addChild(node);
    // Two frames before the pause and three now make five, one short of the delay.
    frames(3);
    EXPECT_EQ(calls, "a");
    frames(1);  // the second delay's sixth running frame
    EXPECT_EQ(calls, "ab");

    // RemoveSelf without cleanup: the rest of the frame's steps still run on the detached node.
    calls.clear();
    node->runAction(Sequence::create({RemoveSelf::create(false), CallFunc::create([&] { calls += 'c'; }),
                                      DelayTime::create(0.1f), CallFunc::create([&] { calls += 'd'; })}));
    frames(20);
    EXPECT_EQ(node->getParent(), nullptr);
    // The callback right after the removal still runs in that frame, but the delay then waits with
    // the detached node, so the last mark does not come.
    EXPECT_EQ(calls, "c");
    EXPECT_EQ(running(), 1u);
}

}  // namespace
