#include "engine/platform/web/WebHost.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/ResourceArrival.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/RendererBinding.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr int kTouchId = 0;
// A frame longer than this (the page was hidden, the machine stalled) is cut so actions do not leap.
constexpr double kLongestFrameMs = 250;
// The drawing buffer's longest side: a large, dense screen gets no more pixels than this (a phone
// at 3 or 4 device pixels a CSS pixel stays below it), nor more than the GL can draw into.
constexpr int kLargestSide = 4096;
// A phone's browser gives a page far less memory than a desktop gives a program.
constexpr long long kTextureBudgetBytes = 256LL << 20;
// Where the data file's resources are mounted.
const char* const kResourceFolder = "/res";

// The canvas's top left corner in the page's viewport, to turn the window's mouse positions into
// canvas positions while a drag runs outside the canvas.
EM_JS(void, canvasCorner, (const char* selector, double* x, double* y), {
    var r = document.querySelector(UTF8ToString(selector)).getBoundingClientRect();
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});

// The parts of the data the page loads behind the first screens (Module.pendingParts), one name
// a line; it calls glimmora_resources_arrived with each part's name when it is in the file system.
EM_JS(char*, pendingParts, (), {
    var v = (Module.pendingParts || []).join("\n");
    var size = lengthBytesUTF8(v) + 1, p = _malloc(size);
    stringToUTF8(v, p, size);
    return p;
});

// The game waits for a part still coming (its name), or no longer waits (""): the page shows
// how much of it has come.
EM_JS(void, announceWait, (const char* part), {
    if (Module.onResourceWait) Module.onResourceWait(UTF8ToString(part));
});

// The language the page chose for its own words from the browser's (Module.language).
EM_JS(char*, pageLanguage, (), {
    var v = Module.language || "en";
    var size = lengthBytesUTF8(v) + 1, p = _malloc(size);
    stringToUTF8(v, p, size);
    return p;
});

EM_JS(char*, queryParameter, (const char* name), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    var size = lengthBytesUTF8(v) + 1, p = _malloc(size);
    stringToUTF8(v, p, size);
    return p;
});

// "?step=fixed" puts the page on the virtual clock of the headless host, for tests that compare
// its frames with native ones: every frame is exactly one interval long, Module.frames counts the
// frames drawn, and no frame is drawn while Module.frames has reached Module.holdAt, so a test can
// stop the game at a frame, send input or take a picture, and let it go on. The game starts held
// after its first frame, as a script on the headless host starts.
EM_JS(int, heldAt, (double frames), {
    Module.frames = frames;
    if (Module.holdAt === undefined) Module.holdAt = 1;
    return Module.holdAt !== undefined && frames >= Module.holdAt ? 1 : 0;
});

// Tells the page the run is over, so it can say so instead of showing a frozen frame.
// Tells the page how many window pixels a pixel of a 1x picture covers and whether pictures come
// from the 2x set, so a test can see a dense screen gets the sharper pictures.
EM_JS(void, tellDrawingScale, (double scale, int largerSet), {
    Module.drawingScale = scale;
    Module.largerSet = largerSet !== 0;
});

EM_JS(void, announceEnd, (int code), {
    if (Module["onGameEnded"]) Module["onGameEnded"](code);
});

WebHost& hostOf(void* data) { return *static_cast<WebHost*>(data); }

// The host the page's history reports to (there is one page, so one host).
WebHost* g_historyHost = nullptr;

// The browser's back button and a phone's back gesture go back in the page's history. An entry
// of the game's own is kept on top of the page's, so going back only takes that one away: the
// page stays, the entry is put back and the game hears its back key. When the run ends the page
// goes back past both (Module.leaveHistory).
EM_JS(void, guardHistory, (), {
    var mark = {glimmora : true};
    if (!(history.state && history.state.glimmora)) history.pushState(mark, "");
    window.addEventListener("popstate", function() {
        if (history.state && history.state.glimmora) return;
        history.pushState(mark, "");
        _glimmora_history_back();
    });
    Module.leaveHistory = function() {
        if (history.state && history.state.glimmora) history.go(-2);
    };
});

EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* e, void* data) {
    if (e->button == 0) hostOf(data).fingerDown(e->targetX, e->targetY);
    return EM_TRUE;
}

// Moves and releases are heard on the whole window, so a drag that leaves the canvas still ends.
EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* e, void* data) {
    hostOf(data).fingerMoved(e->clientX, e->clientY);
    return EM_FALSE;
}

EM_BOOL onMouseUp(int, const EmscriptenMouseEvent* e, void* data) {
    if (e->button == 0) hostOf(data).fingerUp(e->clientX, e->clientY, false);
    return EM_FALSE;
}

// The first finger of a touch is the finger; others are ignored until every finger has lifted.
long g_touchId = -1;

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && g_touchId < 0) {
            g_touchId = t.identifier;
            hostOf(data).fingerDown(t.targetX, t.targetY);
        } else if (t.identifier == g_touchId) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                hostOf(data).fingerMoved(t.clientX, t.clientY);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                g_touchId = -1;
                hostOf(data).fingerUp(t.clientX, t.clientY, type == EMSCRIPTEN_EVENT_TOUCHCANCEL);
            }
        }
    }
    // Handled here: the page neither scrolls nor zooms, and no mouse events are made up from it.
    // A cancel cannot be prevented, and the browser complains when asked to.
    return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}

bool isBackKey(const EmscriptenKeyboardEvent* e) {
    return std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    if (!isBackKey(e)) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) hostOf(data).backKey(true);
    if (type == EMSCRIPTEN_EVENT_KEYUP) hostOf(data).backKey(false);
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    hostOf(data).pageHidden(e->hidden);
    return EM_FALSE;
}

// Handled, so the browser's default is prevented: that keeps a lost context restorable.
EM_BOOL onContextLost(int, const void*, void* data) {
    hostOf(data).contextLost();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* data) {
    hostOf(data).contextRestored();
    return EM_TRUE;
}

struct Run {
    Application* app = nullptr;
    WebHost* host = nullptr;
    bool fixedStep = false;
    double frames = 0;
};

void frame(void* data) {
    auto& run = *static_cast<Run*>(data);
    if (run.host->isContextLost() || (run.fixedStep && heldAt(run.frames))) return;
    bool more = run.app->runFrame();
    ++run.frames;
    if (more) return;
    emscripten_cancel_main_loop();
    int code = run.app->finish();
    log("web: the game has ended (%d)", code);
    announceEnd(code);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void glimmora_resources_arrived(const char* part) {
    Director::getInstance()->runOnMainThread([name = std::string(part)] { resourcesHaveArrived(name); });
}

extern "C" EMSCRIPTEN_KEEPALIVE void glimmora_history_back() {
    if (!g_historyHost) return;
    g_historyHost->backKey(true);
    g_historyHost->backKey(false);
}

WebHost::WebHost(std::string canvas) : _canvas(std::move(canvas)) {}

WebHost::~WebHost() {
    if (g_historyHost == this) g_historyHost = nullptr;
    releaseRenderer(_renderer.get());
    _drawer.reset();
    _renderer.reset();
    if (_context) emscripten_webgl_destroy_context(_context);
}

bool WebHost::openView(const std::string& /*title*/, const GLContextAttrs& attrs) {
    if (_context) return true;
    // The page sizes the canvas; its drawing buffer gets the same shape in device pixels.
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(_canvas.c_str(), &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 ||
        cssH < 1) {
        log("web: no canvas \"%s\" to draw into", _canvas.c_str());
        return false;
    }
    _frame = drawingBufferSize(cssW, cssH);
    _buffer = _frame;
    emscripten_set_canvas_element_size(_canvas.c_str(), static_cast<int>(_frame.width), static_cast<int>(_frame.height));

    EmscriptenWebGLContextAttributes gl;
    emscripten_webgl_init_context_attributes(&gl);
    // The frame is opaque on the page; its own alpha only matters inside render targets.
    gl.alpha = EM_FALSE;
    gl.depth = attrs.depthBits > 0;
    gl.stencil = attrs.stencilBits > 0;
    gl.antialias = EM_FALSE;
    gl.premultipliedAlpha = EM_FALSE;
    gl.majorVersion = 1;
    gl.minorVersion = 0;
    _context = emscripten_webgl_create_context(_canvas.c_str(), &gl);
    if (_context <= 0) {
        log("web: this browser gives no WebGL (%d)", _context);
        _context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(_context);
    _largestSide = largestDrawableSide();

    TextureCache::getInstance().removeAllTextures();
    TextureCache::getInstance().setBudgetBytes(kTextureBudgetBytes);
    Director::getInstance()->setWinSize(_frame);
    makeRenderer();
    followCanvas();
    listen();
    // The frame's points were taken before the context's limits were known (at most 2048 on a
    // side); the buffer has followed the canvas since, up to those limits.
    log("web: a frame of %dx%d points drawn into %dx%d pixels for a canvas of %.0fx%.0f", static_cast<int>(_frame.width),
        static_cast<int>(_frame.height), static_cast<int>(_buffer.width), static_cast<int>(_buffer.height), cssW, cssH);
    return true;
}

void WebHost::makeRenderer() {
    _renderer = std::make_unique<Renderer>();
    _renderer->setViewport(static_cast<int>(_frame.width), static_cast<int>(_frame.height));
    // A renderer made again after a lost context shows the frame where the one before did.
    if (_placement.size.width > 0) _renderer->setWindowPlacement(_placement);
    Renderer::setCurrent(_renderer.get());
    _drawer = std::make_unique<SceneDrawer>(*_renderer);
    Director::getInstance()->setFrameDrawer(_drawer.get());
}

// The renderer goes at once: on a lost context its GL calls do nothing, while after the restore
// they would name objects of the context before and be refused.
void WebHost::contextLost() {
    if (_lost) return;
    log("web: the WebGL context was lost; the game waits for it to come back");
    setAway(_hidden, true);
    Director::getInstance()->setFrameDrawer(nullptr);
    Renderer::setCurrent(nullptr);
    _drawer.reset();
    _renderer.reset();
}

void WebHost::contextRestored() {
    if (!_lost) return;
    emscripten_webgl_make_context_current(_context);
    makeRenderer();
    Texture::rebuildAll();
    log("web: the WebGL context is back; %d textures rebuilt", TextureStorage::getLiveCount());
    setAway(_hidden, false);
    // The frame as it was, before the next one is due (or while a test holds the game).
    Director::getInstance()->step(0);
}

void WebHost::listen() {
    const char* c = _canvas.c_str();
    emscripten_set_mousedown_callback(c, this, EM_TRUE, onMouseDown);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouseMove);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouseUp);
    emscripten_set_touchstart_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_webglcontextlost_callback(c, this, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(c, this, EM_TRUE, onContextRestored);
    g_historyHost = this;
    guardHistory();
}

int WebHost::largestDrawableSide() {
    GLint viewport[2] = {0, 0}, renderbuffer = 0, texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    int side = kLargestSide;
    for (GLint limit : {viewport[0], viewport[1], renderbuffer, texture})
        if (limit > 0) side = std::min(side, static_cast<int>(limit));
    return side;
}

Size WebHost::drawingBufferSize(double cssW, double cssH) const {
    const double scale = std::min(emscripten_get_device_pixel_ratio(), _largestSide / std::max({cssW, cssH, 1.0}));
    return Size(static_cast<float>(std::max(1L, std::lround(cssW * scale))),
                static_cast<float>(std::max(1L, std::lround(cssH * scale))));
}

// The canvas's size on the page and the screen's density change with a resize, a rotation, a
// zoom or a move to another screen; the drawing buffer follows them, so every frame is drawn
// at the screen's own pixels. The frame keeps its points and is fitted into the buffer.
void WebHost::followCanvas() {
    double cssW = 0, cssH = 0;
    if (!_renderer || emscripten_get_element_css_size(_canvas.c_str(), &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssW < 1 || cssH < 1)
        return;
    const Size buffer = drawingBufferSize(cssW, cssH);
    if (buffer == _buffer && _placement.size.width > 0) return;
    _buffer = buffer;
    emscripten_set_canvas_element_size(_canvas.c_str(), static_cast<int>(buffer.width), static_cast<int>(buffer.height));
    _placement = fitFrame(_frame, _buffer);
    _renderer->setWindowPlacement(_placement);
}

Vec2 WebHost::toWorld(double cssX, double cssY) const {
    double cssW = 1, cssH = 1;
    emscripten_get_element_css_size(_canvas.c_str(), &cssW, &cssH);
    // Page pixels to buffer pixels (y up), then through the frame's place in the buffer.
    const double px = cssX * _buffer.width / std::max(cssW, 1.0);
    const double py = _buffer.height - cssY * _buffer.height / std::max(cssH, 1.0);
    const Rect& r = _placement;
    if (r.size.width <= 0 || r.size.height <= 0) return {static_cast<float>(px), static_cast<float>(py)};
    return {static_cast<float>((px - r.origin.x) * _frame.width / r.size.width),
            static_cast<float>((py - r.origin.y) * _frame.height / r.size.height)};
}

void WebHost::fingerDown(double cssX, double cssY) {
    if (_fingerDown || !_context || _lost) return;
    _fingerDown = true;
    _lastFinger = toWorld(cssX, cssY);
    Director::getInstance()->getEventDispatcher().dispatchTouchBegan(kTouchId, _lastFinger);
}

// Moves and lifts come in page (client) coordinates.
void WebHost::fingerMoved(double clientX, double clientY) {
    if (!_fingerDown) return;
    double x = 0, y = 0;
    canvasCorner(_canvas.c_str(), &x, &y);
    _lastFinger = toWorld(clientX - x, clientY - y);
    Director::getInstance()->getEventDispatcher().dispatchTouchMoved(kTouchId, _lastFinger);
}

void WebHost::fingerUp(double clientX, double clientY, bool cancelled) {
    if (!_fingerDown) return;
    _fingerDown = false;
    double x = 0, y = 0;
    canvasCorner(_canvas.c_str(), &x, &y);
    _lastFinger = toWorld(clientX - x, clientY - y);
    auto& events = Director::getInstance()->getEventDispatcher();
    if (cancelled)
        events.dispatchTouchCancelled(kTouchId, _lastFinger);
    else
        events.dispatchTouchEnded(kTouchId, _lastFinger);
}

void WebHost::backKey(bool down) {
    auto& events = Director::getInstance()->getEventDispatcher();
    if (down)
        events.dispatchKeyPressed(KeyCode::BACK);
    else
        events.dispatchKeyReleased(KeyCode::BACK);
}

// The browser stops calling frames while the page is hidden, so the application hears of it
// at once rather than at the next frame (its music would play on otherwise). A lost context
// sends it away too, as there is nothing to draw on.
void WebHost::pageHidden(bool hidden) { setAway(hidden, _lost); }

void WebHost::setAway(bool hidden, bool lost) {
    const bool wasAway = _hidden || _lost;
    _hidden = hidden;
    _lost = lost;
    if ((_hidden || _lost) == wasAway || !_app) return;
    if (!wasAway) {
        if (_fingerDown) {
            _fingerDown = false;
            g_touchId = -1;
            Director::getInstance()->getEventDispatcher().dispatchTouchCancelled(kTouchId, _lastFinger);
        }
        _app->applicationDidEnterBackground();
    } else {
        _lastFrameMs = 0;  // the time spent away is not one long frame
        _app->applicationWillEnterForeground();
    }
}

bool WebHost::processEvents(Application& app) {
    _app = &app;
    followCanvas();
    // The scale changes only with a resize or the layout's scale: the page hears of it then.
    const float scale = TextureCache::getInstance().getDrawingScale();
    if (scale != _toldDrawingScale) {
        _toldDrawingScale = scale;
        tellDrawingScale(scale, TextureCache::getInstance().usesLargerSet() ? 1 : 0);
    }
    return true;
}

float WebHost::waitForNextFrame(double interval) {
    if (_fixedStep) return static_cast<float>(interval);
    double now = emscripten_get_now();
    double dt = _lastFrameMs > 0 ? std::min(now - _lastFrameMs, kLongestFrameMs) / 1000 : interval;
    _lastFrameMs = now;
    return static_cast<float>(dt);
}

RefPtr<Image> WebHost::readFrame() {
    if (!_renderer) return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Rect& r = _placement;
    return _renderer->readPixels(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(r.size.width),
                                 static_cast<int>(r.size.height));
}

bool pageParameter(const char* name, std::string& value) {
    char* v = queryParameter(name);
    if (!v) return false;
    value = v;
    std::free(v);
    return true;
}

int runInBrowser(Application& app) {
    std::string text;
    char* end = nullptr;
    long seed = pageParameter("seed", text) ? std::strtol(text.c_str(), &end, 10) : 0;
    if (end && end != text.c_str() && *end == '\0')
        fixRandomSeed(seed);
    else
        seedRandomFromClock();
    FileUtils::getInstance().addSearchPath(kResourceFolder);
    char* parts = pendingParts();
    std::vector<std::string> pending;
    for (const char* line = parts; *line;) {
        const char* end = std::strchr(line, '\n');
        if (!end) end = line + std::strlen(line);
        if (end > line) pending.emplace_back(line, end);
        line = *end ? end + 1 : end;
    }
    std::free(parts);
    setResourcesPending(pending);
    setResourceWaitListener([](const std::string& part) { announceWait(part.c_str()); });
    char* language = pageLanguage();
    setPlayerLanguage(languageFor({language}));
    std::free(language);
    AudioEngine::getInstance().openDevice();
    // The host lives as long as the page: the browser keeps calling its frames after main returns.
    static WebHost host;
    static Run run;
    run.app = &app;
    run.host = &host;
    run.fixedStep = pageParameter("step", text) && text == "fixed";
    host.setFixedStep(run.fixedStep);
    int code = app.launch(host);
    if (code != 0) {
        app.finish();
        announceEnd(code);
        return code;
    }
    emscripten_set_main_loop_arg(frame, &run, 0, EM_FALSE);
    return 0;
}

}  // namespace engine
