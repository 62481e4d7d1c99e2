#include "engine/platform/desktop/DesktopHost.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <dlfcn.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <link.h>
#endif

#include "engine/base/Log.h"
#include "engine/platform/RendererBinding.h"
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
// The program's exit code when there is no display, as the launcher gives it.
constexpr int kExitNoDisplay = 3;

// SDL's video, its D-Bus connection and the GL driver keep some memory for the whole process,
// and the driver would be unloaded before a sanitized build's leak checker looks, leaving
// allocations it cannot name. Kept loaded, they carry their libraries' names, which the leak
// checker's suppressions (engine/base/SanitizerDefaults.h) match; the program's own stay checked.
void keepLibrariesLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

// Xlib ends the process through exit() from whatever thread met the lost display: the exit
// handlers then free textures, whose GL work waits for the render thread, which may be the
// caller, and the process hangs. With the display gone there is nothing left to keep: one line
// and an immediate end.
int onDisplayLost(void*) {
    const char* display = std::getenv("DISPLAY");
    log("desktop: the display went away (the connection to the X server %s was lost); the program ends",
        display ? display : "");
    ::_exit(kExitNoDisplay);
}

void endAtOnceWhenTheDisplayGoes() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0) return;
    // SDL loaded Xlib for its window; the handle stays open, as SDL's does.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    using Handler = int (*)(void*);
    auto setHandler = xlib ? reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler")) : nullptr;
    if (setHandler)
        setHandler(&onDisplayLost);
    else
        logDebug("desktop: Xlib's IO error handler cannot be set; a lost display ends the program through Xlib");
}

bool isBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

int g_videoStarts = 0;

// The GL driver allocates and frees large blocks for every frame it draws. By default the C
// library hands the freed top of the heap back to the system each time, and the next frame
// takes every page of it again in page faults; past this much free memory it still does.
constexpr int kKeptFreeHeapBytes = 64 << 20;

void keepFreedFrameMemory() {
#if defined(__GLIBC__)
    static bool done = false;
    if (done) return;
    done = true;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeapBytes);
#endif
}

// SDL keeps some process-wide state (its D-Bus connection) until no subsystem is left.
void stopVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// SDL's video drivers that show nothing ("offscreen", "dummy"); their screen's size is made up.
bool isInvisible(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Starts SDL's video. SDL falls back to a driver that shows nothing when it finds no display;
// that only counts when SDL_VIDEODRIVER asked for it by name.
bool startVideo(std::string& reason) {
    ++g_videoStarts;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (isInvisible(driver) && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        reason = std::string("SDL found no display and fell back to its invisible \"") + driver + "\" video driver";
        stopVideo();
        return false;
    }
    return true;
}
}  // namespace

DesktopHost::DesktopHost(const Size& windowSize, bool renderThread)
    : _requested(windowSize), _useRenderThread(renderThread) {}

DesktopHost::~DesktopHost() {
    // A frame still drawing finishes, and the context comes back to this thread for the rest.
    if (_renderer) _renderer->setFrameThread(nullptr);
    _renderThread.reset();
    releaseRenderer(_renderer.get());
    _drawer.reset();
    _renderer.reset();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoStarted) stopVideo();
}

int DesktopHost::getVideoStartCount() { return g_videoStarts; }

Size DesktopHost::chooseWindowSize() const {
    const bool asked = _requested.width > 0 && _requested.height > 0;
    if (asked && (!_shrinkToScreen || isInvisible(SDL_GetCurrentVideoDriver()))) return _requested;
    const Size wanted = asked ? _requested : Size(kDefaultWidth, kDefaultHeight);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return wanted;
    float scale = std::min({1.0f, usable.w / wanted.width, (usable.h - kDecorationAllowance) / wanted.height});
    scale = std::max(scale, 0.1f);
    const Size chosen(std::round(wanted.width * scale), std::round(wanted.height * scale));
    if (asked && scale < 1)
        log("desktop: %.0f x %.0f is larger than the screen; the window opens at %.0f x %.0f", wanted.width, wanted.height,
            chosen.width, chosen.height);
    return chosen;
}

bool DesktopHost::openView(const std::string& title, const GLContextAttrs& attrs) {
    if (_context) return true;
    keepFreedFrameMemory();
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
                               SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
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
    endAtOnceWhenTheDisplayGoes();
    // Frames are paced by the Director's interval, not by the display's refresh.
    SDL_GL_SetSwapInterval(0);
    keepLibrariesLoaded();

    // Textures made before (without GL, or in another context) are no use in this one.
    TextureCache::getInstance().removeAllTextures();
    _frame = getWindowPixels();
    _renderer = std::make_unique<Renderer>();
    _renderer->setViewport(static_cast<int>(_frame.width), static_cast<int>(_frame.height));
    Renderer::setCurrent(_renderer.get());
    updatePlacement();
    auto* director = Director::getInstance();
    director->setWinSize(_frame);
    _drawer = std::make_unique<SceneDrawer>(*_renderer);
    director->setFrameDrawer(_drawer.get());
    if (_useRenderThread) {
        SDL_Window* window = _window;
        SDL_GLContext context = _context;
        _renderThread = std::make_unique<RenderThread>([window, context](bool current) {
            if (SDL_GL_MakeCurrent(window, current ? context : nullptr) != 0)
                log("desktop: cannot %s the GL context (%s)", current ? "take" : "let go of", SDL_GetError());
        });
        if (_renderThread->isRunning())
            _renderer->setFrameThread(_renderThread.get());
        else
            _renderThread.reset();
    }
    return true;
}

Size DesktopHost::getWindowPixels() const {
    if (!_window) return {};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void DesktopHost::updatePlacement() {
    _placement = fitFrame(_frame, getWindowPixels());
    if (_renderer) _renderer->setWindowPlacement(_placement);
}

bool DesktopHost::isFullscreen() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void DesktopHost::setFullscreen(bool on) {
    if (!_window || on == isFullscreen()) return;
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log("desktop: cannot %s full screen (%s)", on ? "go" : "leave", SDL_GetError());
    updatePlacement();
}

bool DesktopHost::toWorld(int windowX, int windowY, Vec2& world) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    const Size pixels = getWindowPixels();
    // Window points to drawable pixels (they differ on high-density screens), y up.
    const float px = windowX * pixels.width / static_cast<float>(std::max(ww, 1));
    const float py = pixels.height - windowY * pixels.height / static_cast<float>(std::max(wh, 1));
    const Rect& r = _placement;
    if (r.size.width <= 0 || r.size.height <= 0) return false;
    world = {(px - r.origin.x) * _frame.width / r.size.width, (py - r.origin.y) * _frame.height / r.size.height};
    return px >= r.getMinX() && px <= r.getMaxX() && py >= r.getMinY() && py <= r.getMaxY();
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
        // A press on a band beside the frame is no touch; a drag that started on the frame
        // goes on past its edge, as a finger slides off a phone's screen.
        case SDL_MOUSEBUTTONDOWN: {
            Vec2 p;
            if (e.button.button == SDL_BUTTON_LEFT && !_fingerDown && toWorld(e.button.x, e.button.y, p)) {
                _fingerDown = true;
                events.dispatchTouchBegan(kTouchId, p);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            Vec2 p;
            if (_fingerDown) {
                toWorld(e.motion.x, e.motion.y, p);
                events.dispatchTouchMoved(kTouchId, p);
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            Vec2 p;
            if (e.button.button == SDL_BUTTON_LEFT && _fingerDown) {
                _fingerDown = false;
                toWorld(e.button.x, e.button.y, p);
                events.dispatchTouchEnded(kTouchId, p);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (isBackKey(e.key.keysym.sym) && !e.key.repeat) events.dispatchKeyPressed(KeyCode::BACK);
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) setFullscreen(!isFullscreen());
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) events.dispatchKeyReleased(KeyCode::BACK);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground(app);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground(app);
            // A move to a screen of another density changes the drawable pixels, not the size.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                updatePlacement();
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
        Vec2 p;
        toWorld(x, y, p);
        Director::getInstance()->getEventDispatcher().dispatchTouchCancelled(kTouchId, p);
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

// The frame as it shows in the window now: at the fitted size, without the bands.
RefPtr<Image> DesktopHost::readFrame() {
    if (!_renderer) return nullptr;
    _renderer->useContext();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Rect& r = _placement;
    return _renderer->readPixels(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(r.size.width),
                                 static_cast<int>(r.size.height));
}

namespace {
// Shows the frame drawn and waits until the driver is done with it, so the render thread is
// never more than the frame being gathered behind.
void swapAndFinish(void* window) {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
    glFinish();
}
}  // namespace

void DesktopHost::present() {
    if (!_window) return;
    if (_renderThread)
        _renderThread->post(&swapAndFinish, _window);
    else
        SDL_GL_SwapWindow(_window);
}

void DesktopHost::waitForFrame() {
    if (_renderThread)
        _renderThread->wait();
    else if (_context)
        glFinish();
}

double DesktopHost::getRenderThreadCpuSeconds() const { return _renderThread ? _renderThread->getCpuSeconds() : 0; }

}  // namespace engine
