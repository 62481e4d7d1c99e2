#pragma once
// The browser platform: WebGL 1 on a page's canvas through emscripten's html5.h. The page gives
// the canvas the window's shape at start, within the shapes the game is laid out for, and keeps
// that shape, as large as fits, from then on (the page's style does the fitting); its drawing
// buffer is its size on screen times devicePixelRatio, and follows it after a resize, a rotation
// or a change of density. The frame keeps the points it had at launch (the game places its
// layouts once) and is drawn at the buffer's own pixels. The mouse's left button and the first finger
// of a touch are the one finger; Escape and Backspace are the back key; hiding the page (another
// tab, a phone's home button) sends the application to the background. The browser calls every
// frame (requestAnimationFrame), so the host never waits. A lost WebGL context pauses the game
// until the browser gives it back, then every GL object is rebuilt. See docs/hosts.md.
//
//   int main() { static MyApp app; return engine::runInBrowser(app); }
#include <memory>
#include <string>

#include "engine/platform/Host.h"
#include "engine/platform/SceneDrawer.h"
#include "engine/render/Renderer.h"

namespace engine {

class WebHost : public Host {
public:
    // `canvas` is a CSS selector of the page's canvas.
    explicit WebHost(std::string canvas = "#canvas");
    ~WebHost() override;

    bool openView(const std::string& title, const GLContextAttrs& attrs) override;
    bool hasView() const override { return _context != 0; }
    Size getFrameSize() const override { return _frame; }
    bool processEvents(Application& app) override;
    float waitForNextFrame(double interval) override;
    RefPtr<Image> readFrame() override;
    void present() override {}
    // Every frame exactly one interval long, as on the headless host (for tests).
    void setFixedStep(bool fixed) { _fixedStep = fixed; }

    // Page events, as the html5.h callbacks deliver them: positions in CSS pixels from the
    // canvas's top left corner.
    void fingerDown(double cssX, double cssY);
    void fingerMoved(double cssX, double cssY);
    void fingerUp(double cssX, double cssY, bool cancelled);
    void backKey(bool down);
    void pageHidden(bool hidden);
    // A lost WebGL context: the game is away (no frames, no sound, no touches) until it comes
    // back, when every GL object is made anew (textures from their sources) and the frame is
    // drawn again.
    void contextLost();
    void contextRestored();
    bool isContextLost() const { return _lost; }

private:
    void listen();
    // The longest side the context can draw a frame into (viewport, render buffer and texture
    // limits), at most kLargestSide.
    static int largestDrawableSide();
    // The drawing buffer for a canvas of cssW x cssH page pixels: times devicePixelRatio, at
    // most _largestSide on its longest side.
    Size drawingBufferSize(double cssW, double cssH) const;
    void followCanvas();
    void makeRenderer();
    // Away while the page is hidden or the context lost: the application goes to the background
    // when either begins and comes back when both have ended.
    void setAway(bool hidden, bool lost);
    Vec2 toWorld(double cssX, double cssY) const;

    std::string _canvas;
    int _context = 0;
    Size _frame;
    // The drawing buffer's size now, and where the frame shows in it.
    int _largestSide = 2048;
    Size _buffer;
    // The drawing scale the page was last told (0: not yet).
    float _toldDrawingScale = 0;
    Rect _placement;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<SceneDrawer> _drawer;
    Application* _app = nullptr;
    bool _fingerDown = false;
    bool _hidden = false;
    bool _lost = false;
    bool _fixedStep = false;
    Vec2 _lastFinger;
    double _lastFrameMs = 0;
};

// Launches the application on a WebHost and hands its frames to the browser; returns at once
// (the browser keeps calling frames) with 0, or with the launch's exit code when it failed.
// The page's query parameters: "seed=N" seeds the random numbers; "step=fixed" makes every frame
// one interval long and lets the page hold the game at a frame (Module.holdAt), for tests.
int runInBrowser(Application& app);

// The value of the page's query parameter `name` ("?name=value"); false when it has none.
bool pageParameter(const char* name, std::string& value);

}  // namespace engine
