#pragma once
// The OpenGL ES 2 renderer. Nodes append textured geometry while the tree is visited; the
// renderer gathers it into batches, starting a new one only when the texture, the blend, the
// clip or the two-colour tint's dark colour changes, and hands them all to GL at flush (the end
// of the frame, a framebuffer change, a texture update). Vertex positions are world points
// (window pixels, origin bottom-left); colours are premultiplied by their alpha, as the textures
// are.
//
// Frames cost mostly the pixels they shade, so each batch is drawn the cheapest way that gives
// its pixels: with a plain shader unless it has a dark colour, one that only copies the picture
// when every vertex colour is white, and one that multiplies by the alpha alone when every
// vertex colour is untinted (premultiplied white at some opacity); sampling the nearest texel when every picture in
// it lies texel on pixel (upright, unscaled, on whole pixels, where filtering would weigh that
// texel alone); without blending when all of it is opaque pictures (Texture::isOpaque) at full
// opacity blended normally; and pictures that show nothing (Texture::isInvisible) are not drawn
// at all. None of these splits a batch.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture;

// GL blend factors (GL_ONE, GL_SRC_ALPHA, ... as their numeric GL values).
struct BlendFunc {
    uint32_t src, dst;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    // Normal blending of premultiplied colour: ONE, ONE_MINUS_SRC_ALPHA.
    static BlendFunc premultiplied();
    // Adds light: ONE, ONE.
    static BlendFunc additive();
    // Translates factors written for straight alpha (as particle files give them) to the
    // premultiplied pipeline: SRC_ALPHA as the source factor becomes ONE.
    static BlendFunc fromStraightAlpha(uint32_t src, uint32_t dst);
};

struct Vertex {
    float x, y;
    float u, v;
    Color4B color;  // premultiplied
};

// Premultiplies a straight-alpha tint and opacity into a vertex colour.
Color4B premultipliedColor(const Color3B& tint, uint8_t opacity);

// Cuts a quad down to the part of its picture that is not transparent (Texture::getDrawnBox),
// which draws the same pixels for less shading. The quad's corners, in any order, must have
// the corners of a rectangle as texture coordinates (of the whole picture) and positions that
// follow them linearly, as a skeleton's region attachment has; any other quad is left as it is.
// False when nothing of the picture is left to draw.
bool cutQuadToDrawnBox(const Texture& texture, Vertex quad[4]);

// A thread that holds the GL context between the caller's uses of it and runs GL work handed to
// it in order (the desktop host's render thread). Only the thread that drives the renderer
// calls these.
class FrameThread {
public:
    // Runs job(arg) on the thread, with the context current there, after the jobs posted before
    // it; the caller lets the context go first if it holds it.
    virtual void post(void (*job)(void*), void* arg) = 0;
    // Waits until every job posted has run.
    virtual void wait() = 0;
    // Waits for the jobs and makes the context current on the calling thread.
    virtual void takeContext() = 0;

protected:
    ~FrameThread() = default;
};

// Needs a current GL ES 2 context when made; the platform view that owns the context owns the
// renderer too and makes it current. It knows no node: the frame drawer (SceneDrawer) walks the
// tree between beginFrame and endFrame.
//
//   Renderer renderer;  Renderer::setCurrent(&renderer);
//   renderer.beginFrame();  /* nodes append their quads */  renderer.endFrame();
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sets the viewport to the current framebuffer's size in pixels (world points map 1:1 to
    // its pixels).
    void setViewport(int width, int height);
    int getViewportWidth() const { return _viewportW; }
    int getViewportHeight() const { return _viewportH; }
    // Where the viewport lands in the window's own framebuffer, in its pixels: a window larger
    // than the frame shows it scaled into this rectangle (render targets are not affected). An
    // empty rectangle, the default, is the viewport itself at the origin.
    void setWindowPlacement(const Rect& pixels);
    // Window pixels one world point of the frame covers (1 without a placement).
    float getWindowPixelScale() const;

    // Four corners: bottom-left, bottom-right, top-left, top-right. A quad wholly outside the
    // framebuffer is skipped.
    void drawQuad(Texture* texture, const Vertex quad[4], BlendFunc blend);
    // `dark` is a two-colour tint's second colour: what the picture's dark parts become
    // (black, the default, leaves the picture as it is).
    void drawTriangles(Texture* texture, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount, BlendFunc blend, const Color3B& dark = Color3B(0, 0, 0));
    // Clips what follows to a world rectangle (intersected with the current clip).
    void pushClip(const Rect& worldRect);
    void popClip();

    // Draws everything gathered so far, then runs the queued commands.
    void flush();
    // Runs fn on the next flush, after the geometry gathered before it is drawn (file writes of
    // render targets wait for their picture this way).
    void addCommand(std::function<void()> fn);

    // A frame: beginFrame runs the work queued between frames and clears; what is drawn until
    // endFrame is the frame's own (its draw calls and batches are told after it); endFrame
    // flushes, or hands the frame to the frame thread, and runs the frame end.
    void beginFrame();
    void endFrame();
    // Runs after every frame's last flush. The platform view that owns the context hands the
    // frame to the driver there, so a frame is drawn even when nothing presents or reads it.
    void setFrameEnd(std::function<void()> fn) { _frameEnd = std::move(fn); }
    void setClearColor(const Color4F& c) { _clear = c; }

    // Draw calls issued since the frame began (and in the last whole frame).
    int getDrawCalls() const { return _drawCalls; }
    int getLastFrameDrawCalls() const { return _lastFrameDrawCalls; }
    // Quads drawn in the last whole frame (a mesh counts two triangles as one quad).
    int getLastFrameQuads() const { return _lastFrameQuads; }
    // With counting on, every triangle drawn adds the pixels it covers inside the framebuffer
    // and the clip, less those an opaque rectangle drawn later hides, so a frame tells how many
    // screens of pixels it shades (its overdraw). Off by default: it clips every triangle. The
    // figure is of the last whole frame counted.
    void setCoverageCounted(bool counted) { _coverageCounted = counted; }
    double getLastFrameCoverage() const { return _lastFrameCoverage; }

    // One draw call, told for finding out what splits a frame into many: the texture drawn
    // with, the first picture drawn in the call (the same unless the texture is an atlas page)
    // and why the call before it could not take it.
    struct BatchRecord {
        unsigned textureId;  // the GL name, telling apart pages of one label
        std::string texture, picture;
        BlendFunc blend;
        bool clipped;
        // "first" (the frame's first call), "texture", "blend", "clip", "dark" (another
        // two-colour tint), "full" (16-bit indices ran out) or "flush" (the geometry before it
        // was drawn early: a texture upload, a framebuffer change, a read).
        const char* cause;
        int triangles;
    };
    // The draw calls of the last whole frame, in order.
    std::vector<BatchRecord> getLastFrameBatches() const;

    // Redirects drawing into a framebuffer object of width x height pixels (render targets use
    // it); world points inside run over `units` (its pixels when empty), so a target may hold
    // more pixels than the points it shows. The clip is lifted inside and everything restored by
    // popFramebuffer. Both flush first.
    void pushFramebuffer(unsigned fbo, int width, int height, const Size& units = Size());
    void popFramebuffer();
    // Reads a rectangle of the bound framebuffer (origin bottom-left) as a straight-alpha image
    // with rows from the top. Flushes first so the pixels hold everything drawn so far.
    RefPtr<Image> readPixels(int x, int y, int width, int height);

    // The widest and tallest texture the context takes (GL_MAX_TEXTURE_SIZE).
    int getMaxTextureSize() const { return _maxTextureSize; }

    // Identifies the GL context this renderer draws with; GL objects remember it so that they
    // are only deleted in the context that made them.
    unsigned long long getContextId() const { return _contextId; }

    // The renderer the engine draws with (set by the platform view); null when there is no GL.
    static Renderer* current();
    static void setCurrent(Renderer* r);

    // With a frame thread, each frame's geometry is gathered here and drawn there: the frame
    // ends by handing its clear and batches to the thread, and the next frame is gathered while
    // it draws. A frame whose end must run commands is drawn here. Null (the default) draws
    // everything on the calling thread.
    void setFrameThread(FrameThread* thread) { _thread = thread; }
    // Call before any GL call made outside the renderer: with a frame thread, it waits for the
    // thread's work and takes the context back to the calling thread.
    void useContext() {
        if (_thread) _thread->takeContext();
    }
    // Frames whose drawing was handed to the frame thread.
    long long getFramesHandedOff() const { return _framesHandedOff; }

private:
    struct Impl;
    // Hands everything gathered to GL on the calling thread: the frame's clear if it is still
    // to do, one buffer upload, one draw call per batch.
    void submit();
    // The end of a frame with a frame thread: the gathered clear and batches become the
    // thread's to draw.
    void handOff();
    static void drawHandedOff(void* self);
    void updateScissor();
    // World points 0..width x 0..height land on `pixels` of the bound framebuffer.
    void setDrawingArea(int width, int height, const Rect& pixels);
    // The placement in force: set, and drawing into the window's framebuffer.
    bool placed() const;

    Impl* _impl;
    int _viewportW = 0, _viewportH = 0;
    // Where the viewport's points land in the bound framebuffer, in its pixels.
    Rect _area;
    Rect _placement;
    // The window frame's width in points, for its pixel scale.
    int _frameUnitsW = 0;
    int _drawCalls = 0, _lastFrameDrawCalls = 0;
    size_t _triangles = 0;
    int _lastFrameQuads = 0;
    bool _coverageCounted = false;
    double _coverage = 0, _lastFrameCoverage = 0;
    Color4F _clear{1, 1, 1, 1};
    unsigned long long _contextId = 0;
    std::function<void()> _frameEnd;
    int _maxTextureSize = 0;
    FrameThread* _thread = nullptr;
    long long _framesHandedOff = 0;
};

}  // namespace engine
