/*
 * Sets up an OpenGL ES 2 context with no window or surface and has the renderer draw into an
 * off-screen framebuffer. init builds the chain from display to context, framebuffer, renderer and
 * drawer, and ties the last two to the Director. After that endFrame limits how far the GPU may
 * lag behind, using fences queued in _pending, and readFrame copies the picture out.
 */
#include "engine/platform/headless/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "engine/base/Log.h"
#include "engine/platform/RendererBinding.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Extension functions that init looks up at run time. They are shared by the whole process, and
// endFrame calls them only when _fences is set.
PFNEGLCREATESYNCKHRPROC createSync = nullptr;
PFNEGLCLIENTWAITSYNCKHRPROC clientWaitSync = nullptr;
PFNEGLDESTROYSYNCKHRPROC destroySync = nullptr;
}  // namespace

RefPtr<HeadlessContext> HeadlessContext::create(int width, int height) {
    RefPtr<HeadlessContext> c(new HeadlessContext());
    if (!c->init(width, height)) return nullptr;
    return c;
}

// Stops at the first step that fails and returns false. Each handle is stored in its member as
// soon as it exists, so the destructor can release a half-built context.
bool HeadlessContext::init(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("HeadlessContext: bad frame size %d x %d", width, height);
        return false;
    }
    _width = width;
    _height = height;
    // Asked without a display, EGL lists its client extensions, so platform support is known
    // before a display is requested.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensionListHas(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        log("HeadlessContext: no GL available: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return false;
    }
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        log("HeadlessContext: no GL available: the surfaceless EGL display does not initialise (0x%x)",
            static_cast<unsigned>(eglGetError()));
        return false;
    }
    _display = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log("HeadlessContext: no GL available: EGL cannot bind OpenGL ES");
        return false;
    }
    // The frame is our own framebuffer object, so any ES 2 configuration that offers pbuffers does.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked too.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
        log("HeadlessContext: no GL available: no OpenGL ES 2 configuration");
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        log("HeadlessContext: no GL available: cannot create an OpenGL ES 2 context (0x%x)",
            static_cast<unsigned>(eglGetError()));
        return false;
    }
    _context = context;
    // No surface is bound, so there is no default framebuffer to draw to; makeFrame supplies one
    // and needs this context current for its GL calls.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        log("HeadlessContext: no GL available: cannot make the context current (0x%x)",
            static_cast<unsigned>(eglGetError()));
        return false;
    }
    if (!makeFrame()) return false;
    if (extensionListHas(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync")) {
        createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        clientWaitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        // Fences are used only if all three functions were found; otherwise endFrame falls back to
        // glFinish.
        _fences = createSync && clientWaitSync && destroySync;
    }

    // Textures made without GL (or in an earlier context) have no usable GL object here.
    TextureCache::getInstance().removeAllTextures();
    _renderer = new Renderer();
    Renderer::setCurrent(_renderer);
    _renderer->setViewport(width, height);
    Director* director = Director::getInstance();
    director->setWinSize(Size(static_cast<float>(width), static_cast<float>(height)));
    _drawer = std::make_unique<SceneDrawer>(*_renderer);
    director->setFrameDrawer(_drawer.get());
    // The callback captures this, so the renderer must not outlive this object; the destructor
    // deletes it.
    _renderer->setFrameEnd([this] { endFrame(); });
    return true;
}

// Queues one fence per frame and waits only for the oldest once more than kFramesInFlight are
// pending. With a limit of 2, the third frame would wait for the first, while the second and third
// may still be drawing.
void HeadlessContext::endFrame() {
    EGLDisplay display = static_cast<EGLDisplay>(_display);
    if (!_fences) {
        glFinish();
        return;
    }
    // The fence follows the frame's last command; the flush hands both to the rasteriser.
    EGLSyncKHR sync = createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
    if (sync == EGL_NO_SYNC_KHR) {
        glFinish();
        return;
    }
    glFlush();
    _pending.push_back(sync);
    while (_pending.size() > kFramesInFlight) {
        // The wait has no timeout and its flags of 0 request no flush, so it relies on the glFlush
        // above having submitted the fence.
        clientWaitSync(display, static_cast<EGLSyncKHR>(_pending.front()), 0, EGL_FOREVER_KHR);
        destroySync(display, static_cast<EGLSyncKHR>(_pending.front()));
        _pending.pop_front();
    }
}

// Destroys the fences without waiting for them; finishFrames calls glFinish beforehand for callers
// that need the drawing done.
void HeadlessContext::dropFences() {
    EGLDisplay display = static_cast<EGLDisplay>(_display);
    for (void* sync : _pending) destroySync(display, static_cast<EGLSyncKHR>(sync));
    _pending.clear();
}

void HeadlessContext::finishFrames() {
    glFinish();
    dropFences();
}

// Makes a colour-only framebuffer of the frame's size, with no depth or stencil buffer, and leaves
// it bound. Both names are kept even if the check fails, for the destructor to delete.
bool HeadlessContext::makeFrame() {
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("HeadlessContext: the %d x %d off-screen frame is incomplete (0x%x)", _width, _height,
            static_cast<unsigned>(status));
        return false;
    }
    return true;
}

RefPtr<Image> HeadlessContext::readFrame() {
    // Pixels are read from whichever framebuffer is bound, so the frame's own is bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    return _renderer->readPixels(0, 0, _width, _height);
}

HeadlessContext::~HeadlessContext() {
    if (_renderer) {
        // The drawer holds a reference to the renderer, so it goes before the renderer is deleted,
        // and both go while the context still exists.
        releaseRenderer(_renderer);
        _drawer.reset();
        delete _renderer;
    }
    EGLDisplay display = static_cast<EGLDisplay>(_display);
    // The display stays initialised: EGL shares it across the process, and another context
    // may still use it.
    if (_context) {
        dropFences();
        if (_color) glDeleteRenderbuffers(1, &_color);
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        // EGL puts off destroying a context that is still current, so it is unbound first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(_context));
    }
}

}  // namespace engine
