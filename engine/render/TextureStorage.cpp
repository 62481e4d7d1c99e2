#include "engine/render/TextureStorage.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Heap.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Every storage alive; a few dozen at most, so a plain list.
std::vector<const TextureStorage*> g_live;
long long g_liveBytes = 0;
unsigned long long g_made = 0;
unsigned long long g_uploadedBytes = 0;

// Bigger blocks than this are not kept between uploads: a whole large picture would otherwise
// hold its size in scratch memory for good. Blocks that size and larger are mapped on their own
// (keepLargeBlocksApart), so a larger block costs one mapping per upload and nothing after it;
// a painting's strokes upload far smaller rectangles.
constexpr size_t kKeptScratchBytes = static_cast<size_t>(kLargeBlockBytes);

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

// The rectangle `box` of RGBA rows `rowPixels` wide as one tight block of premultiplied rows:
// GLES 2 has no unpack row length, so a sub-rectangle must be contiguous before it goes to GL.
// The rows themselves when they already are.
const uint8_t* tightBlock(const uint8_t* rows, int rowPixels, bool premultiplied, const PixelBox& box) {
    if (premultiplied && box.width == rowPixels) return rows + static_cast<size_t>(box.y) * rowPixels * 4;
    g_scratch.resize(static_cast<size_t>(box.width) * box.height);
    uint8_t* out = reinterpret_cast<uint8_t*>(g_scratch.data());
    const size_t rowBytes = static_cast<size_t>(box.width) * 4;
    for (int row = 0; row < box.height; ++row, out += rowBytes) {
        const uint8_t* in = rows + (static_cast<size_t>(box.y + row) * rowPixels + box.x) * 4;
        if (premultiplied) std::memcpy(out, in, rowBytes);
        else
            premultiplyRun(in, out, box.width);
    }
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

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The current renderer, made current, when the storage's context is its; null otherwise.
Renderer* rendererFor(unsigned long long contextId) {
    Renderer* r = Renderer::current();
    if (!r || r->getContextId() != contextId) return nullptr;
    r->useContext();
    return r;
}

}  // namespace

TextureStorage::TextureStorage(int width, int height, unsigned long long contextId, bool opaque16)
    : _width(width), _height(height), _contextId(contextId), _opaque16(opaque16) {
    g_live.push_back(this);
    ++g_made;
    g_liveBytes += static_cast<long long>(width) * height * bytesPerPixel();
}

RefPtr<TextureStorage> TextureStorage::create(const uint8_t* rows, int rowPixels, bool premultiplied, const PixelBox& box) {
    Renderer* r = Renderer::current();
    if (!r || box.width <= 0 || box.height <= 0) return nullptr;
    r->useContext();
    RefPtr<TextureStorage> s(new TextureStorage(box.width, box.height, r->getContextId(), false));
    const uint8_t* tight = rows ? tightBlock(rows, rowPixels, premultiplied, box) : nullptr;
    s->_name = s->makeGLTexture(tight);
    trimScratch();
    if (tight) g_uploadedBytes += static_cast<unsigned long long>(box.width) * box.height * 4;
    return s;
}

RefPtr<TextureStorage> TextureStorage::createOpaque16(const uint8_t* rows, int rowPixels, const PixelBox& box) {
    Renderer* r = Renderer::current();
    if (!r || box.width <= 0 || box.height <= 0) return nullptr;
    r->useContext();
    RefPtr<TextureStorage> s(new TextureStorage(box.width, box.height, r->getContextId(), true));
    const uint8_t* tight = rows ? opaque16Block(rows, rowPixels, box, 0, 0) : nullptr;
    s->_name = s->makeGLTexture(tight);
    trimScratch();
    if (tight) g_uploadedBytes += static_cast<unsigned long long>(box.width) * box.height * 2;
    return s;
}

const uint8_t* TextureStorage::opaque16Block(const uint8_t* rows, int rowPixels, const PixelBox& from, int x, int y) {
    // A 4 x 4 ordered dither: thresholds spread over the step between two levels, so the levels
    // of a region average to its 8-bit colour.
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    auto level = [](int c, int most, int threshold) { return (c * most * 32 + (2 * threshold + 1) * 255) / (255 * 32); };
    g_scratch.resize((static_cast<size_t>(from.width) * from.height + 1) / 2);
    uint16_t* out = reinterpret_cast<uint16_t*>(g_scratch.data());
    for (int row = 0; row < from.height; ++row) {
        const uint8_t* in = rows + (static_cast<size_t>(from.y + row) * rowPixels + from.x) * 4;
        const int* bayer = kBayer[(y + row) & 3];
        for (int col = 0; col < from.width; ++col, in += 4) {
            const int t = bayer[(x + col) & 3];
            *out++ = static_cast<uint16_t>(level(in[0], 31, t) << 11 | level(in[1], 63, t) << 5 | level(in[2], 31, t));
        }
    }
    return reinterpret_cast<const uint8_t*>(g_scratch.data());
}

unsigned TextureStorage::makeGLTexture(const uint8_t* tight) const {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping is what lets GLES 2 sample pictures whose sides are not powers of two; it also
    // keeps a trimmed picture's transparent border under coordinates outside its box.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (_opaque16)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, _width, _height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, tight);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, tight);
    return name;
}

long long TextureStorage::getBytes() const {
    return static_cast<long long>(_width) * _height * bytesPerPixel() * (1 + static_cast<long long>(_spares.size()));
}

void TextureStorage::write(const uint8_t* rows, int rowPixels, bool premultiplied, const PixelBox& from, int x, int y) {
    Renderer* r = rendererFor(_contextId);
    if (!r) return;
    // Geometry already gathered must draw with the old pixels.
    r->flush();
    r->useContext();
    if (_opaque16) {
        // Opaque pixels are the same straight or premultiplied.
        const uint8_t* block = opaque16Block(rows, rowPixels, from, x, y);
        g_uploadedBytes += static_cast<unsigned long long>(from.width) * from.height * 2;
        glBindTexture(GL_TEXTURE_2D, _name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, from.width, from.height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, block);
        trimScratch();
        return;
    }
    if (premultiplied) {
        writeRows(_name, rows, rowPixels, from, x, y);
        return;
    }
    const uint8_t* block = tightBlock(rows, rowPixels, false, from);
    g_uploadedBytes += static_cast<unsigned long long>(from.width) * from.height * 4;
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, from.width, from.height, GL_RGBA, GL_UNSIGNED_BYTE, block);
    trimScratch();
}

void TextureStorage::writeRows(unsigned name, const uint8_t* rows, int rowPixels, const PixelBox& from, int x, int y) {
    const Renderer& r = *Renderer::current();
    g_uploadedBytes += static_cast<unsigned long long>(from.width) * from.height * 4;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t* first = rows + (static_cast<size_t>(from.y) * rowPixels + from.x) * 4;
    if (from.width == rowPixels) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, from.width, from.height, GL_RGBA, GL_UNSIGNED_BYTE, first);
    } else if (hasUnpackRowLength(r)) {
        glPixelStorei(kUnpackRowLength, rowPixels);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, from.width, from.height, GL_RGBA, GL_UNSIGNED_BYTE, first);
        glPixelStorei(kUnpackRowLength, 0);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, from.width, from.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        tightBlock(rows, rowPixels, true, from));
        trimScratch();
    }
}

void TextureStorage::update(const uint8_t* rows, bool premultiplied, const PixelBox& changed) {
    if (!premultiplied || _spares.empty()) {
        write(rows, _width, premultiplied, changed, changed.x, changed.y);
        for (Spare& spare : _spares) spare.stale = spare.stale.width ? unite(spare.stale, changed) : changed;
        return;
    }
    Renderer* r = rendererFor(_contextId);
    if (!r) return;
    r->flush();
    r->useContext();
    for (Spare& spare : _spares) spare.stale = spare.stale.width ? unite(spare.stale, changed) : changed;
    // The copy written longest ago takes what it lacks and is shown from now on; the one shown
    // so far lacks only this rectangle.
    Spare next = _spares.front();
    _spares.erase(_spares.begin());
    writeRows(next.name, rows, _width, next.stale, next.stale.x, next.stale.y);
    _spares.push_back({_name, changed});
    _name = next.name;
}

void TextureStorage::setSpareCopies(int count) {
    Renderer* r = rendererFor(_contextId);
    if (!r || _opaque16) return;
    count = std::clamp(count, 0, 4);
    const long long bytes = static_cast<long long>(_width) * _height * 4;
    while (static_cast<int>(_spares.size()) > count) {
        // Gathered geometry draws only the copy shown; frames already handed over keep theirs.
        glDeleteTextures(1, &_spares.back().name);
        _spares.pop_back();
        g_liveBytes -= bytes;
    }
    while (static_cast<int>(_spares.size()) < count) {
        _spares.push_back({makeGLTexture(nullptr), {0, 0, _width, _height}});
        g_liveBytes += bytes;
    }
}

void TextureStorage::premultiply(const uint8_t* straightRGBA, uint8_t* out, size_t pixels) {
    // In runs, so a whole picture is done without a 32-bit pixel count overflowing.
    constexpr size_t kRun = 1u << 20;
    for (size_t done = 0; done < pixels; done += kRun) {
        const int n = static_cast<int>(std::min(kRun, pixels - done));
        premultiplyRun(straightRGBA + done * 4, out + done * 4, n);
    }
}

void TextureStorage::setRowLengthUploads(bool allowed) { g_rowLengthAllowed = allowed; }

void TextureStorage::forget() {
    g_liveBytes -= getBytes() - static_cast<long long>(_width) * _height * bytesPerPixel();
    _spares.clear();
    _name = 0;
}

void TextureStorage::rebuildAll() {
    Renderer* r = Renderer::current();
    if (!r) return;
    r->useContext();
    for (const TextureStorage* live : g_live) {
        auto* s = const_cast<TextureStorage*>(live);
        if (s->_contextId == r->getContextId()) continue;
        const int spares = s->getSpareCopies();
        s->forget();
        s->_contextId = r->getContextId();
        s->_name = s->makeGLTexture(nullptr);
        s->setSpareCopies(spares);
    }
}

int TextureStorage::getLiveCount() { return static_cast<int>(g_live.size()); }
long long TextureStorage::getLiveBytes() { return g_liveBytes; }
const std::vector<const TextureStorage*>& TextureStorage::getLive() { return g_live; }
unsigned long long TextureStorage::getUploadedBytes() { return g_uploadedBytes; }
unsigned long long TextureStorage::getMadeCount() { return g_made; }

TextureStorage::~TextureStorage() {
    if (Renderer* r = rendererFor(_contextId)) {
        // The gathered batch may still sample this storage.
        r->flush();
        r->useContext();
        glDeleteTextures(1, &_name);
        for (const Spare& spare : _spares) glDeleteTextures(1, &spare.name);
    }
    forget();
    g_liveBytes -= static_cast<long long>(_width) * _height * bytesPerPixel();
    g_live.erase(std::find(g_live.begin(), g_live.end(), this));
}

}  // namespace engine
