// The engine core's frame cost: a scene of 1,000 animated nodes stepped one frame at a time,
// and a touch heard by 200 listeners. The frame benchmark also counts heap allocations over
// 1,000 steady-state frames (AllocationCounter.h); the figure is reported as a counter and
// should be 0.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// 10 groups of 100 nodes; each node loops moves, scales and fades of slightly different
// lengths, so the loops do not all restart on the same frame.
RefPtr<Scene> animatedScene() {
    auto scene = Scene::create();
    for (int g = 0; g < 10; ++g) {
        auto group = Node::create();
        group->setPosition(40.0f * g, 60.0f * g);
        scene->addChild(group);
        for (int i = 0; i < 100; ++i) {
            auto n = Node::create();
            n->setContentSize({32, 32});
            n->setAnchorPoint({0.5f, 0.5f});
            n->setPosition(7.0f * i, 3.0f * g);
            group->addChild(n);
            const float d = 0.3f + 0.01f * ((g * 100 + i) % 37);
            n->runAction(RepeatForever::create(Sequence::create({
                MoveBy::create(d, {20, 10}),
                ScaleTo::create(d, 1.5f, 0.8f),
                FadeTo::create(d, 90),
                MoveBy::create(d, {-20, -10}),
                ScaleTo::create(d, 1),
                FadeTo::create(d, 255),
            })));
        }
    }
    return scene;
}

void BM_StepThousandAnimatedNodes(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    director->runWithScene(animatedScene());
    for (int i = 0; i < 600; ++i) director->step(kFrame);  // every loop has restarted by now

    const uint64_t before = benchsupport::allocationCount();
    for (int i = 0; i < 1000; ++i) director->step(kFrame);
    state.counters["allocs_per_1000_steps"] = static_cast<double>(benchsupport::allocationCount() - before);

    for (auto _ : state) director->step(kFrame);
    director->reset();
}
BENCHMARK(BM_StepThousandAnimatedNodes)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// 200 nodes, each with a listener that accepts and does not swallow: every listener hears the
// began and the end of each touch. Reported per touch (its began and its end).
void BM_TouchThroughTwoHundredListeners(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    auto scene = Scene::create();
    director->runWithScene(scene);
    EventDispatcher& dispatcher = director->getEventDispatcher();
    long heard = 0;
    for (int i = 0; i < 200; ++i) {
        auto n = Node::create();
        n->setPosition(3.0f * i, 5.0f * i);
        scene->addChild(n, i % 5);
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(false);
        l->onTouchBegan = [&heard](Touch*) {
            ++heard;
            return true;
        };
        l->onTouchEnded = [&heard](Touch*) { ++heard; };
        dispatcher.addEventListenerWithSceneGraphPriority(l, n.get());
    }
    // The first touch lets the dispatcher's working lists grow; the ones after it should
    // allocate nothing (began, a move and the end).
    dispatcher.dispatchTouchBegan(0, {100, 100});
    dispatcher.dispatchTouchEnded(0, {100, 100});
    const uint64_t before = benchsupport::allocationCount();
    for (int i = 0; i < 100; ++i) {
        dispatcher.dispatchTouchBegan(0, {100, 100});
        dispatcher.dispatchTouchMoved(0, {101, 100});
        dispatcher.dispatchTouchEnded(0, {101, 100});
    }
    state.counters["allocs_per_touch"] = static_cast<double>(benchsupport::allocationCount() - before) / 100;
    heard = 0;

    for (auto _ : state) {
        dispatcher.dispatchTouchBegan(0, {100, 100});
        dispatcher.dispatchTouchEnded(0, {100, 100});
    }
    if (heard != static_cast<long>(state.iterations()) * 400) state.SkipWithError("a listener missed a touch");
    director->reset();
}
BENCHMARK(BM_TouchThroughTwoHundredListeners)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace
