#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

BlendFunc BlendFunc::premultiplied() { return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}; }
BlendFunc BlendFunc::additive() { return {GL_ONE, GL_ONE}; }
BlendFunc BlendFunc::fromStraightAlpha(uint32_t src, uint32_t dst) {
    // A premultiplied colour already carries the source alpha.
    return {src == GL_SRC_ALPHA ? static_cast<uint32_t>(GL_ONE) : src, dst};
}

Color4B premultipliedColor(const Color3B& tint, uint8_t opacity) {
    const unsigned a = opacity;
    return {static_cast<uint8_t>((tint.r * a + 127) / 255), static_cast<uint8_t>((tint.g * a + 127) / 255),
            static_cast<uint8_t>((tint.b * a + 127) / 255), opacity};
}

bool cutQuadToDrawnBox(const Texture& texture, Vertex quad[4]) {
    // The corners beside the first along u and along v give the linear map from texture
    // coordinates to positions.
    const Vertex& o = quad[0];
    const Vertex *alongU = nullptr, *alongV = nullptr;
    for (int i = 1; i < 4; ++i) {
        if (quad[i].v == o.v && quad[i].u != o.u) alongU = &quad[i];
        if (quad[i].u == o.u && quad[i].v != o.v) alongV = &quad[i];
    }
    if (!alongU || !alongV) return true;
    const float w = static_cast<float>(texture.getPixelsWide()), h = static_cast<float>(texture.getPixelsHigh());
    auto position = [&](float u, float v, float& x, float& y) {
        const float s = (u - o.u) / (alongU->u - o.u), t = (v - o.v) / (alongV->v - o.v);
        x = o.x + s * (alongU->x - o.x) + t * (alongV->x - o.x);
        y = o.y + s * (alongU->y - o.y) + t * (alongV->y - o.y);
    };
    for (int i = 0; i < 4; ++i) {
        float x, y;
        position(quad[i].u, quad[i].v, x, y);
        const bool onRectangle = (quad[i].u == o.u || quad[i].u == alongU->u) && (quad[i].v == o.v || quad[i].v == alongV->v);
        if (!onRectangle || std::abs(x - quad[i].x) > 0.01f || std::abs(y - quad[i].y) > 0.01f ||
            quad[i].color != o.color)
            return true;
    }
    const Texture::Box& b = texture.getDrawnBox();
    const float u0 = static_cast<float>(b.x) / w, u1 = static_cast<float>(b.x + b.width) / w;
    const float v0 = static_cast<float>(b.y) / h, v1 = static_cast<float>(b.y + b.height) / h;
    const float qu0 = std::min(o.u, alongU->u), qu1 = std::max(o.u, alongU->u);
    const float qv0 = std::min(o.v, alongV->v), qv1 = std::max(o.v, alongV->v);
    if (std::max(u0, qu0) >= std::min(u1, qu1) || std::max(v0, qv0) >= std::min(v1, qv1)) return false;
    if (u0 <= qu0 && u1 >= qu1 && v0 <= qv0 && v1 >= qv1) return true;
    Vertex cut[4];
    for (int i = 0; i < 4; ++i) {
        cut[i] = quad[i];
        cut[i].u = std::clamp(quad[i].u, u0, u1);
        cut[i].v = std::clamp(quad[i].v, v0, v1);
        position(cut[i].u, cut[i].v, cut[i].x, cut[i].y);
    }
    std::copy(cut, cut + 4, quad);
    return true;
}

namespace {

Renderer* g_current = nullptr;
unsigned long long g_nextContextId = 1;

// Indices are 16-bit, so a batch holds at most this many vertices.
constexpr size_t maxBatchVertices = 65536;

const char* vertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// The fragment programs compute in mediump, and the pictures drawn (the goldens among them) are
// what that gives. Mesa's software rasteriser emulates it by rounding the texel, the colour and
// their product through half floats, about 6 % of the CPU of a frame of 2,000 faded sprites
// there (bench/sfml). highp would skip that, but a texel times a colour then lands on another
// byte now and then: faded and tinted pictures would change by a level here and there (highp
// in every program changed most of the tour's screens, in the faded one alone 18 bytes of one
// screen). The program that only copies the picture does no such rounding.

// The picture times the vertex colour: what nearly every draw needs.
const char* plainFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// The picture as it is, for draws whose vertex colour is white (full opacity, no tint).
const char* copyFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// The picture at an opacity, for draws whose vertex colours are untinted (grey at their own
// alpha, as premultiplied white is): one channel of the colour to multiply by.
const char* fadedFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color.a;
}
)";

// The same with a two-colour tint: the picture's dark parts take u_dark. Black would add
// nothing, so draws without a dark colour take the plain program, which shades for less.
const char* tintedFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec3 u_dark;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    gl_FragColor = t * v_color;
    gl_FragColor.rgb += (t.a - t.rgb) * u_dark * v_color.a;
}
)";

GLuint compileShader(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log("Renderer: shader does not compile: %s", info);
    }
    return s;
}

// A linked program of the vertex shader and one of the fragment shaders, with its uniforms.
struct Program {
    GLuint id = 0;
    GLint projection = -1, dark = -1;

    void build(const char* fragmentSource) {
        GLuint vs = compileShader(GL_VERTEX_SHADER, vertexShader);
        GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glBindAttribLocation(id, 0, "a_position");
        glBindAttribLocation(id, 1, "a_texCoord");
        glBindAttribLocation(id, 2, "a_color");
        glLinkProgram(id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &linked);
        if (!linked) log("Renderer: shader program does not link");
        projection = glGetUniformLocation(id, "u_projection");
        dark = glGetUniformLocation(id, "u_dark");
        glUseProgram(id);
        glUniform1i(glGetUniformLocation(id, "u_texture"), 0);
    }
};

struct FramebufferFrame {
    GLint fbo;
    int width, height;
    Rect area;
    size_t clipBase;
};

// The scissor box in framebuffer pixels; `on` false when nothing clips.
struct Scissor {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Scissor& o) const {
        return on == o.on && (!on || (x == o.x && y == o.y && w == o.w && h == o.h));
    }
    bool operator!=(const Scissor& o) const { return !(*this == o); }
};

// One draw call's worth of gathered geometry. Its indices count from its first vertex, so a
// frame may hold more vertices than 16-bit indices reach.
struct Batch {
    GLuint texture;
    BlendFunc blend;
    // Everything in it covers what is under it (opaque pictures at full opacity, blended
    // normally): it is drawn without blending.
    bool opaque;
    // Every pixel centre lands on a texel centre (texelsOnPixels): sampling the nearest texel
    // gives what filtering would, for less.
    bool exact;
    // Every vertex colour is white: the picture needs no multiplying.
    bool white;
    // Every vertex colour is untinted (its colour channels equal to its alpha): the picture
    // needs multiplying by the alpha alone.
    bool untinted;
    Color3B dark;
    Scissor scissor;
    size_t firstVertex, firstIndex, indexCount;
};

// The area of the triangle abc inside the rectangle: the triangle clipped by each of the
// rectangle's sides in turn (at most seven corners are left).
double areaInside(const Vertex& a, const Vertex& b, const Vertex& c, const Rect& r) {
    float poly[8][2] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}}, next[8][2];
    int n = 3;
    for (int side = 0; side < 4 && n > 0; ++side) {
        const int axis = side / 2;
        const bool low = side % 2 == 0;
        const float limit = axis == 0 ? (low ? r.getMinX() : r.getMaxX()) : (low ? r.getMinY() : r.getMaxY());
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const float* p = poly[i];
            const float* q = poly[(i + 1) % n];
            const float dp = low ? p[axis] - limit : limit - p[axis], dq = low ? q[axis] - limit : limit - q[axis];
            if (dp >= 0) {
                next[m][0] = p[0];
                next[m++][1] = p[1];
            }
            if ((dp >= 0) != (dq >= 0)) {
                const float t = dp / (dp - dq);
                next[m][0] = p[0] + t * (q[0] - p[0]);
                next[m++][1] = p[1] + t * (q[1] - p[1]);
            }
        }
        n = m;
        std::copy(&next[0][0], &next[0][0] + 2 * m, &poly[0][0]);
    }
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const float* p = poly[i];
        const float* q = poly[(i + 1) % n];
        twice += static_cast<double>(p[0]) * q[1] - static_cast<double>(q[0]) * p[1];
    }
    return std::abs(twice) / 2;
}

// The rectangle of a quad whose corners and texture coordinates line up with the axes, of one
// colour, whose two triangles tile it; false for any other quad.
bool uprightRect(const Vertex* v, const uint16_t* indices, Rect& out) {
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    if (x0 == x1 || y0 == y1) return false;
    for (int i = 0; i < 4; ++i) {
        if ((v[i].x != x0 && v[i].x != x1) || (v[i].y != y0 && v[i].y != y1) || v[i].color != v[0].color) return false;
        for (int j = i + 1; j < 4; ++j) {
            if (v[i].x == v[j].x && (v[i].u != v[j].u || v[i].y == v[j].y)) return false;
            if (v[i].y == v[j].y && v[i].v != v[j].v) return false;
        }
    }
    auto area = [&](const uint16_t* t) {
        const Vertex &a = v[t[0]], &b = v[t[1]], &c = v[t[2]];
        return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    };
    if (std::abs(area(indices) + area(indices + 3) - (x1 - x0) * (y1 - y0)) > 0.01f) return false;
    out = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// Whether every pixel centre the vertices cover samples what the nearest texel gives: the
// picture's texels map onto the framebuffer's pixels one to one (upright, flipped or not,
// unscaled) with their edges on pixel edges, or only its rows do when each row is one colour
// (Texture::isUniformAlongRows). World points land on pixels at origin + point * pixels.
bool texelsOnPixels(const Texture& texture, const Vertex* vertices, size_t count, float pixelsX, float pixelsY,
                    float originX, float originY) {
    // Within a thousandth of a texel, filtering weighs the nearest texel alone.
    constexpr float kSlack = 1e-3f;
    const float w = static_cast<float>(texture.getPixelsWide()), h = static_cast<float>(texture.getPixelsHigh());
    // Along one axis: pixel = c + s * texel for every vertex, s = 1 or -1 and c whole.
    auto onPixels = [&](auto texel, auto pixel) {
        float s = 0;
        for (size_t i = 1; i < count && s == 0; ++i) {
            const float dt = texel(vertices[i]) - texel(vertices[0]);
            if (std::abs(dt) > 0.5f) s = (pixel(vertices[i]) > pixel(vertices[0])) == (dt > 0) ? 1.0f : -1.0f;
        }
        if (s == 0) return false;
        const float c = pixel(vertices[0]) - s * texel(vertices[0]);
        if (std::abs(c - std::round(c)) >= kSlack) return false;
        for (size_t i = 1; i < count; ++i)
            if (std::abs(pixel(vertices[i]) - s * texel(vertices[i]) - c) > kSlack) return false;
        return true;
    };
    return (texture.isUniformAlongRows() ||
            onPixels([&](const Vertex& v) { return v.u * w; }, [&](const Vertex& v) { return originX + v.x * pixelsX; })) &&
           onPixels([&](const Vertex& v) { return v.v * h; }, [&](const Vertex& v) { return originY + v.y * pixelsY; });
}

// The area of a rectangle inside another.
double overlap(const Rect& a, const Rect& b) {
    const double w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const double h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0;
}

// What is left of `r` once `hider` covers it: `r` cut back where the hider reaches across it
// from one side, empty where it covers it all; unchanged otherwise.
Rect uncovered(const Rect& r, const Rect& hider) {
    const bool acrossX = hider.getMinX() <= r.getMinX() && hider.getMaxX() >= r.getMaxX();
    const bool acrossY = hider.getMinY() <= r.getMinY() && hider.getMaxY() >= r.getMaxY();
    if (acrossX && acrossY) return Rect(r.origin.x, r.origin.y, 0, 0);
    if (acrossX && hider.getMinY() <= r.getMinY() && hider.getMaxY() > r.getMinY())
        return Rect(r.origin.x, hider.getMaxY(), r.size.width, r.getMaxY() - hider.getMaxY());
    if (acrossX && hider.getMaxY() >= r.getMaxY() && hider.getMinY() < r.getMaxY())
        return Rect(r.origin.x, r.origin.y, r.size.width, hider.getMinY() - r.getMinY());
    if (acrossY && hider.getMinX() <= r.getMinX() && hider.getMaxX() > r.getMinX())
        return Rect(hider.getMaxX(), r.origin.y, r.getMaxX() - hider.getMaxX(), r.size.height);
    if (acrossY && hider.getMaxX() >= r.getMaxX() && hider.getMinX() < r.getMaxX())
        return Rect(r.origin.x, r.origin.y, hider.getMinX() - r.getMinX(), r.size.height);
    return r;
}

}  // namespace

// Vertex and index storage that lives across frames. Submits take the buffers in turn, so the
// driver may still be reading the ones of the frames in flight while the next are filled.
struct GeometryBuffers {
    GLuint vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;  // storage allocated
};
constexpr size_t kGeometryBufferSets = 4;

// Uploads `bytes` into the bound buffer, growing its storage only when it is too small.
void uploadInto(GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

struct Renderer::Impl {
    // `tinted` draws the batches with a dark colour, `copy` those whose vertices are all white,
    // `faded` those whose vertices are all untinted, `plain` all others.
    Program plain, copy, faded, tinted;
    // The bound framebuffer's pixels of a world point, and where world 0,0 lands (the viewport
    // as GL has it).
    float pixelsX = 1, pixelsY = 1, originX = 0, originY = 0;
    GLuint white = 0;
    GeometryBuffers buffers[kGeometryBufferSets];
    size_t nextBuffers = 0;

    // Everything gathered since the last flush, drawn in one go by submit().
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<Batch> batches;

    // Upright rectangles gathered since the last flush (quads whose corners and texture
    // coordinates line up with the framebuffer's axes, of one colour): `first` is the index of
    // their first vertex, `inside` what their coverage was counted within. Those opaque and
    // unclipped hide what was gathered before them, and hideCovered cuts the parts they hide
    // out of the rectangles before them.
    struct Upright {
        size_t first;
        Rect rect, inside;
        bool hides;
    };
    std::vector<Upright> uprights;
    // Cuts the parts that later opaque rectangles cover out of the rectangles gathered before
    // them; gives back the pixels of coverage that took away.
    double hideCovered();

    // World rectangles, each already intersected with the one below it; those below clipBase
    // belong to an outer framebuffer.
    std::vector<Rect> clips;
    size_t clipBase = 0;
    Scissor scissor;
    std::vector<FramebufferFrame> framebuffers;

    std::vector<std::function<void()>> commands;

    // With a frame thread: the frame's clear is still to do (on whichever thread draws it), and
    // the frame handed to the thread, which it reads while the next is gathered.
    bool clearPending = false;
    struct {
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        std::vector<Batch> batches;
        bool clear = false;
        Color4F clearColor;
    } handed;

    // Uploads a submission's geometry into the next buffer set and issues one draw call per batch.
    const Program& programFor(const Batch& b) const {
        return b.dark != Color3B::black() ? tinted : b.white ? copy : b.untinted ? faded : plain;
    }
    void draw(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices,
              const std::vector<Batch>& batches);

    // The draw calls gathered since the frame began, and those of the last whole frame. The
    // records' strings keep their storage from frame to frame.
    std::vector<BatchRecord> records, lastRecords;
    size_t recordCount = 0, lastRecordCount = 0;

    // The textures the frame drew with, in order (once for each run of draws with one).
    std::vector<const Texture*> drawn;
};

Renderer::Renderer() : _impl(new Impl()), _contextId(g_nextContextId++) {
    Impl& m = *_impl;
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    _maxTextureSize = static_cast<int>(maxTexture);
    m.tinted.build(tintedFragmentShader);
    m.plain.build(plainFragmentShader);
    m.copy.build(copyFragmentShader);
    m.faded.build(fadedFragmentShader);

    for (GeometryBuffers& b : m.buffers) {
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
    }

    // Untextured geometry samples one white texel, so one shader serves everything.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    m.vertices.reserve(8192);
    m.indices.reserve(12288);
    m.batches.reserve(64);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

Renderer::~Renderer() {
    Impl& m = *_impl;
    glDeleteTextures(1, &m.white);
    for (GeometryBuffers& b : m.buffers) {
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    glDeleteProgram(m.plain.id);
    glDeleteProgram(m.copy.id);
    glDeleteProgram(m.faded.id);
    glDeleteProgram(m.tinted.id);
    if (g_current == this) g_current = nullptr;
    delete _impl;
}

Renderer* Renderer::current() { return g_current; }
void Renderer::setCurrent(Renderer* r) { g_current = r; }

bool Renderer::placed() const { return _placement.size.width > 0 && _placement.size.height > 0 && _impl->framebuffers.empty(); }

float Renderer::getWindowPixelScale() const {
    return _placement.size.width > 0 && _frameUnitsW > 0 ? _placement.size.width / static_cast<float>(_frameUnitsW) : 1;
}

void Renderer::setWindowPlacement(const Rect& pixels) {
    submit();
    _placement = pixels;
    if (_impl->framebuffers.empty()) {
        setViewport(_viewportW, _viewportH);
        updateScissor();
    }
}

void Renderer::setViewport(int width, int height) {
    if (_impl->framebuffers.empty()) _frameUnitsW = width;
    setDrawingArea(width, height, placed() ? _placement : Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
}

void Renderer::setDrawingArea(int width, int height, const Rect& pixels) {
    submit();
    useContext();
    _viewportW = width;
    _viewportH = height;
    _area = pixels;
    const long x = std::lround(pixels.origin.x), y = std::lround(pixels.origin.y);
    const long w = std::lround(pixels.size.width), h = std::lround(pixels.size.height);
    glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    Impl& m = *_impl;
    m.originX = static_cast<float>(x);
    m.originY = static_cast<float>(y);
    m.pixelsX = static_cast<float>(w) / static_cast<float>(std::max(width, 1));
    m.pixelsY = static_cast<float>(h) / static_cast<float>(std::max(height, 1));
    for (const Program* p : {&m.tinted, &m.plain, &m.copy, &m.faded}) {
        glUseProgram(p->id);
        glUniform4f(p->projection, 2.0f / static_cast<float>(std::max(width, 1)),
                    2.0f / static_cast<float>(std::max(height, 1)), -1.0f, -1.0f);
    }
}

void Renderer::drawQuad(Texture* texture, const Vertex quad[4], BlendFunc blend) {
    // Quads wholly outside the framebuffer are dropped: screens keep whole pages of tools off to
    // the side, and they would only cost vertex work and split batches.
    if (_viewportW > 0 && _viewportH > 0) {
        float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, quad[i].x);
            maxX = std::max(maxX, quad[i].x);
            minY = std::min(minY, quad[i].y);
            maxY = std::max(maxY, quad[i].y);
        }
        if (maxX < 0 || maxY < 0 || minX > static_cast<float>(_viewportW) || minY > static_cast<float>(_viewportH))
            return;
    }
    static const uint16_t quadIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, quad, 4, quadIndices, 6, blend);
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                             size_t indexCount, BlendFunc blend, const Color3B& dark) {
    if (vertexCount == 0 || indexCount == 0) return;
    if (vertexCount > maxBatchVertices) {
        log("Renderer::drawTriangles: %zu vertices are more than one draw can hold", vertexCount);
        return;
    }
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) {
            log("Renderer::drawTriangles: index %u out of %zu vertices", static_cast<unsigned>(indices[i]),
                vertexCount);
            return;
        }
    Impl& m = *_impl;
    GLuint name = m.white;
    if (texture) {
        if (!texture->getName() || texture->getContextId() != _contextId || texture->isInvisible()) return;
        name = texture->getName();
    }
    // Normal blending of a picture that is opaque where drawn at full opacity replaces what is
    // under it: blending it would only cost the reads.
    bool opaque = blend == BlendFunc::premultiplied() && (!texture || texture->isOpaque());
    for (size_t i = 0; opaque && i < vertexCount; ++i) opaque = vertices[i].color.a == 255;
    const bool exact = texture && texelsOnPixels(*texture, vertices, vertexCount, m.pixelsX, m.pixelsY, m.originX, m.originY);
    bool white = true, untinted = true;
    for (size_t i = 0; untinted && i < vertexCount; ++i) {
        const Color4B& c = vertices[i].color;
        untinted = c.r == c.a && c.g == c.a && c.b == c.a;
        white = white && c.a == 255;
    }
    white = white && untinted;
    if (texture && (m.drawn.empty() || m.drawn.back() != texture)) m.drawn.push_back(texture);
    Batch* b = m.batches.empty() ? nullptr : &m.batches.back();
    const char* cause = !b                                                                   ? nullptr
                        : b->texture != name                                                 ? "texture"
                        : b->blend != blend                                                  ? "blend"
                        : b->scissor != m.scissor                                            ? "clip"
                        : b->dark != dark                                                    ? "dark"
                        : m.vertices.size() - b->firstVertex + vertexCount > maxBatchVertices ? "full"
                                                                                             : "";
    if (!b || *cause) {
        m.batches.push_back({name, blend, opaque, exact, white, untinted, dark, m.scissor, m.vertices.size(), m.indices.size(), 0});
        b = &m.batches.back();
        if (m.recordCount == m.records.size()) m.records.emplace_back();
        BatchRecord& r = m.records[m.recordCount++];
        r.textureId = name;
        if (texture) {
            r.texture.assign(texture->getPage() ? texture->getPage()->getLabel() : texture->getLabel());
            r.picture.assign(texture->getLabel());
            // Textures made from pixels in memory may have no label: their size tells them.
            if (r.texture.empty() || r.picture.empty()) {
                char size[32];
                std::snprintf(size, sizeof size, "%d x %d", texture->getPixelsWide(), texture->getPixelsHigh());
                if (r.texture.empty()) r.texture.assign(size);
                if (r.picture.empty()) r.picture.assign(size);
            }
        } else {
            r.texture.assign("white");
            r.picture.assign("white");
        }
        r.blend = blend;
        r.clipped = m.scissor.on;
        r.cause = cause ? cause : m.recordCount == 1 ? "first" : "flush";
        r.triangles = 0;
    }
    if (_coverageCounted) {
        Rect inside(0, 0, static_cast<float>(_viewportW), static_cast<float>(_viewportH));
        if (m.clips.size() > m.clipBase) inside = m.clips.back();
        double covered = 0;
        for (size_t i = 0; i + 2 < indexCount; i += 3)
            covered += areaInside(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], inside);
        _coverage += covered;
    }
    Rect rect;
    if (vertexCount == 4 && indexCount == 6 && uprightRect(vertices, indices, rect)) {
        Rect inside(0, 0, static_cast<float>(_viewportW), static_cast<float>(_viewportH));
        if (m.clips.size() > m.clipBase) inside = m.clips.back();
        m.uprights.push_back({m.vertices.size(), rect, inside, opaque && !m.scissor.on});
    }
    // A batch with anything see-through in it blends all of it, which gives its opaque
    // pictures the same pixels: opacity never splits a batch.
    b->opaque = b->opaque && opaque;
    b->exact = b->exact && exact;
    b->white = b->white && white;
    b->untinted = b->untinted && untinted;
    m.records[m.recordCount - 1].triangles += static_cast<int>(indexCount / 3);
    const uint16_t base = static_cast<uint16_t>(m.vertices.size() - b->firstVertex);
    const size_t first = m.vertices.size();
    m.vertices.insert(m.vertices.end(), vertices, vertices + vertexCount);
    if (texture && texture->isTrimmed())
        for (size_t i = first; i < m.vertices.size(); ++i) {
            m.vertices[i].u = texture->mapU(m.vertices[i].u);
            m.vertices[i].v = texture->mapV(m.vertices[i].v);
        }
    for (size_t i = 0; i < indexCount; ++i) m.indices.push_back(static_cast<uint16_t>(base + indices[i]));
    b->indexCount += indexCount;
}

namespace {
// Clears the bound framebuffer for a new frame.
void clearFrame(const Color4F& c) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}
}  // namespace

void Renderer::submit() {
    Impl& m = *_impl;
    if (m.batches.empty() && !m.clearPending) return;
    useContext();
    if (m.clearPending) {
        m.clearPending = false;
        clearFrame(_clear);
    }
    if (m.batches.empty()) return;
    for (const Batch& b : m.batches) _triangles += b.indexCount / 3;
    _drawCalls += static_cast<int>(m.batches.size());
    _coverage -= m.hideCovered();
    m.draw(m.vertices, m.indices, m.batches);
    m.vertices.clear();
    m.indices.clear();
    m.batches.clear();
}

void Renderer::Impl::draw(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices,
                          const std::vector<Batch>& batches) {
    GeometryBuffers& set = buffers[nextBuffers];
    nextBuffers = (nextBuffers + 1) % kGeometryBufferSets;
    glBindBuffer(GL_ARRAY_BUFFER, set.vbo);
    uploadInto(GL_ARRAY_BUFFER, set.vboBytes, vertices.data(), vertices.size() * sizeof(Vertex));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, set.ibo);
    uploadInto(GL_ELEMENT_ARRAY_BUFFER, set.iboBytes, indices.data(), indices.size() * sizeof(uint16_t));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& b = batches[i];
        const Batch* prev = i ? &batches[i - 1] : nullptr;
        if (!prev || b.scissor != prev->scissor) {
            if (b.scissor.on) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(b.scissor.x, b.scissor.y, b.scissor.w, b.scissor.h);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        }
        if (!prev || b.texture != prev->texture) glBindTexture(GL_TEXTURE_2D, b.texture);
        // Filtering is the texture's own state, so each batch sets what it needs (GL ignores a
        // setting it already has).
        if (!prev || b.texture != prev->texture || b.exact != prev->exact) {
            const GLint filter = b.exact ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        }
        if (!prev || b.opaque != prev->opaque) {
            if (b.opaque)
                glDisable(GL_BLEND);
            else
                glEnable(GL_BLEND);
        }
        if (!prev || b.blend != prev->blend) glBlendFunc(b.blend.src, b.blend.dst);
        const bool tint = b.dark != Color3B::black();
        const Program& program = programFor(b);
        if (!prev || &program != &programFor(*prev)) glUseProgram(program.id);
        if (tint && (!prev || b.dark != prev->dark))
            glUniform3f(tinted.dark, b.dark.r / 255.0f, b.dark.g / 255.0f, b.dark.b / 255.0f);
        if (!prev || b.firstVertex != prev->firstVertex) {
            const size_t at = b.firstVertex * sizeof(Vertex);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(at + offsetof(Vertex, x)));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(at + offsetof(Vertex, u)));
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<void*>(at + offsetof(Vertex, color)));
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(b.firstIndex * sizeof(uint16_t)));
    }
}

double Renderer::Impl::hideCovered() {
    double hidden = 0;
    for (size_t i = 0; i + 1 < uprights.size(); ++i) {
        const Upright& c = uprights[i];
        Rect r = c.rect;
        for (size_t j = i + 1; j < uprights.size() && r.size.width > 0; ++j)
            if (uprights[j].hides) r = uncovered(r, uprights[j].rect);
        if (r == c.rect) continue;
        // The corners move onto the rectangle left, their texture coordinates with them.
        Vertex* v = &vertices[c.first];
        float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        for (int k = 0; k < 4; ++k) {
            (v[k].x == c.rect.getMinX() ? u0 : u1) = v[k].u;
            (v[k].y == c.rect.getMinY() ? v0 : v1) = v[k].v;
        }
        const float w = c.rect.size.width, h = c.rect.size.height;
        for (int k = 0; k < 4; ++k) {
            const float x = v[k].x == c.rect.getMinX() ? r.getMinX() : r.getMaxX();
            const float y = v[k].y == c.rect.getMinY() ? r.getMinY() : r.getMaxY();
            v[k].u = u0 + (x - c.rect.getMinX()) / w * (u1 - u0);
            v[k].v = v0 + (y - c.rect.getMinY()) / h * (v1 - v0);
            v[k].x = x;
            v[k].y = y;
        }
        hidden += overlap(c.rect, c.inside) - overlap(r, c.inside);
    }
    uprights.clear();
    return hidden;
}

void Renderer::handOff() {
    Impl& m = *_impl;
    if (m.batches.empty() && !m.clearPending) return;
    _coverage -= m.hideCovered();
    // The packet the thread drew last becomes the one to gather into next.
    _thread->wait();
    m.handed.vertices.swap(m.vertices);
    m.handed.indices.swap(m.indices);
    m.handed.batches.swap(m.batches);
    m.vertices.clear();
    m.indices.clear();
    m.batches.clear();
    m.handed.clear = m.clearPending;
    m.handed.clearColor = _clear;
    m.clearPending = false;
    for (const Batch& b : m.handed.batches) _triangles += b.indexCount / 3;
    _drawCalls += static_cast<int>(m.handed.batches.size());
    ++_framesHandedOff;
    _thread->post(&Renderer::drawHandedOff, this);
}

void Renderer::drawHandedOff(void* self) {
    Impl& m = *static_cast<Renderer*>(self)->_impl;
    if (m.handed.clear) clearFrame(m.handed.clearColor);
    if (!m.handed.batches.empty()) m.draw(m.handed.vertices, m.handed.indices, m.handed.batches);
}

void Renderer::updateScissor() {
    Impl& m = *_impl;
    if (m.clips.size() <= m.clipBase) {
        m.scissor = Scissor();
        return;
    }
    Rect r = m.clips.back();
    if (_viewportW > 0 && _viewportH > 0) {
        const float sx = _area.size.width / static_cast<float>(_viewportW);
        const float sy = _area.size.height / static_cast<float>(_viewportH);
        r = Rect(_area.origin.x + r.origin.x * sx, _area.origin.y + r.origin.y * sy, r.size.width * sx,
                 r.size.height * sy);
    }
    // World points land on the drawing area's pixels (the placement in the window, or a whole
    // framebuffer), so the scissor box is the rectangle there rounded outwards.
    const int x0 = static_cast<int>(std::floor(r.getMinX())), y0 = static_cast<int>(std::floor(r.getMinY()));
    const int x1 = static_cast<int>(std::ceil(r.getMaxX())), y1 = static_cast<int>(std::ceil(r.getMaxY()));
    m.scissor.on = true;
    m.scissor.x = x0;
    m.scissor.y = y0;
    m.scissor.w = std::max(x1 - x0, 0);
    m.scissor.h = std::max(y1 - y0, 0);
}

void Renderer::pushClip(const Rect& worldRect) {
    Impl& m = *_impl;
    Rect r = worldRect;
    if (r.size.width < 0) r = Rect(r.getMaxX(), r.origin.y, -r.size.width, r.size.height);
    if (r.size.height < 0) r = Rect(r.origin.x, r.getMaxY(), r.size.width, -r.size.height);
    if (m.clips.size() > m.clipBase) {
        const Rect& outer = m.clips.back();
        const float x0 = std::max(r.getMinX(), outer.getMinX()), y0 = std::max(r.getMinY(), outer.getMinY());
        const float x1 = std::min(r.getMaxX(), outer.getMaxX()), y1 = std::min(r.getMaxY(), outer.getMaxY());
        r = Rect(x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f));
    }
    m.clips.push_back(r);
    updateScissor();
}

void Renderer::popClip() {
    Impl& m = *_impl;
    if (m.clips.size() <= m.clipBase) {
        log("Renderer::popClip: no clip to pop");
        return;
    }
    m.clips.pop_back();
    updateScissor();
}

void Renderer::pushFramebuffer(unsigned fbo, int width, int height, const Size& units) {
    flush();
    useContext();
    Impl& m = *_impl;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    m.framebuffers.push_back({previous, _viewportW, _viewportH, _area, m.clipBase});
    m.clipBase = m.clips.size();
    updateScissor();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const bool inUnits = units.width > 0 && units.height > 0;
    setDrawingArea(inUnits ? static_cast<int>(std::lround(units.width)) : width,
                   inUnits ? static_cast<int>(std::lround(units.height)) : height,
                   Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
}

void Renderer::popFramebuffer() {
    Impl& m = *_impl;
    if (m.framebuffers.empty()) {
        log("Renderer::popFramebuffer: no framebuffer to pop");
        return;
    }
    flush();
    useContext();
    const FramebufferFrame f = m.framebuffers.back();
    m.framebuffers.pop_back();
    m.clips.resize(m.clipBase);
    m.clipBase = f.clipBase;
    updateScissor();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(f.fbo));
    setDrawingArea(f.width, f.height, f.area);
}

RefPtr<Image> Renderer::readPixels(int x, int y, int width, int height) {
    RefPtr<Image> image = Image::create(width, height);
    if (!image) return nullptr;
    flush();
    useContext();
    std::vector<uint8_t> raw(image->getDataLen());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run bottom-up and hold premultiplied colour; images are top-down and straight.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = raw.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
        uint8_t* out = image->getData() + static_cast<size_t>(row) * rowBytes;
        for (int i = 0; i < width; ++i, in += 4, out += 4) {
            const unsigned a = in[3];
            for (int c = 0; c < 3; ++c)
                out[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (in[c] * 255u + a / 2) / a));
            out[3] = in[3];
        }
    }
    return image;
}

void Renderer::flush() {
    submit();
    Impl& m = *_impl;
    if (m.commands.empty()) return;
    // A command may draw and flush again; it then sees only the commands queued after it.
    std::vector<std::function<void()>> run;
    run.swap(m.commands);
    for (auto& fn : run) fn();
}

void Renderer::addCommand(std::function<void()> fn) {
    if (fn) _impl->commands.push_back(std::move(fn));
}

std::vector<Renderer::BatchRecord> Renderer::getLastFrameBatches() const {
    const Impl& m = *_impl;
    return {m.lastRecords.begin(), m.lastRecords.begin() + static_cast<std::ptrdiff_t>(m.lastRecordCount)};
}

void Renderer::beginFrame() {
    Impl& m = *_impl;
    if (m.clips.size() > m.clipBase) {
        log("Renderer::beginFrame: %zu clips were left pushed", m.clips.size() - m.clipBase);
        m.clips.resize(m.clipBase);
        updateScissor();
    }
    // Work queued between frames (render-target writes, drawing outside a frame) goes first,
    // so the frame's count and the clear are the frame's own.
    flush();
    _drawCalls = 0;
    _triangles = 0;
    _coverage = 0;
    m.recordCount = 0;
    m.drawn.clear();
    // With a frame thread the clear waits to be drawn with the frame's first batches.
    if (_thread) {
        _impl->clearPending = true;
    } else {
        clearFrame(_clear);
    }
}

void Renderer::endFrame() {
    Impl& m = *_impl;
    // Commands run here, after the frame's geometry, so such a frame is drawn here too.
    if (_thread && m.commands.empty())
        handOff();
    else
        flush();
    _lastFrameDrawCalls = _drawCalls;
    _lastFrameQuads = static_cast<int>(_triangles / 2);
    if (_coverageCounted) _lastFrameCoverage = _coverage;
    std::swap(m.records, m.lastRecords);
    m.lastRecordCount = m.recordCount;
    m.recordCount = 0;
    if (_frameEnd) _frameEnd();
    // Pictures drawn one after another that sit in different pages are moved together, so the
    // next frames draw them in fewer calls.
    TextureCache::getInstance().arrange(m.drawn);
}

}  // namespace engine
