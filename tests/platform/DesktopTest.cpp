// The desktop host: a real SDL2 window with a GL ES 2 context, made under SDL's offscreen video
// driver so no display is needed. SDL events pushed into its queue stand for the mouse, the
// keyboard and the window manager.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/platform/Launcher.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/scene/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "support/DriverAllocations.h"
#include "support/EngineFixture.h"

namespace {

class RecordingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void pushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

class DesktopHostTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineTest::SetUp();
        host = std::make_unique<engine::DesktopHost>(engine::Size(200, 300));
        testsupport::LogRecorder log;
        // SDL loads Mesa's software driver for the window and unloads it when the window goes;
        // the driver keeps one allocation in its own statics, which the leak checker can no
        // longer see once the driver is unloaded.
        IGNORE_DRIVER_ALLOCATIONS_BEGIN();
        bool opened = host->openView("smoke", engine::GLContextAttrs());
        IGNORE_DRIVER_ALLOCATIONS_END();
        if (!opened)
            GTEST_SKIP() << "SDL's offscreen video driver cannot make an OpenGL ES 2 context here: "
                         << (log.lines.empty() ? "no reason given" : log.lines.back());
    }
    void TearDown() override {
        EngineTest::TearDown();
        host.reset();
        ::unsetenv("SDL_VIDEODRIVER");
    }
    std::unique_ptr<engine::DesktopHost> host;
};

}  // namespace

TEST_F(DesktopHostTest, MakesTheViewAndDrawsFramesIntoIt) {
    EXPECT_EQ(host->getFrameSize(), engine::Size(200, 300));
    EXPECT_EQ(director()->getWinSize(), engine::Size(200, 300));
    ASSERT_NE(engine::Renderer::current(), nullptr);
    auto* drawer = dynamic_cast<engine::SceneDrawer*>(director()->getFrameDrawer());
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(&drawer->getRenderer(), engine::Renderer::current());

    engine::Renderer::current()->setClearColor({0, 0, 1, 1});
    director()->step(1.0f / 60);
    auto frame = host->readFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->getWidth(), 200);
    ASSERT_EQ(frame->getHeight(), 300);
    const uint8_t* p = frame->pixel(100, 150);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[3], 255);
    host->present();
}

TEST_F(DesktopHostTest, MouseKeysAndWindowEventsBecomeTouchesBackKeyAndLifeCycle) {
    std::vector<std::string> seen;
    auto touches = engine::EventListenerTouchOneByOne::create();
    auto note = [&seen](const char* what, engine::Touch* t) {
        seen.push_back(std::string(what) + " " + std::to_string(int(t->getLocation().x)) + "," +
                       std::to_string(int(t->getLocation().y)));
    };
    touches->onTouchBegan = [&](engine::Touch* t) { return note("began", t), true; };
    touches->onTouchMoved = [&](engine::Touch* t) { note("moved", t); };
    touches->onTouchEnded = [&](engine::Touch* t) { note("ended", t); };
    touches->onTouchCancelled = [&](engine::Touch*) { seen.push_back("cancelled"); };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene.get());
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](engine::KeyCode k) { seen.push_back("pressed " + std::to_string(int(k))); };
    keys->onKeyReleased = [&](engine::KeyCode k) { seen.push_back("released " + std::to_string(int(k))); };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene.get());

    RecordingApp app;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pushMouse(SDL_MOUSEMOTION, 5, 5);                     // no button: not a touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT);  // not the finger
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    pushMouse(SDL_MOUSEMOTION, 50, 100);
    pushMouse(SDL_MOUSEBUTTONUP, 60, 290);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_BACKSPACE);
    pushKey(SDL_KEYUP, SDLK_a);
    pushMouse(SDL_MOUSEBUTTONDOWN, 30, 30);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);  // takes the finger away
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushMouse(SDL_MOUSEBUTTONUP, 30, 30);   // belongs to the cancelled touch
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    SDL_Event app1{};
    app1.type = SDL_APP_DIDENTERBACKGROUND;
    SDL_PushEvent(&app1);
    app1.type = SDL_APP_WILLENTERFOREGROUND;
    SDL_PushEvent(&app1);
    EXPECT_TRUE(host->processEvents(app));

    // SDL's y runs down from the top of the 300-pixel window; world y runs up from the bottom.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 10,280", "moved 50,200", "ended 60,10", "pressed 6",
                                              "released 6", "released 6", "began 30,270", "cancelled"}));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(host->processEvents(app));
}

TEST_F(DesktopHostTest, FramesFollowTheDirectorsInterval) {
    const double interval = 1.0 / 100;
    host->waitForNextFrame(interval);
    double total = 0;
    for (int i = 0; i < 5; ++i) total += host->waitForNextFrame(interval);
    // Five frames take at least five intervals (the host sleeps until each is due).
    EXPECT_GE(total, 5 * interval * 0.9);
}

TEST(DesktopFit, TheFrameKeepsItsProportionsCentredBetweenBands) {
    using engine::Rect;
    using engine::Size;
    const struct {
        Size frame, window;
        Rect placed;
    } cases[] = {
        {{768, 1024}, {768, 1024}, {0, 0, 768, 1024}},      // as opened
        {{768, 1024}, {1536, 1024}, {384, 0, 768, 1024}},   // wider: bands left and right
        {{768, 1024}, {768, 2048}, {0, 512, 768, 1024}},    // taller: bands above and below
        {{768, 1024}, {1920, 1080}, {555, 0, 810, 1080}},   // a full-screen monitor
        {{200, 300}, {100, 100}, {16, 0, 67, 100}},         // smaller than opened
    };
    for (const auto& c : cases) {
        Rect r = engine::fitFrame(c.frame, c.window);
        EXPECT_EQ(r.origin, c.placed.origin) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(r.size, c.placed.size) << c.window.width << "x" << c.window.height;
    }
}

TEST_F(DesktopHostTest, AResizedWindowShowsTheSameFrameFittedAndMapsTheMouseThroughTheFit) {
    std::vector<engine::Vec2> began;
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](engine::Touch* t) { return began.push_back(t->getLocation()), true; };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene.get());
    RecordingApp app;
    SDL_Window* window = host->getWindow();
    ASSERT_NE(window, nullptr);
    std::string title = SDL_GetWindowTitle(window);
    EXPECT_EQ(title, "smoke");
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);

    // Twice as wide: the 200 x 300 frame keeps its size for the game and shows 1:1 in the middle.
    SDL_SetWindowSize(window, 400, 300);
    SDL_PumpEvents();
    EXPECT_TRUE(host->processEvents(app));
    EXPECT_EQ(director()->getWinSize(), engine::Size(200, 300));
    EXPECT_EQ(host->getPlacement().origin, engine::Vec2(100, 0));
    EXPECT_EQ(host->getPlacement().size, engine::Size(200, 300));
    pushMouse(SDL_MOUSEBUTTONDOWN, 50, 150);   // on the left band: no touch
    pushMouse(SDL_MOUSEBUTTONUP, 50, 150);
    pushMouse(SDL_MOUSEBUTTONDOWN, 110, 20);  // 10 px into the frame, 20 px below its top
    pushMouse(SDL_MOUSEBUTTONUP, 110, 20);
    EXPECT_TRUE(host->processEvents(app));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0], engine::Vec2(10, 280));

    // Half as large: the frame is drawn at half size and a window point counts double.
    SDL_SetWindowSize(window, 100, 150);
    SDL_PumpEvents();
    EXPECT_TRUE(host->processEvents(app));
    EXPECT_EQ(host->getPlacement().size, engine::Size(100, 150));
    pushMouse(SDL_MOUSEBUTTONDOWN, 25, 15);
    pushMouse(SDL_MOUSEBUTTONUP, 25, 15);
    EXPECT_TRUE(host->processEvents(app));
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[1], engine::Vec2(50, 270));
    EXPECT_EQ(director()->getWinSize(), engine::Size(200, 300));

    // The shot is the frame as it shows, without bands.
    director()->step(1.0f / 60);
    auto frame = host->readFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getWidth(), 100);
    EXPECT_EQ(frame->getHeight(), 150);
}

TEST_F(DesktopHostTest, F11TogglesFullScreen) {
    RecordingApp app;
    EXPECT_FALSE(host->isFullscreen());
    pushKey(SDL_KEYDOWN, SDLK_F11);
    EXPECT_TRUE(host->processEvents(app));
    EXPECT_TRUE(host->isFullscreen());
    pushKey(SDL_KEYDOWN, SDLK_F11);
    EXPECT_TRUE(host->processEvents(app));
    EXPECT_FALSE(host->isFullscreen());
}

namespace {
// Opens its window by being launched, then asks to quit at once.
class QuitApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director::getInstance()->requestQuit();
        return true;
    }
};
}  // namespace

TEST(DesktopProgram, StartsSdlVideoOnceAndTitlesItsWindowGlimmora) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Director::getInstance()->reset();
    const int before = engine::DesktopHost::getVideoStartCount();
    std::string title;
    engine::ProgramSetup setup;
    setup.beforeLaunch = [&title](const engine::LaunchOptions&) {
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) title = SDL_GetWindowTitle(w);
    };
    QuitApp app;
    const char* argv[] = {"glimmora", "--size", "120x160", "--seed", "1"};
    IGNORE_DRIVER_ALLOCATIONS_BEGIN();
    int code = engine::runProgram(app, 5, const_cast<char**>(argv), setup);
    IGNORE_DRIVER_ALLOCATIONS_END();
    ::unsetenv("SDL_VIDEODRIVER");
    if (code == 3) GTEST_SKIP() << "SDL's offscreen video driver cannot make an OpenGL ES 2 context here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(engine::DesktopHost::getVideoStartCount() - before, 1);
    EXPECT_EQ(title, "Glimmora");
}
