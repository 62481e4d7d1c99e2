/*
 * Draws into a texture through a framebuffer object and gets the result back as a picture or a PNG
 * file. Between begin and end the framebuffer sits on the renderer's stack; clearing and reading
 * begin and end by themselves when the target is not already begun. The id of the GL context that
 * made the framebuffer decides whether it may be used, and begin rebuilds it once the texture has
 * come back in a new context. Saving is queued as a renderer command and reads the pixels only
 * when that runs.
 */
#include "engine/render/RenderTexture.h"

#include <GLES2/gl2.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// "Photo.PNG" gives "png", while "/a.b/photo" gives nothing, because its dot belongs to the
// folder.
std::string lowerExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// "photo.png" checks ".", "/photo.png" checks "/" and "/a/b.png" checks "/a". Creating a file
// needs both write and search permission on the folder.
bool folderIsWritable(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // saveToFile reads errno after this returns, so no call that may change it should come
    // between.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

RefPtr<RenderTexture> RenderTexture::create(int width, int height, float pixelScale) {
    RefPtr<RenderTexture> target(new RenderTexture());
    return target->init(width, height, pixelScale) ? target : nullptr;
}

bool RenderTexture::init(int unitsWide, int unitsHigh, float pixelScale) {
    Renderer* r = Renderer::current();
    if (!r) {
        log("RenderTexture: no GL context for a %d x %d target", unitsWide, unitsHigh);
        return false;
    }
    // Written as a negation so that NaN falls back to 1 too.
    if (!(pixelScale > 0)) pixelScale = 1;
    // 300 units at scale 1.5 make 450 pixels; _units keeps the 300, so drawing coordinates do not
    // change with the scale.
    const int width = static_cast<int>(std::lround(unitsWide * pixelScale));
    const int height = static_cast<int>(std::lround(unitsHigh * pixelScale));
    _texture = Texture::createEmpty(width, height);
    if (!_texture) return false;
    _texture->setLabel("render target");
    _texture->setContentScale(pixelScale);
    _width = width;
    _height = height;
    _units = Size(static_cast<float>(unitsWide), static_cast<float>(unitsHigh));
    return makeFramebuffer(*r, true);
}

bool RenderTexture::makeFramebuffer(Renderer& r, bool clear) {
    // Set before anything can fail, so the destructor of a refused target still deletes its
    // framebuffer.
    _contextId = r.getContextId();

    // Geometry gathered so far belongs to the framebuffer bound now, so it is drawn before the
    // binding changes.
    r.flush();
    r.useContext();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // A new target starts transparent.
    if (clear && status == GL_FRAMEBUFFER_COMPLETE) {
        // glClear obeys the scissor test, so a clip left on would leave part of the picture
        // uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: the %d x %d framebuffer is incomplete (0x%x)", _width, _height, static_cast<unsigned>(status));
        return false;
    }
    return true;
}

Texture* RenderTexture::getTexture() const { return _texture.get(); }

void RenderTexture::begin() {
    Renderer* r = Renderer::current();
    // A context lost and back: the texture has been rebuilt, the framebuffer went with the old one.
    if (r && r->getContextId() != _contextId && _texture->getContextId() == r->getContextId() && !_begun) {
        // The old name is dropped, not deleted: in the new context that number may belong to
        // another framebuffer.
        _fbo = 0;
        makeFramebuffer(*r, false);
    }
    // Also reached while the texture has not yet been rebuilt, as _contextId is then still the old
    // one.
    if (!r || r->getContextId() != _contextId) {
        log("RenderTexture::begin: the target's GL context is not current");
        return;
    }
    if (_begun) {
        log("RenderTexture::begin: already begun");
        return;
    }
    r->pushFramebuffer(_fbo, _width, _height, _units);
    // Set only after the push, which flushes: a queued write of this target may run there, and
    // newImage must find it not begun to bind the right framebuffer.
    _begun = true;
}

void RenderTexture::beginWithClear(const Color4F& color) {
    begin();
    clear(color);
}

void RenderTexture::clear(const Color4F& color) {
    const bool wasBegun = _begun;
    if (!wasBegun) begin();
    if (!_begun) return;
    // Draws gathered earlier must land before the clear, or they would appear on top of it.
    Renderer::current()->flush();
    Renderer::current()->useContext();
    glDisable(GL_SCISSOR_TEST);
    // Colours in the target are premultiplied like everything else drawn.
    glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!wasBegun) end();
}

void RenderTexture::end() {
    if (!_begun) {
        log("RenderTexture::end: not begun");
        return;
    }
    _begun = false;
    Renderer::current()->popFramebuffer();
}

RefPtr<Image> RenderTexture::newImage() {
    const bool wasBegun = _begun;
    if (!wasBegun) begin();
    if (!_begun) return nullptr;
    RefPtr<Image> image = Renderer::current()->readPixels(0, 0, _width, _height);
    if (!wasBegun) end();
    return image;
}

void RenderTexture::keepPicture() {
    RefPtr<Image> image = newImage();
    if (!image) return;
    // The texture's rows run the framebuffer's way, from the bottom.
    const size_t row = static_cast<size_t>(_width) * 4;
    std::vector<uint8_t> swap(row);
    // With 5 rows, 0 swaps with 4 and 1 with 3; the middle row stays.
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(swap.data(), image->pixel(0, top), row);
        std::memcpy(image->pixel(0, top), image->pixel(0, bottom), row);
        std::memcpy(image->pixel(0, bottom), swap.data(), row);
    }
    // The lambda holds the image, so its pixels stay in memory as long as the source does.
    _texture->setSource([image] { return image; });
}

bool RenderTexture::saveToFile(const std::string& fullPath, SaveDone done) {
    std::string refused;
    Renderer* r = Renderer::current();
    if (lowerExtension(fullPath) != "png")
        refused = "unsupported picture format (use .png)";
    else if (!folderIsWritable(fullPath))
        refused = FileUtils::writeFailureReason(errno, fullPath);
    else if (!r || r->getContextId() != _contextId)
        refused = "the target's GL context is not current";
    if (!refused.empty()) {
        log("RenderTexture::saveToFile: \"%s\": %s", fullPath.c_str(), refused.c_str());
        if (done) done(false, refused);
        return false;
    }
    // Keeps the target alive until the command has run.
    RefPtr<RenderTexture> self(this);
    r->addCommand([self, fullPath, done]() {
        RefPtr<Image> image = self->newImage();
        std::string reason = image ? "" : "the picture could not be read back";
        const bool ok = image && image->saveToFile(fullPath, &reason);
        if (done) done(ok, reason);
    });
    return true;
}

RenderTexture::~RenderTexture() {
    Renderer* r = Renderer::current();
    // Framebuffer names mean nothing in another context, so nothing is deleted there.
    if (!r || r->getContextId() != _contextId) return;
    r->useContext();
    // Popped before the delete, so pending draws still have their framebuffer and the previous one
    // is bound again.
    if (_begun) r->popFramebuffer();
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
}

}  // namespace engine
