// One touch move of a brush on the face: a 40-pixel line-mode move, the pass and the texture
// update together, for the face-mask brush (radius 30), the blush brush (radius 30, over a
// cheek) and a lipstick (radius 15, over the lips), and a shower move (radius 30, blending a disc
// towards the blank), and the mask's move on a 2x screen (the same 40 units of the layout over the
// 2x set's pictures, twice the pixels each way), against a plain copy of the rows the mask's move changes and against
// uploading the whole picture once (straight, and premultiplied as a painting keeps it), measured
// in the same run on a headless GL context. Each run finishes the GL work (glFinish) so the
// upload is counted whole, not left queued in the driver. A mask move made while the frame that
// draws the painting is still with the rasteriser shows whether the update waits for that frame
// (run it without LP_NUM_THREADS=0: with it, the frame is drawn inside glFlush and nothing is
// left in flight). A stroke's start and end, at 1x and 2x. Then one capture of the made-up face
// into an off-screen picture.
//
// The pictures are the baked ones when the resources are built, otherwise generated pictures of
// 380 x 480.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/core/GameReaderManager.h"
#include "game/pages/makeup/MakeUpTools.h"
#include "game/toolkit/DrawImageManager.h"

using namespace engine;

namespace {

constexpr int kRadius = 30;
constexpr float kMoveX = 40, kMoveY = 10;

struct Brush {
    const char* base;
    const char* colour;
    int radius;
    // Where the moves run, as fractions of the picture (the lips lie low on the face).
    float atX, atY;
    DRAWTYPE type = DRAWTYPE_COPY;
    bool lineMode = true;
};

const Brush kMask = {"mianmo_kongbai.png", "mask1.png", kRadius, 0.5f, 0.5f};
const Brush kBlush = {"blush_kongbai.png", "blush1.png", 30, 0.24f, 0.31f};
const Brush kLipstick = {"chushimouth.png", "mouth7.png", 15, 0.5f, 0.2f};
// The shower washing the mask off: blending towards the blank, a disc at each point.
const Brush kShower = {"mianmo_kongbai.png", "mianmo_kongbai.png", 30, 0.5f, 0.5f, DRAWTYPE_BLEND, false};

struct Pictures {
    std::string base, colour;
};

Pictures pictures(const Brush& brush) {
    FileUtils& files = FileUtils::getInstance();
    files.setSearchPaths({GLIMMORA_RES_DIR});
    if (files.isFileExist(brush.base) && files.isFileExist(brush.colour)) return {brush.base, brush.colour};
    const std::string dir = std::filesystem::temp_directory_path().string() + "/paint_bench_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    files.setSearchPaths({dir});
    RefPtr<Image> blank = Image::create(380, 480);
    RefPtr<Image> colour = Image::create(380, 480);
    for (size_t i = 0; i < colour->getDataLen(); i += 4) {
        colour->getData()[i] = 230;
        colour->getData()[i + 1] = 240;
        colour->getData()[i + 2] = 200;
        colour->getData()[i + 3] = 220;
    }
    blank->saveToFile(dir + "/blank.png");
    colour->saveToFile(dir + "/colour.png");
    return {dir + "/blank.png", dir + "/colour.png"};
}

// A painting started on the brush's picture, as a brush pick-up leaves it; at `scale` 2 the
// game draws from the 2x set, so the painting has twice the pixels each way.
struct Painting {
    RefPtr<HeadlessContext> gl;
    RefPtr<Sprite> sprite;
    Image* picture = nullptr;

    explicit Painting(const Brush& brush, int side = 64, float scale = 1) : gl(HeadlessContext::create(side, side)) {
        TextureCache::getInstance().setLayoutScale(scale);
        const Pictures p = pictures(brush);
        sprite = Sprite::create(p.base);
        DrawImageManager* paint = DrawImageManager::getInstance();
        paint->setDrawImage(sprite.get(), p.base, p.colour, brush.type, brush.radius, brush.lineMode);
        picture = paint->getDrawImageIcon(p.base);
    }
    ~Painting() {
        DrawImageManager::getInstance()->onEndTouch();
        sprite = nullptr;
        Director::getInstance()->reset();
        TextureCache::getInstance().setLayoutScale(1);
    }
    bool ready() const { return gl && picture && sprite->getTexture(); }
};

void BM_PaintMove(benchmark::State& state, const Brush& brush, float scale) {
    Painting painting(brush, 64, scale);
    if (!painting.ready()) {
        state.SkipWithError("no GL context or pictures");
        return;
    }
    DrawImageManager* paint = DrawImageManager::getInstance();
    // Points are in the layout's units, the picture's pixels divided by the scale.
    const float x0 = painting.picture->getWidth() / scale * brush.atX - 20;
    const float y = painting.picture->getHeight() / scale * brush.atY;
    paint->onBeganTouch({x0, y});
    bool right = true;
    const uint64_t before = paint->getUploadedBytes();
    const unsigned long long glBefore = TextureStorage::getUploadedBytes();
    for (auto _ : state) {
        // Back and forth over the same 40 pixels, so every move is the same size.
        paint->onMovedTouch({right ? x0 + kMoveX : x0, y + (right ? kMoveY : 0.0f)});
        glFinish();
        right = !right;
    }
    state.counters["bytes_uploaded"] =
        static_cast<double>(paint->getUploadedBytes() - before) / static_cast<double>(state.iterations());
    // What GL took: the copy a move writes also takes what the two moves before it changed.
    state.counters["gl_bytes"] =
        static_cast<double>(TextureStorage::getUploadedBytes() - glBefore) / static_cast<double>(state.iterations());
    state.counters["picture_bytes"] = static_cast<double>(painting.picture->getDataLen());
}
BENCHMARK_CAPTURE(BM_PaintMove, mask, kMask, 1)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PaintMove, blush, kBlush, 1)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PaintMove, lipstick, kLipstick, 1)
    ->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PaintMove, shower, kShower, 1)
    ->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
// The same mask move on a 2x screen: the 2x set's pictures, the same move in the layout's units.
BENCHMARK_CAPTURE(BM_PaintMove, mask_2x, kMask, 2)
    ->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A stroke's start and end with no move between: the colour picture read from its file, both
// pictures premultiplied and the painting's texture made, then the finished picture handed to
// the texture cache; on the design's screen and on a 2x screen, where the pictures are the 2x
// set's.
void BM_PaintStartAndEnd(benchmark::State& state, float scale) {
    Painting painting(kMask, 64, scale);
    if (!painting.ready()) {
        state.SkipWithError("no GL context or pictures");
        return;
    }
    DrawImageManager* paint = DrawImageManager::getInstance();
    const Pictures p = pictures(kMask);
    for (auto _ : state) {
        paint->setDrawImage(painting.sprite.get(), p.base, p.colour, kMask.type, kMask.radius, kMask.lineMode);
        paint->onEndTouch();
        glFinish();
    }
    state.counters["picture_bytes"] = static_cast<double>(painting.picture->getDataLen());
}
BENCHMARK_CAPTURE(BM_PaintStartAndEnd, mask, 1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PaintStartAndEnd, mask_2x, 2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the move's rectangle costs to copy once, row by row: the floor a move's cost is held to.
void BM_PaintMoveRowsCopy(benchmark::State& state) {
    Painting painting(kMask);
    if (!painting.ready()) {
        state.SkipWithError("no GL context or pictures");
        return;
    }
    const Image& picture = *painting.picture;
    const int width = static_cast<int>(kMoveX) + 2 * kRadius + 1, rows = static_cast<int>(kMoveY) + 2 * kRadius + 1;
    const int left = picture.getWidth() / 2 - 20 - kRadius, top = picture.getHeight() / 2 - static_cast<int>(kMoveY) - kRadius;
    std::vector<uint8_t> copy(picture.getDataLen());
    const size_t rowBytes = static_cast<size_t>(picture.getWidth()) * 4;
    for (auto _ : state) {
        for (int row = top; row < top + rows; ++row) {
            const size_t at = row * rowBytes + static_cast<size_t>(left) * 4;
            std::memcpy(copy.data() + at, picture.getData() + at, static_cast<size_t>(width) * 4);
        }
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes_copied"] = static_cast<double>(width) * rows * 4;
}
BENCHMARK(BM_PaintMoveRowsCopy)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Every painted picture of the face has the face canvas's size: one upload stands for them all.
void BM_PaintWholePictureUpload(benchmark::State& state) {
    Painting painting(kMask);
    if (!painting.ready()) {
        state.SkipWithError("no GL context or pictures");
        return;
    }
    Texture* texture = painting.sprite->getTexture();
    for (auto _ : state) {
        texture->update(*painting.picture);
        glFinish();
    }
    state.counters["bytes_uploaded"] = static_cast<double>(painting.picture->getDataLen());
}
BENCHMARK(BM_PaintWholePictureUpload)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same picture already premultiplied, as the painting keeps what its texture shows.
void BM_PaintWholePictureUploadPremultiplied(benchmark::State& state) {
    Painting painting(kMask);
    if (!painting.ready()) {
        state.SkipWithError("no GL context or pictures");
        return;
    }
    Texture* texture = painting.sprite->getTexture();
    const Image& picture = *painting.picture;
    std::vector<uint8_t> shown(picture.getDataLen());
    TextureStorage::premultiply(picture.getData(), shown.data(), shown.size() / 4);
    for (auto _ : state) {
        texture->updatePremultiplied(shown.data(), 0, 0, picture.getWidth(), picture.getHeight());
        glFinish();
    }
    state.counters["bytes_uploaded"] = static_cast<double>(picture.getDataLen());
}
BENCHMARK(BM_PaintWholePictureUploadPremultiplied)
    ->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A mask move while the frame before it, which draws the painted picture, is still with the
// rasteriser (handed over with glFlush, as a host hands its frames): only the move is timed.
void BM_PaintMoveWhileDrawn(benchmark::State& state) {
    Painting painting(kMask, 512);
    if (!painting.ready()) {
        state.SkipWithError("no GL context or pictures");
        return;
    }
    DrawImageManager* paint = DrawImageManager::getInstance();
    Renderer& renderer = painting.gl->getRenderer();
    painting.sprite->setAnchorPoint({0, 0});
    const float x0 = painting.picture->getWidth() * kMask.atX - 20, y = painting.picture->getHeight() * kMask.atY;
    paint->onBeganTouch({x0, y});
    bool right = true;
    for (auto _ : state) {
        painting.sprite->visit(&renderer, AffineTransform::identity());
        renderer.flush();
        glFlush();
        const auto start = std::chrono::steady_clock::now();
        paint->onMovedTouch({right ? x0 + kMoveX : x0, y + (right ? kMoveY : 0.0f)});
        const auto end = std::chrono::steady_clock::now();
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        right = !right;
    }
}
BENCHMARK(BM_PaintMoveWhileDrawn)
    ->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The made-up face drawn alone into a picture of its size, on a girl layout loaded afresh for
// each capture (a capture leaves a copy of the face standing in for it).
void BM_MakeUpFaceCapture(benchmark::State& state) {
    RefPtr<HeadlessContext> gl = HeadlessContext::create(768, 1024);
    FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
    Director::getInstance()->setWinSize({768, 1024});
    if (!gl || !FileUtils::getInstance().isFileExist("makeup.csb")) {
        state.SkipWithError("no GL context or girl layout");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<Node> girl = GameReaderManager::getNodeReaderFile("makeup.csb", "center", 0);
        state.ResumeTiming();
        RefPtr<RenderTarget> face = MakeUpFace::capture(girl.get());
        glFinish();
        benchmark::DoNotOptimize(face.get());
    }
    Director::getInstance()->reset();
}
BENCHMARK(BM_MakeUpFaceCapture)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
