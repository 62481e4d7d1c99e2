// The engine against SFML 2.5 drawing the same scene on the same kind of context: a 768 x 1024
// window of an X display (GLX on Mesa's software rasteriser for both), N moving, turning,
// faded sprites cut from one 256 x 256 atlas, N = 2,000 and 20,000. Every frame moves every
// sprite, draws, swaps and waits until the frame is drawn (glFinish), so the figure is a whole
// frame. The CPU column is the main thread's share, the figure compared:
//   Engine        the engine's sprites through the Director (update, visit, batching); its
//                 desktop host draws, swaps and finishes each frame on its render thread, whose
//                 CPU per frame is the render_cpu_ms counter (the main thread waits for it)
//   EngineOneThread  the same with the frame drawn and shown on the main thread
//   SfmlSprites   one sf::Sprite drawn per sprite
//   SfmlVertexArray  SFML's hand-batched form: every corner transformed into one vertex array
// The benchmarks need a display and are skipped without one:
//   xvfb-run -a -s "-screen 0 1024x1280x24" build/release/glimmora_bench --benchmark_filter=Versus
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kW = 768, kH = 1024, kAtlas = 256, kCell = 48, kPictures = 4;

// Four round pictures side by side in one atlas, straight alpha, rows from the top.
std::vector<uint8_t> atlasPixels() {
    std::vector<uint8_t> px(static_cast<size_t>(kAtlas) * kAtlas * 4, 0);
    for (int k = 0; k < kPictures; ++k)
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * kAtlas + k * kCell + x) * 4];
                const float dx = x - 23.5f, dy = y - 23.5f;
                p[0] = static_cast<uint8_t>(60 * k + 40);
                p[1] = static_cast<uint8_t>(255 - 50 * k);
                p[2] = static_cast<uint8_t>(x * 5);
                p[3] = dx * dx + dy * dy < 24 * 24 ? 255 : 0;
            }
    return px;
}

// The state of one sprite, moved the same way on both sides.
struct Mover {
    float x, y, rotation, scale;
    uint8_t alpha;
    int picture;
};

std::vector<Mover> makeMovers(int n) {
    engine::seedRandom(7);
    std::vector<Mover> m(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m[i] = {static_cast<float>(engine::randomInt(0, kW)), static_cast<float>(engine::randomInt(0, kH)),
                static_cast<float>(engine::randomInt(0, 359)), 0.5f + engine::randomFloat01(),
                static_cast<uint8_t>(engine::randomInt(128, 255)), i % kPictures};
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

// The calling thread's CPU time in seconds.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the frames. The number of frames follows wall time: the main thread's CPU may be a
// small part of a frame, and a count chosen by it would run for minutes.
template <typename F>
void runFrames(benchmark::State& state, F drawOne) {
    for (int i = 0; i < 5; ++i) drawOne();
    const double before = threadCpuSeconds();
    for (auto _ : state) drawOne();
    const double cpu = threadCpuSeconds() - before;
    state.counters["sprites"] = static_cast<double>(state.range(0));
    // The main thread's CPU per sprite drawn.
    state.counters["cpu_ns_per_sprite"] = benchmark::Counter(
        cpu / static_cast<double>(std::max<int64_t>(state.iterations(), 1)) / static_cast<double>(state.range(0)) * 1e9);
}

void versusEngine(benchmark::State& state, bool renderThread) {
    if (!haveDisplay(state)) return;
    using namespace engine;
    DesktopHost host({kW, kH}, renderThread);
    if (!host.openView("engine", GLContextAttrs())) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<uint8_t> pixels = atlasPixels();
    RefPtr<Image> image = Image::create(kAtlas, kAtlas);
    std::copy(pixels.begin(), pixels.end(), image->getData());
    RefPtr<Texture> atlas = Texture::create(*image);
    std::vector<Mover> movers = makeMovers(static_cast<int>(state.range(0)));
    Director* director = Director::getInstance();
    director->reset();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> layer = Node::create();
    scene->addChild(layer);
    std::vector<Sprite*> sprites;
    for (const Mover& m : movers) {
        RefPtr<Sprite> s = Sprite::createWithTexture(atlas.get());
        s->setTextureRect(Rect(static_cast<float>(m.picture * kCell), 0, kCell, kCell));
        s->setScale(m.scale);
        s->setOpacity(m.alpha);
        layer->addChild(s);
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
    const double renderBefore = host.getRenderThreadCpuSeconds();
    runFrames(state, drawOne);
    const double renderCpu = host.getRenderThreadCpuSeconds() - renderBefore;
    state.counters["drawCalls"] = Renderer::current() ? Renderer::current()->getLastFrameDrawCalls() : 0;
    state.counters["render_cpu_ms"] = renderCpu * 1e3 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    director->reset();
}

void BM_VersusEngine(benchmark::State& state) { versusEngine(state, true); }
void BM_VersusEngineOneThread(benchmark::State& state) { versusEngine(state, false); }

struct SfmlScene {
    sf::RenderWindow window;
    sf::Texture atlas;
    std::vector<Mover> movers;

    explicit SfmlScene(int n) : window(sf::VideoMode(kW, kH), "sfml"), movers(makeMovers(n)) {
        window.setVerticalSyncEnabled(false);
        std::vector<uint8_t> pixels = atlasPixels();
        atlas.create(kAtlas, kAtlas);
        atlas.update(pixels.data());
        atlas.setSmooth(true);
    }
    // SFML's y runs down; the scene is the same picture upside down, which costs the same.
    sf::IntRect cell(int picture) const { return {picture * kCell, 0, kCell, kCell}; }
};

void BM_VersusSfmlSprites(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    SfmlScene s(static_cast<int>(state.range(0)));
    std::vector<sf::Sprite> sprites(s.movers.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i].setTexture(s.atlas);
        sprites[i].setTextureRect(s.cell(s.movers[i].picture));
        sprites[i].setOrigin(kCell / 2.0f, kCell / 2.0f);
        sprites[i].setScale(s.movers[i].scale, s.movers[i].scale);
        sprites[i].setColor(sf::Color(255, 255, 255, s.movers[i].alpha));
    }
    int frame = 0;
    auto drawOne = [&] {
        move(s.movers, ++frame);
        s.window.clear(sf::Color::White);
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
    SfmlScene s(static_cast<int>(state.range(0)));
    sf::VertexArray quads(sf::Quads, s.movers.size() * 4);
    const float half = kCell / 2.0f;
    const sf::Vector2f corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    int frame = 0;
    auto drawOne = [&] {
        move(s.movers, ++frame);
        for (size_t i = 0; i < s.movers.size(); ++i) {
            const Mover& m = s.movers[i];
            sf::Transform t;
            t.translate(m.x, m.y).rotate(m.rotation).scale(m.scale, m.scale);
            const float u = static_cast<float>(m.picture * kCell);
            const sf::Vector2f uv[4] = {{u, 0}, {u + kCell, 0}, {u + kCell, kCell}, {u, kCell}};
            for (int c = 0; c < 4; ++c) {
                sf::Vertex& v = quads[i * 4 + c];
                v.position = t.transformPoint(corners[c]);
                v.texCoords = uv[c];
                v.color = sf::Color(255, 255, 255, m.alpha);
            }
        }
        s.window.clear(sf::Color::White);
        s.window.draw(quads, &s.atlas);
        s.window.display();
        glFinish();
    };
    runFrames(state, drawOne);
}

BENCHMARK(BM_VersusEngine)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(4)->UseRealTime();
BENCHMARK(BM_VersusEngineOneThread)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(4)->UseRealTime();
BENCHMARK(BM_VersusSfmlSprites)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(4)->UseRealTime();
BENCHMARK(BM_VersusSfmlVertexArray)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(4)->UseRealTime();

}  // namespace
