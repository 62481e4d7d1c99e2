#include "engine/render/Texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

int g_liveCount = 0;
long long g_liveBytes = 0;
// Every texture with a GL object of its own; a few dozen at most, so a plain list.
std::vector<const Texture*> g_live;
// Every texture, for rebuilding them all after a lost context.
std::vector<Texture*> g_all;
unsigned long long g_uploadedBytes = 0;

// Bigger blocks than this are not kept between uploads: a whole large picture would otherwise
// hold its size in scratch memory for good.
constexpr size_t kKeptScratchBytes = 4u << 20;

// Transparent pixels kept around a trimmed picture's visible box: linear filtering reads one
// texel beyond a sample point, so with two the box's edge samples what the whole picture gave.
constexpr int kTrimBorder = 2;

std::vector<uint32_t> g_scratch;

// Lets a large block go once it has been handed to GL.
void trimScratch() {
    if (g_scratch.size() * 4 > kKeptScratchBytes) std::vector<uint32_t>().swap(g_scratch);
}

// Premultiplies one pixel, four bytes R G B A in memory order read as a little-endian word (as
// on every machine the engine runs on). Red and blue share one multiply in
// the two 16-bit halves of a word; (t + (t >> 8)) >> 8 with t = c * a + 128 is c * a / 255
// rounded, exactly, for every c and a.
inline uint32_t premultipliedPixel(uint32_t p) {
    const uint32_t a = p >> 24;
    uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = ((p >> 8) & 0xFFu) * a + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    return rb | (g << 8) | (a << 24);
}

#if defined(__SSE2__)
// Four pixels at once, the same arithmetic in 16-bit lanes; the alpha lanes are multiplied by
// 255, which the rounding turns back into alpha itself.
inline __m128i premultipliedPixels(__m128i p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
    auto half = [&](__m128i v) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, k255));
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, a), k128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(p, zero)), half(_mm_unpackhi_epi8(p, zero)));
}
#endif

// Premultiplies a run of pixels; `out` may be `in` itself.
void premultiplyRun(const uint8_t* in, uint8_t* out, int pixels) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= pixels; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), premultipliedPixels(p));
    }
#endif
    for (; i < pixels; ++i) {
        uint32_t p;
        std::memcpy(&p, in + i * 4, 4);
        p = premultipliedPixel(p);
        std::memcpy(out + i * 4, &p, 4);
    }
}

// Copies a rectangle of straight-alpha rows into one tight, premultiplied block: GLES 2 has no
// unpack row length, so a sub-rectangle must be contiguous before glTexSubImage2D.
const uint8_t* premultipliedBlock(const uint8_t* rows, int rowPixels, int x, int y, int width, int height) {
    g_scratch.resize(static_cast<size_t>(width) * height);
    uint8_t* out = reinterpret_cast<uint8_t*>(g_scratch.data());
    for (int row = 0; row < height; ++row, out += static_cast<size_t>(width) * 4)
        premultiplyRun(rows + (static_cast<size_t>(y + row) * rowPixels + x) * 4, out, width);
    return reinterpret_cast<const uint8_t*>(g_scratch.data());
}

// GL_UNPACK_ROW_LENGTH (GLES 3, or GLES 2 with GL_EXT_unpack_subimage): lets a rectangle of
// a larger picture go to glTexSubImage2D straight from the picture's rows.
constexpr GLenum kUnpackRowLength = 0x0CF2;
bool g_rowLengthAllowed = true;

bool hasUnpackRowLength(const Renderer& r) {
    static unsigned long long checkedFor = 0;
    static bool has = false;
    if (checkedFor != r.getContextId()) {
        checkedFor = r.getContextId();
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        const bool es3 = version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3' &&
                         version[10] <= '9';
        has = es3 || extensionListHas(extensions, "GL_EXT_unpack_subimage");
    }
    return g_rowLengthAllowed && has;
}

// Hands a rectangle of premultiplied rows `rowPixels` wide to the bound texture at the same
// place: straight from the rows where the context reads a row length, else through one tight
// copy of just the rectangle.
void uploadRows(const Renderer& r, const uint8_t* rows, int rowPixels, int x, int y, int width, int height) {
    g_uploadedBytes += static_cast<unsigned long long>(width) * height * 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t* first = rows + (static_cast<size_t>(y) * rowPixels + x) * 4;
    if (width == rowPixels) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, first);
    } else if (hasUnpackRowLength(r)) {
        glPixelStorei(kUnpackRowLength, rowPixels);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, first);
        glPixelStorei(kUnpackRowLength, 0);
    } else {
        g_scratch.resize(static_cast<size_t>(width) * height);
        uint8_t* out = reinterpret_cast<uint8_t*>(g_scratch.data());
        const size_t rowBytes = static_cast<size_t>(width) * 4, stride = static_cast<size_t>(rowPixels) * 4;
        for (int row = 0; row < height; ++row) std::memcpy(out + row * rowBytes, first + row * stride, rowBytes);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
        trimScratch();
    }
}

Texture::Box unite(const Texture::Box& a, const Texture::Box& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Texture::Texture() { g_all.push_back(this); }

RefPtr<Texture> Texture::make(int width, int height, const uint8_t* rgba, bool premultiplied, const Box& box) {
    RefPtr<Texture> t(new Texture());
    t->_width = width;
    t->_height = height;
    t->setStored(box);
    t->_drawn = box;
    Renderer* r = Renderer::current();
    if (!r) return t;
    r->useContext();
    t->_contextId = r->getContextId();
    t->makeStorage();
    t->storePixels(rgba, premultiplied);
    return t;
}

void Texture::makeStorage() {
    _glName = makeGLTexture();
    ++g_liveCount;
    g_live.push_back(this);
}

unsigned Texture::makeGLTexture() {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping is what lets GLES 2 sample pictures whose sides are not powers of two; it also
    // keeps a trimmed picture's transparent border under coordinates outside its box.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

void Texture::setStored(const Box& box) {
    _stored = box;
    _trimmed = box.x != 0 || box.y != 0 || box.width != _width || box.height != _height;
    const float w = static_cast<float>(box.width), h = static_cast<float>(box.height);
    _uScale = static_cast<float>(_width) / w;
    _uOffset = -static_cast<float>(box.x) / w;
    _vScale = static_cast<float>(_height) / h;
    _vOffset = -static_cast<float>(box.y) / h;
}

Texture::Box Texture::visiblePart(const uint8_t* rgba, int rowPixels, const Box& box, int dx, int dy) {
    int x0 = box.x + box.width, y0 = box.y + box.height, x1 = -1, y1 = -1;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * rowPixels * 4;
        int first = -1, last = -1;
        for (int x = box.x; x < box.x + box.width; ++x)
            if (row[x * 4 + 3]) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return {box.x + dx, box.y + dy, 0, 0};
    x0 = std::max(x0 - kTrimBorder, box.x), y0 = std::max(y0 - kTrimBorder, box.y);
    x1 = std::min(x1 + kTrimBorder, box.x + box.width - 1), y1 = std::min(y1 + kTrimBorder, box.y + box.height - 1);
    return {x0 + dx, y0 + dy, x1 - x0 + 1, y1 - y0 + 1};
}

void Texture::noteAlpha(const uint8_t* rgba, int rowPixels, const Box& box) {
    uint8_t least = 255, most = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const uint8_t* p = rgba + (static_cast<size_t>(y) * rowPixels + box.x) * 4 + 3;
        for (int x = 0; x < box.width; ++x, p += 4) {
            least = std::min(least, *p);
            most = std::max(most, *p);
        }
    }
    _opaque = least == 255;
    _invisible = most <= 1;
}

void Texture::storePixels(const uint8_t* rgba, bool premultiplied) {
    const Box& b = _stored;
    if (rgba) {
        noteAlpha(rgba, _width, b);
        _drawn = visiblePart(rgba, _width, b, 0, 0);
    } else {
        _opaque = _invisible = false;
        _drawn = b;
    }
    const uint8_t* pixels = nullptr;
    if (rgba && !premultiplied) {
        pixels = premultipliedBlock(rgba, _width, b.x, b.y, b.width, b.height);
    } else if (rgba && b.width == _width) {
        pixels = rgba + static_cast<size_t>(b.y) * _width * 4;
    } else if (rgba) {
        g_scratch.resize(static_cast<size_t>(b.width) * b.height);
        for (int row = 0; row < b.height; ++row)
            std::memcpy(&g_scratch[static_cast<size_t>(row) * b.width],
                        rgba + (static_cast<size_t>(b.y + row) * _width + b.x) * 4, static_cast<size_t>(b.width) * 4);
        pixels = reinterpret_cast<const uint8_t*>(g_scratch.data());
    }
    glBindTexture(GL_TEXTURE_2D, _glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    trimScratch();
    g_liveBytes += static_cast<long long>(b.width) * b.height * 4;
    if (pixels) g_uploadedBytes += static_cast<unsigned long long>(b.width) * b.height * 4;
}

RefPtr<Texture> Texture::create(const Image& image) {
    return make(image.getWidth(), image.getHeight(), image.getData(), false, {0, 0, image.getWidth(), image.getHeight()});
}

RefPtr<Texture> Texture::createPremultiplied(int width, int height, const uint8_t* premultipliedRGBA) {
    if (width <= 0 || height <= 0 || !premultipliedRGBA) {
        log("Texture::createPremultiplied: bad size %d x %d or no pixels", width, height);
        return nullptr;
    }
    return make(width, height, premultipliedRGBA, true, {0, 0, width, height});
}

Texture::Box Texture::visibleBox(const Image& image) {
    const int w = image.getWidth(), h = image.getHeight();
    const Box kept = visiblePart(image.getData(), w, {0, 0, w, h}, 0, 0);
    // Nothing visible: one transparent texel stands for the whole picture.
    if (kept.width == 0) return {0, 0, 1, 1};
    if (static_cast<long long>(kept.width) * kept.height * 2 > static_cast<long long>(w) * h) return {0, 0, w, h};
    return kept;
}

RefPtr<Texture> Texture::createTrimmed(const Image& image) {
    return make(image.getWidth(), image.getHeight(), image.getData(), false, visibleBox(image));
}

RefPtr<Texture> Texture::createPart(const Image& image, const Box& box) {
    const int x0 = std::clamp(box.x, 0, image.getWidth() - 1), y0 = std::clamp(box.y, 0, image.getHeight() - 1);
    const int x1 = std::clamp(box.x + box.width, x0 + 1, image.getWidth());
    const int y1 = std::clamp(box.y + box.height, y0 + 1, image.getHeight());
    return make(image.getWidth(), image.getHeight(), image.getData(), false, {x0, y0, x1 - x0, y1 - y0});
}

void Texture::showFrom(Texture& page, int pageX, int pageY) {
    const float pw = static_cast<float>(page._width), ph = static_cast<float>(page._height);
    _uScale = static_cast<float>(_width) / pw;
    _uOffset = static_cast<float>(pageX + kPageMargin - _stored.x) / pw;
    _vScale = static_cast<float>(_height) / ph;
    _vOffset = static_cast<float>(pageY + kPageMargin - _stored.y) / ph;
    _page = &page;
    _pageX = pageX;
    _pageY = pageY;
    _glName = page._glName;
    _contextId = page._contextId;
}

void Texture::moveToPage(Texture& page, int pageX, int pageY) {
    if (!_page) return;
    showFrom(page, pageX, pageY);
}

void Texture::becomeView(Texture& page, int pageX, int pageY) {
    if (_page || !_spares.empty()) return;
    releaseStorage();
    _trimmed = true;
    showFrom(page, pageX, pageY);
}

RefPtr<Texture> Texture::createInPage(Texture& page, const Image& image, const Box& box, int pageX, int pageY) {
    RefPtr<Texture> t(new Texture());
    t->_width = image.getWidth();
    t->_height = image.getHeight();
    t->_stored = box;
    t->_drawn = box;
    t->_trimmed = true;
    t->showFrom(page, pageX, pageY);
    Renderer* r = Renderer::current();
    if (!page._glName || !r || r->getContextId() != page._contextId) return t;
    t->fillSlot(*r, image);
    return t;
}

void Texture::fillSlot(Renderer& r, const Image& image) {
    const Box& box = _stored;
    // The box and its margin, read with the picture's coordinates clamped to its edges.
    const int sw = box.width + 2 * kPageMargin, sh = box.height + 2 * kPageMargin;
    std::vector<uint8_t> slot(static_cast<size_t>(sw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const int py = std::clamp(box.y - kPageMargin + y, 0, image.getHeight() - 1);
        for (int x = 0; x < sw; ++x) {
            const int px = std::clamp(box.x - kPageMargin + x, 0, image.getWidth() - 1);
            std::memcpy(&slot[(static_cast<size_t>(y) * sw + x) * 4], image.pixel(px, py), 4);
        }
    }
    noteAlpha(slot.data(), sw, {0, 0, sw, sh});
    _drawn = visiblePart(slot.data(), sw, {kPageMargin, kPageMargin, box.width, box.height}, box.x - kPageMargin,
                         box.y - kPageMargin);
    // Geometry already gathered may sample the page.
    r.flush();
    r.useContext();
    const uint8_t* block = premultipliedBlock(slot.data(), sw, 0, 0, sw, sh);
    glBindTexture(GL_TEXTURE_2D, _page->_glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g_uploadedBytes += static_cast<unsigned long long>(sw) * sh * 4;
    glTexSubImage2D(GL_TEXTURE_2D, 0, _pageX, _pageY, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, block);
    trimScratch();
}

RefPtr<Texture> Texture::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Texture::createEmpty: bad size %d x %d", width, height);
        return nullptr;
    }
    return make(width, height, nullptr, false, {0, 0, width, height});
}

namespace {

RefPtr<Image> checker() {
    constexpr int side = 32, square = 8;
    RefPtr<Image> picture = Image::create(side, side);
    Image& checker = *picture;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = checker.pixel(x, y);
            const bool magenta = ((x / square) + (y / square)) % 2 == 0;
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    return picture;
}

}  // namespace

RefPtr<Texture> Texture::createPlaceholder() {
    RefPtr<Texture> t = create(*checker());
    t->_placeholder = true;
    t->setSource(checker);
    return t;
}

void Texture::updateSubImage(const Image& source, int x, int y, int width, int height) {
    if (source.getWidth() != _width || source.getHeight() != _height) {
        log("Texture::updateSubImage: image is %d x %d, texture %d x %d", source.getWidth(), source.getHeight(),
            _width, _height);
        return;
    }
    updatePixels(source.getData(), false, x, y, width, height);
}

void Texture::update(const Image& source) { updateSubImage(source, 0, 0, _width, _height); }

void Texture::updatePremultiplied(const uint8_t* premultipliedRGBA, int x, int y, int width, int height) {
    if (premultipliedRGBA) updatePixels(premultipliedRGBA, true, x, y, width, height);
}

void Texture::updatePixels(const uint8_t* rgba, bool premultiplied, int x, int y, int width, int height) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, _width), y1 = std::min(y + height, _height);
    if (x1 <= x0 || y1 <= y0 || !_glName) return;
    Renderer* r = Renderer::current();
    if (!r || r->getContextId() != _contextId) return;
    // Geometry already gathered must draw with the old pixels.
    r->flush();
    r->useContext();
    _opaque = _invisible = false;
    _drawn = {0, 0, _width, _height};
    if (_trimmed) {
        // A picture that changes may show anywhere: it takes its whole size, in storage of its
        // own, from now on.
        if (_page) {
            _page = nullptr;
            makeStorage();
        } else {
            g_liveBytes -= static_cast<long long>(_stored.width) * _stored.height * 4;
        }
        setStored({0, 0, _width, _height});
        storePixels(rgba, premultiplied);
        return;
    }
    const Box changed{x0, y0, x1 - x0, y1 - y0};
    for (Spare& spare : _spares) spare.stale = spare.stale.width ? unite(spare.stale, changed) : changed;
    if (premultiplied && !_spares.empty()) {
        // The copy written longest ago takes what it lacks and is shown from now on; the one
        // shown so far lacks only this rectangle.
        Spare next = _spares.front();
        _spares.erase(_spares.begin());
        glBindTexture(GL_TEXTURE_2D, next.name);
        uploadRows(*r, rgba, _width, next.stale.x, next.stale.y, next.stale.width, next.stale.height);
        _spares.push_back({_glName, changed});
        _glName = next.name;
        return;
    }
    glBindTexture(GL_TEXTURE_2D, _glName);
    // Rows are stored top first, so texture row y is picture row y.
    if (premultiplied) {
        uploadRows(*r, rgba, _width, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    const uint8_t* block = premultipliedBlock(rgba, _width, x0, y0, x1 - x0, y1 - y0);
    g_uploadedBytes += static_cast<unsigned long long>(x1 - x0) * (y1 - y0) * 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, block);
    trimScratch();
}

void Texture::premultiply(const uint8_t* straightRGBA, uint8_t* out, size_t pixels) {
    // In runs, so a whole picture is done without a 32-bit pixel count overflowing.
    constexpr size_t kRun = 1u << 20;
    for (size_t done = 0; done < pixels; done += kRun) {
        const int n = static_cast<int>(std::min(kRun, pixels - done));
        premultiplyRun(straightRGBA + done * 4, out + done * 4, n);
    }
}

void Texture::setRowLengthUploads(bool allowed) { g_rowLengthAllowed = allowed; }

void Texture::setSpareCopies(int count) {
    Renderer* r = Renderer::current();
    if (!_glName || _page || _trimmed || !r || r->getContextId() != _contextId) return;
    count = std::clamp(count, 0, 4);
    if (static_cast<int>(_spares.size()) == count) return;
    // A frame thread may still have work that draws from a spare.
    r->useContext();
    const long long bytes = static_cast<long long>(_width) * _height * 4;
    while (static_cast<int>(_spares.size()) > count) {
        // Gathered geometry draws only the copy shown; frames already handed over keep theirs.
        glDeleteTextures(1, &_spares.back().name);
        _spares.pop_back();
        g_liveBytes -= bytes;
    }
    while (static_cast<int>(_spares.size()) < count) {
        const unsigned name = makeGLTexture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        g_liveBytes += bytes;
        _spares.push_back({name, {0, 0, _width, _height}});
    }
}

int Texture::getLiveCount() { return g_liveCount; }
long long Texture::getLiveBytes() { return g_liveBytes; }
std::vector<const Texture*> Texture::getLiveTextures() { return g_live; }

long long Texture::getStoredBytes() const {
    if (_page || !_glName) return 0;
    // Spare copies are of the whole picture, as a texture with them is never trimmed.
    return static_cast<long long>(_stored.width) * _stored.height * 4 * (1 + static_cast<long long>(_spares.size()));
}
unsigned long long Texture::getUploadedBytes() { return g_uploadedBytes; }

Texture::~Texture() {
    // A view's GL object is its page's.
    if (!_page) releaseStorage();
    auto it = std::find(g_all.begin(), g_all.end(), this);
    *it = g_all.back();
    g_all.pop_back();
}

void Texture::releaseStorage() {
    Renderer* r = Renderer::current();
    if (_glName && r && r->getContextId() == _contextId) {
        // The gathered batch may still sample this texture.
        r->flush();
        r->useContext();
        glDeleteTextures(1, &_glName);
        for (const Spare& spare : _spares) glDeleteTextures(1, &spare.name);
    }
    forgetStorage();
}

void Texture::forgetStorage() {
    if (_glName) {
        --g_liveCount;
        g_liveBytes -= static_cast<long long>(_stored.width) * _stored.height * 4;
        auto it = std::find(g_live.begin(), g_live.end(), this);
        if (it != g_live.end()) {
            *it = g_live.back();
            g_live.pop_back();
        }
    }
    g_liveBytes -= static_cast<long long>(_width) * _height * 4 * static_cast<long long>(_spares.size());
    _spares.clear();
    _glName = 0;
}

Texture::Source Texture::keptPart(const Image& image, const Box& box) {
    RefPtr<Image> part = Image::create(box.width, box.height);
    for (int y = 0; y < box.height; ++y)
        std::memcpy(part->pixel(0, y), image.pixel(box.x, box.y + y), static_cast<size_t>(box.width) * 4);
    const int width = image.getWidth(), height = image.getHeight();
    return [part, box, width, height] {
        RefPtr<Image> whole = Image::create(width, height);
        for (int y = 0; y < box.height; ++y)
            std::memcpy(whole->pixel(box.x, box.y + y), part->pixel(0, y), static_cast<size_t>(box.width) * 4);
        return whole;
    };
}

RefPtr<Image> Texture::sourcePicture() const {
    RefPtr<Image> picture = _source ? _source() : nullptr;
    return picture && picture->getWidth() == _width && picture->getHeight() == _height ? picture : nullptr;
}

void Texture::rebuildAll() {
    Renderer* r = Renderer::current();
    if (!r) return;
    r->useContext();
    const unsigned long long context = r->getContextId();
    // Storage of their own first: a view goes back into its page once the page is there.
    for (Texture* t : g_all) {
        if (t->_page || !t->_glName || t->_contextId == context) continue;
        const int spares = static_cast<int>(t->_spares.size());
        t->forgetStorage();
        t->_contextId = context;
        t->makeStorage();
        RefPtr<Image> picture = t->sourcePicture();
        t->storePixels(picture ? picture->getData() : nullptr, false);
        t->setSpareCopies(spares);
    }
    for (Texture* t : g_all) {
        if (!t->_page || t->_contextId == context) continue;
        t->showFrom(*t->_page, t->_pageX, t->_pageY);
        if (RefPtr<Image> picture = t->sourcePicture()) t->fillSlot(*r, *picture);
    }
}

}  // namespace engine
