#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 2 context. The left mouse button is the
// single finger; Escape and Backspace are the back key; minimising and restoring the window send
// the application to the background and back. The frame keeps the points the window opened with
// (the game lays itself out once for it); a resized or full-screen window (F11, or the window
// manager's own control) draws it at the window's own pixels, as large as fits and centred
// between bands of the clear colour (fitFrame), and mouse positions go through the same fit to
// world points (points of the frame, bottom-up).
// Frames are drawn on a render thread: the main thread updates the scene and gathers a frame's
// geometry, and the render thread draws and shows it while the main thread goes on to the
// next (see RenderThread). See docs/hosts.md.
//
//   DesktopHost host({0, 0});          // 768 x 1024, fitted to the screen
//   app.run(host);
#include <memory>
#include <string>

#include "engine/platform/Host.h"
#include "engine/platform/SceneDrawer.h"
#include "engine/platform/desktop/RenderThread.h"
#include "engine/render/Renderer.h"

struct SDL_Window;
typedef void* SDL_GLContext;
union SDL_Event;

namespace engine {

class DesktopHost : public Host {
public:
    // The window's size in pixels; a zero size asks for 768 x 1024, shrunk to fit the screen
    // with the same proportions.
    // With `renderThread` false every frame is drawn and shown on the calling thread.
    explicit DesktopHost(const Size& windowSize, bool renderThread = true);
    // Whether a size given is shrunk to the screen as the default one is (the program's --size;
    // tests place windows of their own sizes on SDL's small offscreen screen). A driver that
    // shows nothing has no screen to fit: a size given stays.
    void setShrinkToScreen(bool on) { _shrinkToScreen = on; }
    ~DesktopHost() override;

    // How many times SDL's video has been started in this process.
    static int getVideoStartCount();

    bool openView(const std::string& title, const GLContextAttrs& attrs) override;
    bool hasView() const override { return _context != nullptr; }
    // The frame's size: the window's drawable size when it opened.
    Size getFrameSize() const override { return _frame; }
    // The window's drawable size now, and where the frame shows in it.
    Size getWindowPixels() const;
    const Rect& getPlacement() const { return _placement; }
    // The window (the GL context is current on the render thread between frames, so SDL's
    // current window on the main thread may be none).
    SDL_Window* getWindow() const { return _window; }
    bool isFullscreen() const;
    void setFullscreen(bool on);
    bool processEvents(Application& app) override;
    float waitForNextFrame(double interval) override;
    RefPtr<Image> readFrame() override;
    // Hands the frame to the render thread to show (and returns), or shows it here.
    void present() override;
    // Waits until the frame presented last is drawn, on screen and finished.
    void waitForFrame();
    // The render thread's CPU time so far in seconds (0 without one).
    double getRenderThreadCpuSeconds() const;

private:
    void handle(const SDL_Event& e, Application& app);
    // Each happens once however many events announce it.
    void enterBackground(Application& app);
    void enterForeground(Application& app);
    // False when the point lies on a band beside the frame.
    bool toWorld(int windowX, int windowY, Vec2& world) const;
    // The size asked for, or the default shrunk to the screen keeping its proportions.
    Size chooseWindowSize() const;
    void updatePlacement();

    Size _requested;
    Size _frame;
    Rect _placement;
    bool _videoStarted = false;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<SceneDrawer> _drawer;
    bool _useRenderThread;
    bool _shrinkToScreen = false;
    std::unique_ptr<RenderThread> _renderThread;
    bool _fingerDown = false;
    bool _inBackground = false;
    unsigned long long _lastFrame = 0, _nextFrame = 0;
};

}  // namespace engine
