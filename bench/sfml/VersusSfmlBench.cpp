// The engine against SFML 2.5 drawing the same scenes on the same kind of context: a 768 x 1024
// window of an X display (GLX on Mesa's software rasteriser for both). Scenes (the arguments:
// sprites, kind):
//   N/0   N moving, turning, faded sprites cut from one 256 x 256 atlas, N = 2,000 and 20,000
//   300/1 a game-like screen: an opaque full-screen background and 300 such sprites from three
//         atlases, each atlas's sprites together as a screen's layers keep them
// Every frame moves every sprite, draws, swaps and waits until the frame is drawn (glFinish), so
// a frame is whole. Most of its work is the rasteriser's, on threads of its own, and the engine's
// desktop host draws on a render thread: the figure compared is the CPU of the whole process per
// frame (cpu_ms, also the CPU column), with the main thread's (cpu_ms_main) and the engine's
// render thread's (cpu_ms_render) beside it.
//   Engine           the engine's sprites through the Director (update, visit, batching), drawn
//                    and shown on the desktop host's render thread
//   EngineOneThread  the same with the frame drawn and shown on the main thread
//   SfmlSprites      one sf::Sprite drawn per sprite
//   SfmlVertexArray  SFML's hand-batched form: every corner transformed into one vertex array
//                    per atlas
// Configurations in one process disturb each other (the driver's memory, its threads, the
// heap), so bench/sfml/versus runs each in a process of its own, taking turns, and prints the
// figures side by side (with --instructions, callgrind's count of the instructions of the
// measured frames instead of their CPU). The benchmarks need a display and are skipped
// without one:
//   bench/sfml/versus build/release/glimmora_bench
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include "engine/base/Random.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kW = 768, kH = 1024, kAtlas = 256, kCell = 48, kPictures = 4;

// Four round pictures side by side in an atlas, straight alpha, rows from the top; each atlas
// of a scene has its own colours.
std::vector<uint8_t> atlasPixels(int atlas) {
    std::vector<uint8_t> px(static_cast<size_t>(kAtlas) * kAtlas * 4, 0);
    for (int k = 0; k < kPictures; ++k)
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * kAtlas + k * kCell + x) * 4];
                const float dx = x - 23.5f, dy = y - 23.5f;
                p[0] = static_cast<uint8_t>(60 * k + 40 + 50 * atlas);
                p[1] = static_cast<uint8_t>(255 - 50 * k);
                p[2] = static_cast<uint8_t>(x * 5);
                p[3] = dx * dx + dy * dy < 24 * 24 ? 255 : 0;
            }
    return px;
}

// An opaque full-screen picture, straight alpha, rows from the top.
std::vector<uint8_t> backgroundPixels() {
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
            p[0] = static_cast<uint8_t>(200 + x % 40);
            p[1] = static_cast<uint8_t>(170 + y % 60);
            p[2] = static_cast<uint8_t>(220 - (x + y) % 50);
            p[3] = 255;
        }
    return px;
}

// What a configuration draws: the sprites, how many atlases they come from, and whether a
// background is under them.
struct SceneKind {
    int sprites, atlases;
    bool background;
    explicit SceneKind(const benchmark::State& state)
        : sprites(static_cast<int>(state.range(0))),
          atlases(state.range(1) ? 3 : 1),
          background(state.range(1) != 0) {}
};

// The state of one sprite, moved the same way on both sides.
struct Mover {
    float x, y, rotation, scale;
    uint8_t alpha;
    int atlas, picture;
};

// The sprites in drawing order, each atlas's together.
std::vector<Mover> makeMovers(const SceneKind& kind) {
    engine::seedRandom(7);
    const int n = kind.sprites;
    std::vector<Mover> m(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m[i] = {static_cast<float>(engine::randomInt(0, kW)),
                static_cast<float>(engine::randomInt(0, kH)),
                static_cast<float>(engine::randomInt(0, 359)),
                0.5f + engine::randomFloat01(),
                static_cast<uint8_t>(engine::randomInt(128, 255)),
                i * kind.atlases / n,
                i % kPictures};
    return m;
}

void move(std::vector<Mover>& movers, int frame) {
    for (size_t i = 0; i < movers.size(); ++i) {
        Mover& m = movers[i];
        m.x += std::sin(frame * 0.1f + static_cast<float>(i)) * 2;
        m.y += 1.5f;
        if (m.y > kH) m.y = 0;
        m.rotation += 1;
    }
}

bool haveDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no X display (run under xvfb-run)");
    return false;
}

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Under callgrind started with instrumentation off (bench/sfml/versus --instructions), only the
// measured frames are counted.
void countInstructions(bool on) {
#if __has_include(<valgrind/callgrind.h>)
    if (on)
        CALLGRIND_START_INSTRUMENTATION;
    else
        CALLGRIND_STOP_INSTRUMENTATION;
#else
    (void)on;
#endif
}

// Runs the frames and puts the CPU figures per frame on the state; `renderThreadSeconds` gives
// the engine's render thread's CPU so far (null where there is none). The number of frames
// follows wall time, which is what the frame's work mostly is.
template <typename F>
void runFrames(benchmark::State& state, F drawOne, double (*renderThreadSeconds)(void*) = nullptr,
               void* renderThread = nullptr) {
    for (int i = 0; i < 5; ++i) drawOne();
    const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), main = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double render = renderThreadSeconds ? renderThreadSeconds(renderThread) : 0;
    countInstructions(true);
    for (auto _ : state) drawOne();
    countInstructions(false);
    const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["cpu_ms"] = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) * 1e3 / frames;
    state.counters["cpu_ms_main"] = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main) * 1e3 / frames;
    state.counters["cpu_ms_render"] =
        renderThreadSeconds ? (renderThreadSeconds(renderThread) - render) * 1e3 / frames : 0;
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

engine::RefPtr<engine::Texture> engineTexture(int w, int h, const std::vector<uint8_t>& pixels) {
    engine::RefPtr<engine::Image> image = engine::Image::create(w, h);
    std::copy(pixels.begin(), pixels.end(), image->getData());
    return engine::Texture::create(*image);
}

double hostRenderSeconds(void* host) { return static_cast<engine::DesktopHost*>(host)->getRenderThreadCpuSeconds(); }

void versusEngine(benchmark::State& state, bool renderThread) {
    if (!haveDisplay(state)) return;
    using namespace engine;
    const SceneKind kind(state);
    DesktopHost host({kW, kH}, renderThread);
    if (!host.openView("engine", GLContextAttrs())) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<RefPtr<Texture>> atlases;
    for (int a = 0; a < kind.atlases; ++a) atlases.push_back(engineTexture(kAtlas, kAtlas, atlasPixels(a)));
    std::vector<Mover> movers = makeMovers(kind);
    Director* director = Director::getInstance();
    director->reset();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Texture> backgroundTexture;
    if (kind.background) {
        backgroundTexture = engineTexture(kW, kH, backgroundPixels());
        RefPtr<Sprite> back = Sprite::createWithTexture(backgroundTexture.get());
        back->setPosition(kW / 2.0f, kH / 2.0f);
        scene->addChild(back);
    }
    std::vector<RefPtr<Node>> layers;
    for (int a = 0; a < kind.atlases; ++a) {
        layers.push_back(Node::create());
        scene->addChild(layers.back());
    }
    std::vector<Sprite*> sprites;
    for (const Mover& m : movers) {
        RefPtr<Sprite> s = Sprite::createWithTexture(atlases[m.atlas].get());
        s->setTextureRect(Rect(static_cast<float>(m.picture * kCell), 0, kCell, kCell));
        s->setScale(m.scale);
        s->setOpacity(m.alpha);
        layers[m.atlas]->addChild(s);
        sprites.push_back(s.get());
    }
    director->runWithScene(scene);
    int frame = 0;
    auto drawOne = [&] {
        move(movers, ++frame);
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->setPosition(movers[i].x, movers[i].y);
            sprites[i]->setRotation(movers[i].rotation);
        }
        director->step(1.0f / 60);
        host.present();
        host.waitForFrame();
    };
    runFrames(state, drawOne, renderThread ? &hostRenderSeconds : nullptr, &host);
    state.counters["drawCalls"] = Renderer::current() ? Renderer::current()->getLastFrameDrawCalls() : 0;
    director->reset();
}

void BM_VersusEngine(benchmark::State& state) { versusEngine(state, true); }
void BM_VersusEngineOneThread(benchmark::State& state) { versusEngine(state, false); }

struct SfmlScene {
    SceneKind kind;
    sf::RenderWindow window;
    std::vector<sf::Texture> atlases;
    sf::Texture backgroundTexture;
    sf::Sprite background;
    std::vector<Mover> movers;

    explicit SfmlScene(const benchmark::State& state)
        : kind(state), window(sf::VideoMode(kW, kH), "sfml"), atlases(kind.atlases), movers(makeMovers(kind)) {
        window.setVerticalSyncEnabled(false);
        for (int a = 0; a < kind.atlases; ++a) {
            std::vector<uint8_t> pixels = atlasPixels(a);
            atlases[a].create(kAtlas, kAtlas);
            atlases[a].update(pixels.data());
            atlases[a].setSmooth(true);
        }
        if (kind.background) {
            std::vector<uint8_t> pixels = backgroundPixels();
            backgroundTexture.create(kW, kH);
            backgroundTexture.update(pixels.data());
            backgroundTexture.setSmooth(true);
            background.setTexture(backgroundTexture);
        }
    }
    // SFML's y runs down; the scene is the same picture upside down, which costs the same.
    sf::IntRect cell(int picture) const { return {picture * kCell, 0, kCell, kCell}; }
    void clear() {
        window.clear(sf::Color::White);
        if (kind.background) window.draw(background);
    }
};

void BM_VersusSfmlSprites(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    SfmlScene s(state);
    std::vector<sf::Sprite> sprites(s.movers.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i].setTexture(s.atlases[s.movers[i].atlas]);
        sprites[i].setTextureRect(s.cell(s.movers[i].picture));
        sprites[i].setOrigin(kCell / 2.0f, kCell / 2.0f);
        sprites[i].setScale(s.movers[i].scale, s.movers[i].scale);
        sprites[i].setColor(sf::Color(255, 255, 255, s.movers[i].alpha));
    }
    int frame = 0;
    auto drawOne = [&] {
        move(s.movers, ++frame);
        s.clear();
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i].setPosition(s.movers[i].x, s.movers[i].y);
            sprites[i].setRotation(s.movers[i].rotation);
            s.window.draw(sprites[i]);
        }
        s.window.display();
        glFinish();
    };
    runFrames(state, drawOne);
}

void BM_VersusSfmlVertexArray(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    SfmlScene s(state);
    std::vector<sf::VertexArray> quads(s.atlases.size(), sf::VertexArray(sf::Quads));
    const float half = kCell / 2.0f;
    const sf::Vector2f corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    int frame = 0;
    auto drawOne = [&] {
        move(s.movers, ++frame);
        for (sf::VertexArray& q : quads) q.clear();
        for (const Mover& m : s.movers) {
            sf::Transform t;
            t.translate(m.x, m.y).rotate(m.rotation).scale(m.scale, m.scale);
            const float u = static_cast<float>(m.picture * kCell);
            const sf::Vector2f uv[4] = {{u, 0}, {u + kCell, 0}, {u + kCell, kCell}, {u, kCell}};
            for (int c = 0; c < 4; ++c)
                quads[m.atlas].append(sf::Vertex(t.transformPoint(corners[c]), sf::Color(255, 255, 255, m.alpha), uv[c]));
        }
        s.clear();
        for (size_t a = 0; a < quads.size(); ++a) s.window.draw(quads[a], &s.atlases[a]);
        s.window.display();
        glFinish();
    };
    runFrames(state, drawOne);
}

void scenes(benchmark::internal::Benchmark* b) {
    b->Args({2000, 0})->Args({20000, 0})->Args({300, 1});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(BM_VersusEngine)->Apply(scenes);
BENCHMARK(BM_VersusEngineOneThread)->Apply(scenes);
BENCHMARK(BM_VersusSfmlSprites)->Apply(scenes);
BENCHMARK(BM_VersusSfmlVertexArray)->Apply(scenes);

}  // namespace
