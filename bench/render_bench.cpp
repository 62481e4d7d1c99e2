// Drawing costs on the headless GL context (Mesa):
//   build/release/glimmora_bench --benchmark_filter='Sprites|RenderTarget'
// Sprite frames: 2,000 sprites of 4 pictures, all moving. "Grouped" puts each picture's sprites
// under its own parent (the layout the game's screens have); "Interleaved" alternates the
// pictures in one parent, the worst case for batching.
//   VisitAndBatch: the visit of the tree and the gathering of its quads into batches, the
//     engine's own work per frame (the hand-over to GL is paused out).
//   Frame: a whole drawFrame as the main thread sees it: clear, visit, batching and the GL
//     calls, where Mesa's software driver also transforms and bins the vertices, and the wait
//     for the frame to be drawn (glFinish): the time column is the frame's wall time, the CPU
//     column the main thread's share.
// Counters: draw calls per frame and C++ heap allocations per timed part. The iteration count
// is fixed because pausing the timer around each frame's moves would otherwise make each run
// take minutes.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "engine/base/Random.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr int spriteCount = 2000, pictureCount = 4, frameW = 768, frameH = 1024;

RefPtr<HeadlessContext> openContext(benchmark::State& state) {
    RefPtr<HeadlessContext> gl = HeadlessContext::create(frameW, frameH);
    if (!gl) state.SkipWithError("no headless GL context");
    return gl;
}

RefPtr<Texture> makePicture(int index) {
    RefPtr<Image> img = Image::create(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            uint8_t* p = img->pixel(x, y);
            const float dx = x - 23.5f, dy = y - 23.5f;
            const bool inside = dx * dx + dy * dy < 24 * 24;
            p[0] = static_cast<uint8_t>(60 * index + 40);
            p[1] = static_cast<uint8_t>(255 - 50 * index);
            p[2] = static_cast<uint8_t>(x * 5);
            p[3] = inside ? 255 : 0;
        }
    return Texture::create(*img);
}

struct SpriteScene {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Texture> pictures[pictureCount];
    std::vector<Sprite*> sprites;

    explicit SpriteScene(bool grouped) {
        seedRandom(7);
        for (int i = 0; i < pictureCount; ++i) pictures[i] = makePicture(i);
        RefPtr<Node> parents[pictureCount];
        for (auto& p : parents) {
            p = Node::create();
            scene->addChild(p);
        }
        for (int i = 0; i < spriteCount; ++i) {
            RefPtr<Sprite> s = Sprite::createWithTexture(pictures[i % pictureCount].get());
            s->setPosition(randomInt(0, frameW), randomInt(0, frameH));
            s->setRotation(static_cast<float>(randomInt(0, 359)));
            s->setScale(0.5f + randomFloat01());
            s->setOpacity(static_cast<uint8_t>(randomInt(128, 255)));
            (grouped ? parents[i % pictureCount].get() : scene.get())->addChild(s);
            sprites.push_back(s.get());
        }
    }

    void move(int frame) {
        for (size_t i = 0; i < sprites.size(); ++i) {
            Sprite* s = sprites[i];
            s->setPosition(s->getPositionX() + std::sin(frame * 0.1f + i) * 2, s->getPositionY() + 1.5f);
            if (s->getPositionY() > frameH) s->setPositionY(0);
            s->setRotation(s->getRotation() + 1);
        }
    }
};

enum class Measure { visitAndBatch, frame };

void runSpriteFrames(benchmark::State& state, bool grouped, Measure measure) {
    RefPtr<HeadlessContext> gl = openContext(state);
    if (!gl) return;
    Renderer& renderer = gl->getRenderer();
    SceneDrawer& drawer = gl->getFrameDrawer();
    SpriteScene world(grouped);
    int frame = 0;
    // Warm up so buffers reach their steady size.
    for (; frame < 3; ++frame) drawer.drawFrame(world.scene.get(), nullptr);
    glFinish();
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.move(++frame);
        state.ResumeTiming();
        const uint64_t before = benchsupport::allocationCount();
        if (measure == Measure::frame) {
            drawer.drawFrame(world.scene.get(), nullptr);
        } else {
            world.scene->visit(&renderer, AffineTransform::identity());
        }
        allocations += benchsupport::allocationCount() - before;
        if (measure == Measure::frame) {
            // A frame costs what it takes to be drawn: the wait is timed (the CPU column stays
            // the main thread's own).
            glFinish();
            continue;
        }
        state.PauseTiming();
        renderer.flush();
        glFinish();
        state.ResumeTiming();
    }
    drawer.drawFrame(world.scene.get(), nullptr);
    state.counters["draw_calls"] = renderer.getLastFrameDrawCalls();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_Sprites2000GroupedVisitAndBatch(benchmark::State& s) { runSpriteFrames(s, true, Measure::visitAndBatch); }
void BM_Sprites2000InterleavedVisitAndBatch(benchmark::State& s) { runSpriteFrames(s, false, Measure::visitAndBatch); }
void BM_Sprites2000GroupedFrame(benchmark::State& s) { runSpriteFrames(s, true, Measure::frame); }
void BM_Sprites2000InterleavedFrame(benchmark::State& s) { runSpriteFrames(s, false, Measure::frame); }
BENCHMARK(BM_Sprites2000GroupedVisitAndBatch)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Sprites2000InterleavedVisitAndBatch)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Sprites2000GroupedFrame)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Sprites2000InterleavedFrame)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

// The frame including Mesa's software rasterising (waits for glFinish): the wall time a
// headless frame of this scene really takes here.
void BM_Sprites2000GroupedWithRasterising(benchmark::State& state) {
    RefPtr<HeadlessContext> gl = openContext(state);
    if (!gl) return;
    SpriteScene world(true);
    int frame = 0;
    for (auto _ : state) {
        world.move(++frame);
        gl->getFrameDrawer().drawFrame(world.scene.get(), nullptr);
        glFinish();
    }
}
BENCHMARK(BM_Sprites2000GroupedWithRasterising)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 768 x 1024 render target: begin, draw a full-size picture and 200 sprites, end, and wait
// for GL to finish, as the photo page and the face capture do once per use.
void BM_RenderTarget768x1024(benchmark::State& state) {
    RefPtr<HeadlessContext> gl = openContext(state);
    if (!gl) return;
    Renderer& renderer = gl->getRenderer();
    RefPtr<Image> backdrop = Image::create(frameW, frameH);
    for (size_t i = 0; i < backdrop->getDataLen(); ++i) backdrop->getData()[i] = static_cast<uint8_t>(i * 7);
    RefPtr<Texture> backTexture = Texture::create(*backdrop);
    RefPtr<Node> tree = Node::create();
    RefPtr<Sprite> back = Sprite::createWithTexture(backTexture.get());
    back->setPosition(frameW / 2.0f, frameH / 2.0f);
    tree->addChild(back);
    RefPtr<Texture> picture = makePicture(1);
    seedRandom(3);
    for (int i = 0; i < 200; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(picture.get());
        s->setPosition(randomInt(0, frameW), randomInt(0, frameH));
        tree->addChild(s);
    }
    RefPtr<RenderTarget> rt = RenderTarget::create(frameW, frameH);
    for (auto _ : state) {
        rt->beginWithClear(Color4F(0, 0, 0, 0));
        tree->visit(&renderer, AffineTransform::identity());
        rt->end();
        glFinish();
    }
}
BENCHMARK(BM_RenderTarget768x1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the 768 x 1024 target back as an image (what a saved photo costs before encoding).
void BM_RenderTarget768x1024ReadBack(benchmark::State& state) {
    RefPtr<HeadlessContext> gl = openContext(state);
    if (!gl) return;
    RefPtr<RenderTarget> rt = RenderTarget::create(frameW, frameH);
    rt->clear(Color4F(0.5f, 0.2f, 0.1f, 0.8f));
    for (auto _ : state) benchmark::DoNotOptimize(rt->newImage());
}
BENCHMARK(BM_RenderTarget768x1024ReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
