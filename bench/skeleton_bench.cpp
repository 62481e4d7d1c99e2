// Ten skeletons of 40 bones, animating as the dress-up page's figures do: each frame every
// skeleton advances its animation, poses its bones and builds its triangles (with argument 1,
// the same skeletons with two two-bone IK constraints reaching for moving targets and one slot
// clipped by an octagon); the second benchmark adds the GL drawing of a whole headless frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "FrameCounters.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;

namespace {

constexpr int kSkeletons = 10;
constexpr int kBones = 40;
constexpr float kFrame = 1.0f / 60;

// A binary tree of bones, one slot each: regions, and every fifth a mesh weighted on the bone
// and its parent. One second of animation keys every bone's rotation along bezier curves,
// every third bone's translation, every fourth's scale and every fifth slot's colour.
std::string skeletonJson(bool constrained) {
    std::string bones = R"({"name":"b0"})", slots, attachments, boneAnims, slotAnims;
    for (int i = 1; i < kBones; ++i) {
        std::string n = std::to_string(i), parent = std::to_string((i - 1) / 2);
        bones += R"(,{"name":"b)" + n + R"(","parent":"b)" + parent + R"(","length":20,"rotation":)" +
                 std::to_string(i * 9 % 90 - 45) + R"(,"x":18,"y":2})";
    }
    std::string extra;
    if (constrained) {
        bones += R"(,{"name":"t1","parent":"b0","x":60,"y":30},{"name":"t2","parent":"b0","x":-40,"y":50})";
        extra = R"(,"ik":[{"name":"k1","bones":["b3","b7"],"target":"t1"},)"
                R"({"name":"k2","bones":["b5","b11"],"target":"t2","bendPositive":false}])";
        boneAnims += R"("t1":{"translate":[{},{"time":0.5,"x":-20,"y":10},{"time":1}]},)"
                     R"("t2":{"translate":[{},{"time":0.5,"x":15,"y":-20},{"time":1}]},)";
        attachments += R"("clip":{"clip":{"type":"clipping","end":"s10","vertexCount":8,)"
                       R"("vertices":[20,0, 14,14, 0,20, -14,14, -20,0, -14,-14, 0,-20, 14,-14]}},)";
    }
    for (int i = 0; i < kBones; ++i) {
        std::string n = std::to_string(i);
        if (constrained && i == 10) slots += R"(,{"name":"clip","bone":"b10","attachment":"clip"})";
        slots += std::string(i ? "," : "") + R"({"name":"s)" + n + R"(","bone":"b)" + n + R"(","attachment":"a"})";
        std::string att;
        if (i % 5 == 4) {
            std::string p = std::to_string((i - 1) / 2);
            att = R"({"type":"mesh","path":"r","uvs":[0,0,1,0,1,1,0,1],"triangles":[0,1,2,0,2,3],"vertices":[)"
                  "1," + n + ",0,-5,1, 2," + n + ",10,-5,0.5," + p + ",28,-3,0.5, 2," + n + ",10,5,0.5," + p +
                  ",28,7,0.5, 1," + n + ",0,5,1]}";
        } else {
            att = R"({"path":"r","x":9,"width":18,"height":8})";
        }
        attachments += std::string(i ? "," : "") + R"("s)" + n + R"(":{"a":)" + att + "}";
        boneAnims += std::string(i ? "," : "") + R"("b)" + n + R"(":{"rotate":[{"curve":0.25,"c3":0.75},)"
                     R"({"time":0.5,"angle":)" + std::to_string(5 + i % 7) + R"(,"curve":0.25,"c3":0.75},{"time":1}])";
        if (i % 3 == 0) boneAnims += R"(,"translate":[{},{"time":0.5,"x":3,"y":-2},{"time":1}])";
        if (i % 4 == 0) boneAnims += R"(,"scale":[{},{"time":0.5,"x":1.1,"y":0.9},{"time":1}])";
        boneAnims += "}";
        if (i % 5 == 0)
            slotAnims += std::string(slotAnims.empty() ? "" : ",") + R"("s)" + n +
                         R"(":{"color":[{"color":"ffffffff"},{"time":0.5,"color":"ffc0c0ff"},{"time":1,"color":"ffffffff"}]})";
    }
    return R"({"skeleton":{"spine":"3.8.99"},"bones":[)" + bones + R"(],"slots":[)" + slots +
           R"(],"skins":[{"name":"default","attachments":{)" + attachments + R"(}}],"animations":{"walk":{"bones":{)" +
           boneAnims + R"(},"slots":{)" + slotAnims + "}}}" + extra + "}";
}

std::vector<RefPtr<SkeletonNode>> makeSkeletons(bool constrained = false) {
    static RefPtr<Atlas> atlas = Atlas::createFromText("\nbench.png\nsize: 32,32\nr\n  xy: 0, 0\n  size: 18, 8\n", "bench.atlas");
    static RefPtr<SkeletonData> plain = SkeletonJson::readText(skeletonJson(false), "bench.json", atlas.get());
    static RefPtr<SkeletonData> withConstraints = SkeletonJson::readText(skeletonJson(true), "bench_ik.json", atlas.get());
    SkeletonData* data = constrained ? withConstraints.get() : plain.get();
    std::vector<RefPtr<SkeletonNode>> nodes;
    for (int i = 0; i < kSkeletons; ++i) {
        RefPtr<SkeletonNode> n = SkeletonNode::createWithData(data);
        n->setPosition(80.0f + 70 * i, 400);
        n->setAnimation(0, "walk", true);
        n->update(0.1f * i);  // out of step with one another
        nodes.push_back(n);
    }
    return nodes;
}

void BM_SkeletonsUpdateAndVertices(benchmark::State& state) {
    const bool constrained = state.range(0) != 0;
    std::vector<RefPtr<SkeletonNode>> nodes = makeSkeletons(constrained);
    if (!nodes[0]->getSkeleton() || nodes[0]->getSkeleton()->getBones().size() != kBones + (constrained ? 2u : 0u) ||
        nodes[0]->getSkeleton()->getIkConstraints().size() != (constrained ? 2u : 0u)) {
        state.SkipWithError("benchmark skeleton did not load");
        return;
    }
    SkeletonGeometry geometry;
    uint64_t allocations = 0;
    size_t vertices = 0;
    for (auto _ : state) {
        const uint64_t before = benchsupport::allocationCount();
        vertices = 0;
        for (auto& n : nodes) {
            n->update(kFrame);
            geometry.build(*n->getSkeleton(), n->getNodeToParentTransform(), Color3B::white(), 255);
            vertices += geometry.getVertices().size();
            benchmark::DoNotOptimize(geometry.getVertices().data());
        }
        allocations = benchsupport::allocationCount() - before;
    }
    state.counters["per_skeleton"] = benchmark::Counter(kSkeletons, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations);
}
BENCHMARK(BM_SkeletonsUpdateAndVertices)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole 768 x 1024 headless frame through the Director: the skeletons' updates, the clear,
// the visit that builds and submits their triangles, and the flush. BM_EmptyHeadlessFrame
// gives the frame's cost without them.
void BM_SkeletonsHeadlessFrame(benchmark::State& state) {
    RefPtr<HeadlessContext> gl = HeadlessContext::create(768, 1024);
    if (!gl) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Director* director = Director::getInstance();
    director->reset();
    RefPtr<Scene> scene = Scene::create();
    for (auto& n : makeSkeletons()) scene->addChild(n);
    director->runWithScene(scene);
    for (int i = 0; i < 10; ++i) director->step(kFrame);
    for (auto _ : state) {
        director->step(kFrame);
        gl->finishFrames();
    }
    state.counters["per_skeleton"] = benchmark::Counter(kSkeletons, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
    benchsupport::addFrameCounters(state);
    director->reset();
}
BENCHMARK(BM_SkeletonsHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
