#include "engine/render/Texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

int g_liveCount = 0;
long long g_liveBytes = 0;

// Copies a rectangle of straight-alpha rows into one tight, premultiplied block: GLES 2 has no
// unpack row length, so a sub-rectangle must be contiguous before glTexSubImage2D.
const uint8_t* premultipliedBlock(const uint8_t* rows, int rowPixels, int x, int y, int width, int height) {
    static std::vector<uint8_t> scratch;
    scratch.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* out = scratch.data();
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = rows + (static_cast<size_t>(y + row) * rowPixels + x) * 4;
        for (int i = 0; i < width; ++i, in += 4, out += 4) {
            const unsigned a = in[3];
            out[0] = static_cast<uint8_t>((in[0] * a + 127) / 255);
            out[1] = static_cast<uint8_t>((in[1] * a + 127) / 255);
            out[2] = static_cast<uint8_t>((in[2] * a + 127) / 255);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return scratch.data();
}

}  // namespace

RefPtr<Texture> Texture::make(int width, int height, const uint8_t* straightRGBA) {
    RefPtr<Texture> t(new Texture());
    t->_width = width;
    t->_height = height;
    Renderer* r = Renderer::current();
    if (!r) return t;
    t->_contextId = r->getContextId();
    const uint8_t* pixels = straightRGBA ? premultipliedBlock(straightRGBA, width, 0, 0, width, height) : nullptr;
    glGenTextures(1, &t->_glName);
    ++g_liveCount;
    g_liveBytes += static_cast<long long>(width) * height * 4;
    glBindTexture(GL_TEXTURE_2D, t->_glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping is what lets GLES 2 sample pictures whose sides are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return t;
}

RefPtr<Texture> Texture::create(const Image& image) {
    return make(image.getWidth(), image.getHeight(), image.getData());
}

RefPtr<Texture> Texture::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Texture::createEmpty: bad size %d x %d", width, height);
        return nullptr;
    }
    return make(width, height, nullptr);
}

RefPtr<Texture> Texture::createPlaceholder() {
    constexpr int side = 32, square = 8;
    Image checker(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = checker.pixel(x, y);
            const bool magenta = ((x / square) + (y / square)) % 2 == 0;
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    RefPtr<Texture> t = create(checker);
    t->_placeholder = true;
    return t;
}

void Texture::updateSubImage(const Image& source, int x, int y, int width, int height) {
    if (source.getWidth() != _width || source.getHeight() != _height) {
        log("Texture::updateSubImage: image is %d x %d, texture %d x %d", source.getWidth(), source.getHeight(),
            _width, _height);
        return;
    }
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, _width), y1 = std::min(y + height, _height);
    if (x1 <= x0 || y1 <= y0 || !_glName) return;
    Renderer* r = Renderer::current();
    if (!r || r->getContextId() != _contextId) return;
    // Geometry already gathered must draw with the old pixels.
    r->flush();
    const uint8_t* block = premultipliedBlock(source.getData(), _width, x0, y0, x1 - x0, y1 - y0);
    glBindTexture(GL_TEXTURE_2D, _glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored top first, so texture row y is picture row y.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, block);
}

void Texture::update(const Image& source) { updateSubImage(source, 0, 0, _width, _height); }

int Texture::getLiveCount() { return g_liveCount; }
long long Texture::getLiveBytes() { return g_liveBytes; }

Texture::~Texture() {
    if (_glName) {
        --g_liveCount;
        g_liveBytes -= static_cast<long long>(_width) * _height * 4;
    }
    Renderer* r = Renderer::current();
    if (!_glName || !r || r->getContextId() != _contextId) return;
    // The gathered batch may still sample this texture.
    r->flush();
    glDeleteTextures(1, &_glName);
}

}  // namespace engine
