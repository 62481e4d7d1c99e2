#include "engine/platform/desktop/DesktopHost.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr int kTouchId = 0;
constexpr float kDefaultWidth = 768, kDefaultHeight = 1024;
// Room left on the screen for the window's title bar and frame when fitting the default size.
constexpr int kDecorationAllowance = 64;
// A frame longer than this (after a debugger stop or a stall) is cut so actions do not leap.
constexpr double kLongestFrame = 0.25;

bool isBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

// SDL keeps some process-wide state (its D-Bus connection) until no subsystem is left.
void stopVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Starts SDL's video. SDL falls back to a driver that shows nothing ("offscreen", "dummy") when
// it finds no display; that only counts when SDL_VIDEODRIVER asked for it by name.
bool startVideo(std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool invisible = driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
    if (invisible && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        reason = std::string("SDL found no display and fell back to its invisible \"") + driver + "\" video driver";
        stopVideo();
        return false;
    }
    return true;
}
}  // namespace

DesktopHost::DesktopHost(const Size& windowSize) : _requested(windowSize) {}

DesktopHost::~DesktopHost() {
    if (_renderer) {
        auto* director = Director::getInstance();
        if (director->getFrameDrawer() == _renderer.get()) director->setFrameDrawer(nullptr);
        // Cached textures belong to this context; they go while it is still current.
        TextureCache::getInstance().removeAllTextures();
        if (Renderer::current() == _renderer.get()) Renderer::setCurrent(nullptr);
        _renderer.reset();
    }
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoStarted) stopVideo();
}

bool DesktopHost::isDisplayAvailable(std::string& reason) {
    if (!startVideo(reason)) return false;
    stopVideo();
    return true;
}

Size DesktopHost::chooseWindowSize() const {
    if (_requested.width > 0 && _requested.height > 0) return _requested;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {kDefaultWidth, kDefaultHeight};
    float scale = std::min({1.0f, usable.w / kDefaultWidth, (usable.h - kDecorationAllowance) / kDefaultHeight});
    scale = std::max(scale, 0.1f);
    return {std::round(kDefaultWidth * scale), std::round(kDefaultHeight * scale)};
}

bool DesktopHost::openView(const std::string& title, const GLContextAttrs& attrs) {
    if (_context) return true;
    if (!_videoStarted) {
        std::string reason;
        if (!startVideo(reason)) {
            log("desktop: no display (%s)", reason.c_str());
            return false;
        }
        _videoStarted = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Size size = chooseWindowSize();
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(size.width), static_cast<int>(size.height),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        log("desktop: cannot open a window (%s)", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        log("desktop: cannot make an OpenGL ES 2 context (%s)", SDL_GetError());
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // Frames are paced by the Director's interval, not by the display's refresh.
    SDL_GL_SetSwapInterval(0);

    // Textures made before (without GL, or in another context) are no use in this one.
    TextureCache::getInstance().removeAllTextures();
    Size frame = getFrameSize();
    _renderer = std::make_unique<Renderer>();
    _renderer->setViewport(static_cast<int>(frame.width), static_cast<int>(frame.height));
    Renderer::setCurrent(_renderer.get());
    auto* director = Director::getInstance();
    director->setWinSize(frame);
    director->setFrameDrawer(_renderer.get());
    return true;
}

Size DesktopHost::getFrameSize() const {
    if (!_window) return {};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 DesktopHost::toWorld(int windowX, int windowY) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    Size frame = getFrameSize();
    float sx = frame.width / static_cast<float>(std::max(ww, 1));
    float sy = frame.height / static_cast<float>(std::max(wh, 1));
    return {windowX * sx, frame.height - windowY * sy};
}

bool DesktopHost::processEvents(Application& app) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        handle(e, app);
    }
    return true;
}

void DesktopHost::handle(const SDL_Event& e, Application& app) {
    auto& events = Director::getInstance()->getEventDispatcher();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !_fingerDown) {
                _fingerDown = true;
                events.dispatchTouchBegan(kTouchId, toWorld(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (_fingerDown) events.dispatchTouchMoved(kTouchId, toWorld(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && _fingerDown) {
                _fingerDown = false;
                events.dispatchTouchEnded(kTouchId, toWorld(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
            if (isBackKey(e.key.keysym.sym) && !e.key.repeat) events.dispatchKeyPressed(KeyCode::BACK);
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) events.dispatchKeyReleased(KeyCode::BACK);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground(app);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground(app);
            break;
        // What SDL sends where the platform itself moves the program out of sight (phones).
        case SDL_APP_DIDENTERBACKGROUND:
            enterBackground(app);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            enterForeground(app);
            break;
        default:
            break;
    }
}

void DesktopHost::enterBackground(Application& app) {
    if (_inBackground) return;
    _inBackground = true;
    if (_fingerDown) {
        _fingerDown = false;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        Director::getInstance()->getEventDispatcher().dispatchTouchCancelled(kTouchId, toWorld(x, y));
    }
    app.applicationDidEnterBackground();
}

void DesktopHost::enterForeground(Application& app) {
    if (!_inBackground) return;
    _inBackground = false;
    _nextFrame = 0;  // the time spent in the background is not one long frame
    app.applicationWillEnterForeground();
}

float DesktopHost::waitForNextFrame(double interval) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto step = static_cast<unsigned long long>(interval * freq);
    unsigned long long now = SDL_GetPerformanceCounter();
    if (_nextFrame == 0) {
        _lastFrame = now;
        _nextFrame = now + step;
        return static_cast<float>(interval);
    }
    if (now < _nextFrame) {
        SDL_Delay(static_cast<Uint32>((_nextFrame - now) * 1000 / SDL_GetPerformanceFrequency()));
        now = SDL_GetPerformanceCounter();
    }
    double dt = std::min((now - _lastFrame) / freq, kLongestFrame);
    _lastFrame = now;
    // Keep to the interval on average; after falling behind, start counting from now.
    _nextFrame = (now > _nextFrame + step) ? now + step : _nextFrame + step;
    return static_cast<float>(dt);
}

RefPtr<Image> DesktopHost::readFrame() {
    if (!_renderer) return nullptr;
    Size frame = getFrameSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return _renderer->readPixels(0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height));
}

void DesktopHost::present() {
    if (_window) SDL_GL_SwapWindow(_window);
}

}  // namespace engine
