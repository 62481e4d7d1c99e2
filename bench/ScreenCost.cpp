/*
 * Prices a screen's frame against the same amount of full-screen blending. Two floors share the
 * timing in floorOf, which takes a callable that draws a given number of layers: measureFloor
 * draws sprite scenes through the engine's renderer, while MainFloor draws with its own GL program
 * into its own framebuffer. ScreenTimer takes the process clock when built, and its report turns
 * the elapsed time into a cost per frame, counts the overdraw of one more frame, then scales both
 * floors to that overdraw. Everything but the clock needs a current GL context.
 */
#include "ScreenCost.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstddef>

#include <ctime>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureStorage.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace benchsupport {

using namespace engine;

// The clock sums the CPU of all the process's threads, so only the difference of two readings
// means anything, and it can grow faster than wall time.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {

// The floor's picture: see-through, so every layer blends.
RefPtr<Image> floorPicture(int width, int height) {
    RefPtr<Image> image = Image::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->pixel(x, y);
            // The casts wrap at 256, so the colours repeat across a larger picture: x = 300 gives
            // 44.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x + y);
            // Alpha 200 of 255 lets about a fifth of what lies beneath show through.
            p[3] = 200;
        }
    return image;
}

// A floor's CPU per frame from the process time of `frame(layers)`.
template <typename Frame>
double frameMs(Frame frame, int layers) {
    constexpr int kFrames = 40;
    // Three untimed frames take the first-use work, such as the scenes measureFloor builds on
    // demand, out of the figure.
    for (int i = 0; i < 3; ++i) frame(layers);
    const double start = processCpuSeconds();
    for (int i = 0; i < kFrames; ++i) frame(layers);
    // Seconds to milliseconds, shared over the frames: 0.2 s for 40 frames is 5 ms each.
    return (processCpuSeconds() - start) * 1e3 / kFrames;
}

// One layer alone and the cost of each further one, from frames of 1 and of kLayers layers.
template <typename Frame>
Floor floorOf(Frame frame) {
    // measureFloor indexes an array of five scenes by layer count, so a value above 4 needs a
    // larger array there.
    constexpr int kLayers = 4;
    Floor f;
    f.firstMs = frameMs(frame, 1);
    // The fixed cost of a frame, its clear included, stays in firstMs and cancels out here. With 2
    // ms for one layer and 5 ms for four, each further layer costs (5 - 2) / 3 = 1 ms.
    f.furtherMs = (frameMs(frame, kLayers) - f.firstMs) / (kLayers - 1);
    return f;
}

// The renderer's programs at 8e210d6, as they were: every fragment paid for the tint.
const char* kMainVertexShader = R"(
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
const char* kMainFragmentShader = R"(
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

GLuint compiled(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

MainFloor::MainFloor(int width, int height) : _width(width), _height(height) {
    // Read before anything is bound, since the destructor puts these values back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_savedFbo);
    glGetIntegerv(GL_VIEWPORT, _savedViewport);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    // One packed buffer serves both attachments; OpenGL ES 2 has no combined depth-stencil
    // attachment point.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);

    RefPtr<Image> image = floorPicture(width, height);
    // Done in place, to suit the GL_ONE, GL_ONE_MINUS_SRC_ALPHA blending in frame().
    TextureStorage::premultiply(image->getData(), image->getData(), static_cast<size_t>(width) * height);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // OpenGL ES 2 samples a texture whose sides aren't powers of two only with clamped edges and a
    // filter without mipmaps, and the default filter uses mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());

    _program = glCreateProgram();
    const GLuint vs = compiled(GL_VERTEX_SHADER, kMainVertexShader), fs = compiled(GL_FRAGMENT_SHADER, kMainFragmentShader);
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Locations take effect at the link, so they are bound before it; frame() relies on 0, 1 and
    // 2.
    glBindAttribLocation(_program, 0, "a_position");
    glBindAttribLocation(_program, 1, "a_texCoord");
    glBindAttribLocation(_program, 2, "a_color");
    glLinkProgram(_program);
    // A shader still attached is only marked here and goes when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    glUseProgram(_program);
    glUniform1i(glGetUniformLocation(_program, "u_texture"), 0);
    // Maps pixels to clip space as x * 2 / width - 1: at width 768, 0 becomes -1, 384 becomes 0
    // and 768 becomes 1.
    glUniform4f(glGetUniformLocation(_program, "u_projection"), 2.0f / static_cast<float>(width),
                2.0f / static_cast<float>(height), -1.0f, -1.0f);
    // A zero tint adds nothing to the colour, yet the shader still holds the arithmetic for it.
    glUniform3f(glGetUniformLocation(_program, "u_dark"), 0, 0, 0);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glViewport(0, 0, width, height);
}

MainFloor::~MainFloor() {
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteProgram(_program);
    glDeleteTextures(1, &_texture);
    glDeleteRenderbuffers(1, &_color);
    glDeleteRenderbuffers(1, &_depthStencil);
    glDeleteFramebuffers(1, &_fbo);
    // Deleting a bound framebuffer resets the binding to 0, so the saved one is restored after the
    // deletes.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_savedFbo));
    glViewport(_savedViewport[0], _savedViewport[1], _savedViewport[2], _savedViewport[3]);
}

void MainFloor::frame(int layers) {
    // A scissor left on would cut down the clear as well as the layers.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 1, 1, 1);
    glClearStencil(0);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The layers' quads as the renderer gathered them: world corners, white, one batch.
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int i = 0; i < layers; ++i) {
        // Four corners a layer, so the third layer starts at 8 and its indices are 8, 9, 10, 10,
        // 9, 11.
        const uint16_t base = static_cast<uint16_t>(vertices.size());
        const Color4B white(255, 255, 255, 255);
        // v runs against y: the picture's first row, at v = 0, lands on the top edge, y = h.
        vertices.push_back({0, 0, 0, 1, white});
        vertices.push_back({w, 0, 1, 1, white});
        vertices.push_back({0, h, 0, 0, white});
        vertices.push_back({w, h, 1, 0, white});
        for (uint16_t k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + k));
    }
    glUseProgram(_program);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(), GL_DYNAMIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    // Without the wait, drawing still queued could fall outside the timed span.
    glFinish();
}

Floor MainFloor::measure() {
    return floorOf([this](int layers) { frame(layers); });
}

RefPtr<Scene> floorScene(int width, int height, int layers) {
    // One texture is shared by all the sprites, however many layers there are.
    RefPtr<Texture> picture = Texture::create(*floorPicture(width, height));
    RefPtr<Scene> scene = Scene::create();
    for (int i = 0; i < layers; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(picture.get());
        s->setPosition(width / 2.0f, height / 2.0f);
        scene->addChild(s);
    }
    return scene;
}

Floor measureFloor(Renderer& renderer, int width, int height) {
    // Drawn straight by the renderer (the Director's scene stays as it is).
    RefPtr<Scene> scenes[5];
    return floorOf([&](int layers) {
        // Kept per layer count, so a scene is built on its first frame and reused for the rest.
        RefPtr<Scene>& scene = scenes[layers];
        if (!scene) scene = floorScene(width, height, layers);
        renderer.beginFrame();
        scene->visit(&renderer, AffineTransform::identity());
        renderer.endFrame();
        glFinish();
    });
}

ScreenTimer::ScreenTimer() : _start(processCpuSeconds()) {}

void ScreenTimer::report(benchmark::State& state, Renderer& renderer) {
    // With no iterations the divisor is 1, which avoids dividing by zero.
    const double frames = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    // Read first, so that the counted frame and the floors below add nothing to it.
    const double cpuMs = (processCpuSeconds() - _start) * 1e3 / frames;
    renderer.setCoverageCounted(true);
    Director::getInstance()->step(1.0f / 60);
    glFinish();
    renderer.setCoverageCounted(false);
    const int w = renderer.getViewportWidth(), h = renderer.getViewportHeight();
    // Covered pixels over the viewport's: 1966080 on 768 x 1024 is 2.5 screens. It is read before
    // measureFloor sends its own frames through this renderer.
    const double overdraw = renderer.getLastFrameCoverage() / (static_cast<double>(w) * h);
    const Floor floor = measureFloor(renderer, w, h);
    // The temporary is destroyed at the end of this statement, which brings back the framebuffer
    // and viewport in use before it.
    const Floor mainFloor = MainFloor(w, h).measure();
    state.counters["cpu_ms"] = cpuMs;
    state.counters["overdraw"] = overdraw;
    state.counters["floor_ms"] = floor.msFor(overdraw);
    // A ratio of 1 means the screen costs just its floor; 7 ms against a floor of 3.5 ms gives 2.
    state.counters["vs_floor"] = cpuMs / floor.msFor(overdraw);
    state.counters["main_floor_ms"] = mainFloor.msFor(overdraw);
    state.counters["vs_main_floor"] = cpuMs / mainFloor.msFor(overdraw);
}

}  // namespace benchsupport
