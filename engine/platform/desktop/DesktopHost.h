#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 2 context. The left mouse button is the
// single finger; Escape and Backspace are the back key; minimising and restoring the window send
// the application to the background and back. Mouse positions (top-down window points) become
// world points (pixels, bottom-up). See docs/hosts.md.
//
//   DesktopHost host({0, 0});          // 768 x 1024, fitted to the screen
//   app.run(host);
#include <memory>
#include <string>

#include "engine/platform/Host.h"
#include "engine/render/Renderer.h"

struct SDL_Window;
typedef void* SDL_GLContext;
union SDL_Event;

namespace engine {

class DesktopHost : public Host {
public:
    // The window's size in pixels; a zero size asks for 768 x 1024, shrunk to fit the screen
    // with the same proportions.
    explicit DesktopHost(const Size& windowSize);
    ~DesktopHost() override;

    // Whether SDL can reach a display; the reason when it cannot.
    static bool isDisplayAvailable(std::string& reason);

    bool openView(const std::string& title, const GLContextAttrs& attrs) override;
    bool hasView() const override { return _context != nullptr; }
    Size getFrameSize() const override;
    bool processEvents(Application& app) override;
    float waitForNextFrame(double interval) override;
    RefPtr<Image> readFrame() override;
    void present() override;

private:
    void handle(const SDL_Event& e, Application& app);
    // Each happens once however many events announce it.
    void enterBackground(Application& app);
    void enterForeground(Application& app);
    Vec2 toWorld(int windowX, int windowY) const;
    Size chooseWindowSize() const;

    Size _requested;
    bool _videoStarted = false;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::unique_ptr<Renderer> _renderer;
    bool _fingerDown = false;
    bool _inBackground = false;
    unsigned long long _lastFrame = 0, _nextFrame = 0;
};

}  // namespace engine
