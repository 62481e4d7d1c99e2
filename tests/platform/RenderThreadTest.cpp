// The desktop host's render thread: frames gathered on the main thread and drawn on the render
// thread come out exactly as frames drawn on the main thread, whatever GL work the main thread
// does between and inside frames. Real SDL windows under SDL's offscreen video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/desktop/RenderThread.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "support/DriverAllocations.h"
#include "support/EngineFixture.h"

namespace {

using engine::Color3B;
using engine::DesktopHost;
using engine::Image;
using engine::RefPtr;
using engine::Renderer;
using engine::Sprite;
using engine::Texture;

constexpr int kW = 120, kH = 160;

RefPtr<Image> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    RefPtr<Image> img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img->pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return img;
}

RefPtr<Image> gradient(int w, int h) {
    RefPtr<Image> img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img->pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 4), p[2] = 200;
            p[3] = static_cast<uint8_t>(128 + x);
        }
    return img;
}

// Clips its children to its own rectangle (a scissor box in the batches).
class ClipNode : public engine::Node {
public:
    void visit(Renderer* r, const engine::AffineTransform& parent) override {
        r->pushClip((parent * getNodeToParentTransform()).applyRect(engine::Rect(0, 0, 30, 30)));
        Node::visit(r, parent);
        r->popClip();
    }
};

// Runs its action while the frame is gathered, between the nodes before and after it.
class MidFrame : public engine::Node {
public:
    std::function<void(Renderer&)> action;
    void draw(Renderer& r, const engine::AffineTransform&) override {
        if (action) action(r);
    }
};

class SdlOffscreen : public testsupport::EngineTest {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        ::unsetenv("SDL_VIDEODRIVER");
    }
    static std::unique_ptr<DesktopHost> open(bool renderThread) {
        auto host = std::make_unique<DesktopHost>(engine::Size(kW, kH), renderThread);
        IGNORE_DRIVER_ALLOCATIONS_BEGIN();
        const bool opened = host->openView("render thread", engine::GLContextAttrs());
        IGNORE_DRIVER_ALLOCATIONS_END();
        if (!opened) return nullptr;
        return host;
    }
};

const uint8_t* at(const Image& frame, int worldX, int worldY) { return frame.pixel(worldX, frame.getHeight() - 1 - worldY); }

struct FrameRun {
    std::vector<RefPtr<Image>> frames;
    long long handedOff = 0;
    bool mainHeldNoContextMidRun = false;
};

// Six frames of one scene, the frames after 1, 3 and 5 read back. Between and inside the frames
// the main thread makes, updates and deletes textures and draws into a render target.
FrameRun drawScene(DesktopHost& host) {
    FrameRun run;
    engine::Director* director = engine::Director::getInstance();
    RefPtr<engine::Scene> scene = engine::Scene::create();
    director->runWithScene(scene);
    Renderer::current()->setClearColor({0.2f, 0.3f, 0.4f, 1});

    RefPtr<Image> gradientPicture = gradient(32, 32);
    RefPtr<Texture> a = Texture::create(*gradientPicture);
    RefPtr<Texture> p = Texture::create(*solid(8, 8, 0, 255, 0));
    RefPtr<Texture> q = Texture::create(*solid(8, 8, 255, 255, 0));

    RefPtr<Sprite> back = Sprite::createWithTexture(a.get());
    back->setPosition(60, 80);
    back->setScale(3);
    back->setRotation(20);
    scene->addChild(back);
    // The same picture before and after it changes in the middle of a frame.
    RefPtr<Sprite> before = Sprite::createWithTexture(p.get());
    before->setPosition(20, 20);
    before->setScale(2);
    scene->addChild(before);
    RefPtr<MidFrame> mid = engine::createNode<MidFrame>();
    scene->addChild(mid);
    RefPtr<Sprite> after = Sprite::createWithTexture(p.get());
    after->setPosition(50, 20);
    after->setScale(2);
    after->setColor(Color3B(255, 200, 200));
    scene->addChild(after);
    RefPtr<ClipNode> clip = engine::createNode<ClipNode>();
    clip->setPosition(80, 110);
    RefPtr<Sprite> clipped = Sprite::createWithTexture(a.get());
    clipped->setOpacity(180);
    clip->addChild(clipped);
    scene->addChild(clip);
    RefPtr<Sprite> doomed = Sprite::createWithTexture(q.get());
    doomed->setPosition(100, 40);
    scene->addChild(doomed);
    RefPtr<engine::RenderTarget> target = engine::RenderTarget::create(32, 32);
    target->setPosition(20, 130);
    scene->addChild(target);

    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 1)
            mid->action = [&](Renderer&) { p->update(*solid(8, 8, 255, 0, 0)); };
        else
            mid->action = nullptr;
        if (frame == 2) {
            // A texture goes while the frame before may still draw it, and another takes its place.
            doomed->removeFromParent();
            doomed = nullptr;
            q = nullptr;
            q = Texture::create(*solid(8, 8, 0, 0, 255));
            doomed = Sprite::createWithTexture(q.get());
            doomed->setPosition(100, 40);
            scene->addChild(doomed);
        }
        if (frame == 3) {
            gradientPicture->pixel(3, 3)[0] = 255;
            a->updateSubImage(*gradientPicture, 0, 0, 8, 8);
            target->beginWithClear({1, 0, 1, 1});
            RefPtr<Sprite> s = Sprite::createWithTexture(a.get());
            s->setPosition(16, 16);
            s->setScale(0.25f);
            s->visit(Renderer::current(), engine::AffineTransform::identity());
            target->end();
        }
        director->step(1.0f / 60);
        if (frame == 4) run.mainHeldNoContextMidRun = SDL_GL_GetCurrentContext() == nullptr;
        if (frame % 2 == 1) run.frames.push_back(host.readFrame());
        host.present();
    }
    host.waitForFrame();
    run.handedOff = Renderer::current()->getFramesHandedOff();
    director->reset();
    return run;
}

}  // namespace

TEST_F(SdlOffscreen, FramesDrawnOnTheRenderThreadEqualFramesDrawnOnTheMainThread) {
    FrameRun threaded, single;
    {
        auto host = open(true);
        if (!host) GTEST_SKIP() << "SDL's offscreen video driver cannot make an OpenGL ES 2 context here";
        threaded = drawScene(*host);
    }
    {
        auto host = open(false);
        ASSERT_TRUE(host);
        single = drawScene(*host);
    }
    // Every frame went to the render thread, and between the frames the context stayed there.
    EXPECT_EQ(threaded.handedOff, 6);
    EXPECT_TRUE(threaded.mainHeldNoContextMidRun);
    EXPECT_EQ(single.handedOff, 0);
    EXPECT_FALSE(single.mainHeldNoContextMidRun);

    ASSERT_EQ(threaded.frames.size(), 3u);
    ASSERT_EQ(single.frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(threaded.frames[i] && single.frames[i]);
        ASSERT_EQ(threaded.frames[i]->getDataLen(), single.frames[i]->getDataLen());
        EXPECT_EQ(std::memcmp(threaded.frames[i]->getData(), single.frames[i]->getData(), single.frames[i]->getDataLen()), 0)
            << "frame " << i * 2 + 1;
    }

    // What the frames show: the clear colour in a corner, the picture changed mid-frame green
    // before the change and red after it, the yellow texture replaced by a blue one, and the
    // render target's magenta.
    const Image& f1 = *threaded.frames[0];
    const Image& f3 = *threaded.frames[1];
    EXPECT_EQ(at(f1, 1, 1)[0], 51);
    EXPECT_EQ(at(f1, 1, 1)[2], 102);
    EXPECT_EQ(at(f1, 20, 20)[1], 255);
    EXPECT_EQ(at(f1, 20, 20)[0], 0);
    EXPECT_EQ(at(f1, 50, 20)[0], 255);
    EXPECT_EQ(at(f1, 50, 20)[1], 0);
    EXPECT_EQ(at(f1, 100, 40)[1], 255);
    EXPECT_EQ(at(f3, 100, 40)[2], 255);
    EXPECT_EQ(at(f3, 100, 40)[1], 0);
    EXPECT_EQ(at(f3, 6, 116)[0], 255);
    EXPECT_EQ(at(f3, 6, 116)[1], 0);
    EXPECT_EQ(at(f3, 6, 116)[2], 255);
}

TEST_F(SdlOffscreen, AFrameWhoseCommandsRunAtItsEndIsDrawnOnTheMainThreadAndTheCommandsSeeIt) {
    auto host = open(true);
    if (!host) GTEST_SKIP() << "SDL's offscreen video driver cannot make an OpenGL ES 2 context here";
    Renderer* r = Renderer::current();
    RefPtr<Texture> red = Texture::create(*solid(8, 8, 255, 0, 0));
    RefPtr<Sprite> s = Sprite::createWithTexture(red.get());
    s->setPosition(10, 10);
    scene->addChild(s);
    RefPtr<MidFrame> mid = engine::createNode<MidFrame>();
    scene->addChild(mid);
    std::vector<uint8_t> seen;
    mid->action = [&](Renderer& renderer) {
        renderer.addCommand([&] {
            RefPtr<Image> px = Renderer::current()->readPixels(10, 10, 1, 1);
            seen.assign(px->getData(), px->getData() + 4);
        });
    };
    director()->step(1.0f / 60);
    host->present();
    EXPECT_EQ(seen, (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(r->getFramesHandedOff(), 0);

    // The next frame without commands goes to the render thread again.
    mid->action = nullptr;
    director()->step(1.0f / 60);
    host->present();
    host->waitForFrame();
    EXPECT_EQ(r->getFramesHandedOff(), 1);
}

TEST_F(SdlOffscreen, TheHostClosesWithAFrameInFlightAndTheNextOneDraws) {
    testsupport::LogRecorder log;
    {
        auto host = open(true);
        if (!host) GTEST_SKIP() << "SDL's offscreen video driver cannot make an OpenGL ES 2 context here";
        RefPtr<Texture> t = Texture::create(*gradient(32, 32));
        for (int i = 0; i < 50; ++i) {
            RefPtr<Sprite> s = Sprite::createWithTexture(t.get());
            s->setPosition(static_cast<float>(i * 2), static_cast<float>(i * 3));
            scene->addChild(s);
        }
        director()->step(1.0f / 60);
        host->present();
        // The host goes now, the frame and its swap still queued; the scene keeps its texture.
    }
    scene->removeAllChildren();
    auto host = open(true);
    ASSERT_TRUE(host);
    RefPtr<Texture> blue = Texture::create(*solid(8, 8, 0, 0, 255));
    RefPtr<Sprite> s = Sprite::createWithTexture(blue.get());
    s->setPosition(60, 60);
    scene->addChild(s);
    director()->step(1.0f / 60);
    RefPtr<Image> frame = host->readFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(at(*frame, 60, 60)[2], 255);
    EXPECT_EQ(at(*frame, 60, 60)[0], 0);
    EXPECT_FALSE(log.contains("GL context"));
}

namespace {

// A job that frees a texture on the render thread (as an exit handler run there does) asks for
// the context and waits for the thread: both return at once, the context staying where it is.
TEST(RenderThreadOnItself, AJobThatTakesTheContextOrWaitsForItsOwnThreadGoesOn) {
    std::mutex m;
    std::vector<std::pair<bool, bool>> binds;  // (on the main thread, current)
    const std::thread::id main = std::this_thread::get_id();
    auto thread = std::make_unique<engine::RenderThread>([&](bool current) {
        std::lock_guard<std::mutex> lock(m);
        binds.emplace_back(std::this_thread::get_id() == main, current);
    });
    ASSERT_TRUE(thread->isRunning());
    struct Job {
        engine::RenderThread* thread;
        std::atomic<bool> done{false};
    } job{thread.get()};
    thread->post(
        [](void* p) {
            auto* j = static_cast<Job*>(p);
            j->thread->takeContext();
            j->thread->wait();
            j->done = true;
        },
        &job);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5); !job.done && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!job.done) {
        ADD_FAILURE() << "the render thread waits for itself";
        std::_Exit(1);
    }
    thread.reset();
    // Let go by the main thread, taken by the render thread for the job, given back at the end.
    EXPECT_EQ(binds, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}, {true, true}}));
}

}  // namespace
