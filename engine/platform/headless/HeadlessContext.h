#pragma once
// A GL ES 2 context with no window: EGL on Mesa's surfaceless platform, drawing into an
// off-screen frame of W x H pixels (RGBA8 colour, depth 24, stencil 8). It owns a renderer,
// makes it current and hands it to the Director, so Director::step draws into the frame.
// Tests, benchmarks and the headless program use it; it is the only file that knows EGL.
//
//   auto gl = HeadlessContext::create(768, 1024);   // null (and a log line) without GL
//   Director::getInstance()->step(1.0f / 60);  auto frame = gl->readFrame();
#include "engine/base/Ref.h"
#include "engine/render/DepthStencilBuffer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

class HeadlessContext : public Ref {
public:
    static RefPtr<HeadlessContext> create(int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Renderer& getRenderer() { return *_renderer; }
    // The frame as drawn so far (rows from the top, straight alpha).
    RefPtr<Image> readFrame();

    ~HeadlessContext() override;

private:
    HeadlessContext() = default;
    bool init(int width, int height);
    bool makeFrame();

    int _width = 0, _height = 0;
    void* _display = nullptr;
    void* _context = nullptr;
    unsigned _fbo = 0, _color = 0;
    DepthStencilBuffer _depthStencil;
    Renderer* _renderer = nullptr;
};

}  // namespace engine
