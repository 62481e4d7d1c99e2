#pragma once
// A GL ES 2 context with no window: EGL on Mesa's surfaceless platform, drawing into an
// off-screen frame of W x H pixels (RGBA8 colour; no depth or stencil, which the renderer never
// uses). It owns a renderer,
// makes it current and hands it to the Director, so Director::step draws into the frame.
// Tests, benchmarks and the headless program use it; it is the only file that knows EGL.
//
// Every frame the renderer draws is handed to the driver when it ends, and at most
// kFramesInFlight of them are left rasterising: a caller that only steps the Director gets
// each frame drawn, and the driver never piles frames up (nor their memory).
//
//   auto gl = HeadlessContext::create(768, 1024);   // null (and a log line) without GL
//   Director::getInstance()->step(1.0f / 60);  auto frame = gl->readFrame();
#include <deque>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/platform/SceneDrawer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

class HeadlessContext : public Ref {
public:
    static RefPtr<HeadlessContext> create(int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Renderer& getRenderer() { return *_renderer; }
    // Draws the Director's frames with the renderer.
    SceneDrawer& getFrameDrawer() { return *_drawer; }
    // The frame as drawn so far (rows from the top, straight alpha).
    RefPtr<Image> readFrame();
    // Waits until every frame handed over so far is rasterised (benchmarks time whole frames
    // with it).
    void finishFrames();

    static constexpr size_t kFramesInFlight = 2;

    ~HeadlessContext() override;

private:
    HeadlessContext() = default;
    bool init(int width, int height);
    bool makeFrame();
    // The renderer's frame end: flushes and fences the frame, then waits for the oldest fence
    // while more than kFramesInFlight are pending.
    void endFrame();
    void dropFences();

    int _width = 0, _height = 0;
    void* _display = nullptr;
    void* _context = nullptr;
    unsigned _fbo = 0, _color = 0;
    Renderer* _renderer = nullptr;
    std::unique_ptr<SceneDrawer> _drawer;
    bool _fences = false;  // EGL_KHR_fence_sync; without it each frame is finished in full
    std::deque<void*> _pending;
};

}  // namespace engine
