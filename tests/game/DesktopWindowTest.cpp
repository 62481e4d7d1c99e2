// The game in a real desktop window (SDL's offscreen video driver, so no display is needed),
// resized to another shape: the frame is fitted between bands and the mouse reaches the game
// through the same fit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/input/EventListener.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Director.h"
#include "game/app/GameScene.h"
#include "game/app/PrintScreen.h"
#include "game/app/StartScene.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

class IdleApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
};

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        director()->reset();
        FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
        AudioEngine::getInstance().useSilentBackend();
        if (!open(Size(768, 1024))) GTEST_SKIP() << "SDL's offscreen video driver cannot make an OpenGL ES 2 context here";
    }
    bool open(const Size& size) {
        host.reset();
        host = std::make_unique<DesktopHost>(size);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();  // the GL driver SDL loads keeps allocations the checker cannot name
#endif
        bool opened = host->openView("game", GLContextAttrs());
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
        return opened;
    }
    void TearDown() override {
        director()->reset();
        host.reset();
        ::unsetenv("SDL_VIDEODRIVER");
    }
    static Director* director() { return Director::getInstance(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            host->processEvents(app);
            director()->step(1.0f / 60);
        }
    }
    // A click at a world point of the frame, sent as the window's mouse at the fitted place.
    void clickWindow(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        frames(1);
    }
    void clickWorld(const Vec2& world) {
        const Rect& r = host->getPlacement();
        const float s = r.size.width / director()->getWinSize().width;
        const float wx = r.origin.x + world.x * s, wy = r.origin.y + world.y * s;
        clickWindow(static_cast<int>(wx), static_cast<int>(host->getWindowPixels().height - wy));
    }
    std::unique_ptr<DesktopHost> host;
    IdleApp app;
};

TEST_F(DesktopWindowTest, AClickOnABandReachesNothingAndOneOnTheFittedStartButtonStarts) {
    director()->runWithScene(StartScene::createScene(false));
    frames(1);
    StartScene* start = nullptr;
    for (const auto& c : director()->getRunningScene()->getChildren())
        if (auto* s = dynamic_cast<StartScene*>(c.get())) start = s;
    ASSERT_NE(start, nullptr);
    frames(4.8 * 60);  // the start button shows after 4.5 s
    ASSERT_TRUE(start->_startButton1->isVisible());

    // Wider than the frame: 1000 x 600 shows it at 600/1024 of its size between two bands.
    SDL_SetWindowSize(host->getWindow(), 1000, 600);
    frames(1);
    EXPECT_EQ(director()->getWinSize(), Size(768, 1024));
    ASSERT_LT(host->getPlacement().origin.x, 400);
    ASSERT_GT(host->getPlacement().origin.x, 200);

    clickWindow(40, 300);   // the left band, at the height of the button
    clickWindow(980, 300);  // the right band
    frames(60);
    EXPECT_FALSE(start->_isStarted);

    const Node* b = start->_startButton1;
    clickWorld(b->convertToWorldSpace({b->getContentSize().width / 2, b->getContentSize().height / 2}));
    EXPECT_TRUE(start->_isStarted);
    frames(60);
    EXPECT_NE(GameScene::gameScene, nullptr);
}

// Opened small and then grown, or put full screen, the window draws the frame at its own pixels:
// the frame read back and a photo taken then have the window's pixel size, and a click lands
// on the world point under it.
TEST_F(DesktopWindowTest, AGrownOrFullScreenWindowDrawsAtItsOwnPixelsWithClicksMappedAndPhotosToMatch) {
    ASSERT_TRUE(open(Size(384, 512)));
    director()->runWithScene(GameScene::createScene(0, false));
    frames(2);
    ASSERT_NE(GameScene::gameScene, nullptr);
    std::vector<Vec2> began;
    auto touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](Touch* t) { return began.push_back(t->getLocation()), false; };
    director()->getEventDispatcher().addEventListenerWithFixedPriority(touches, -1000);

    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"grown to 768 x 1024", [&] { SDL_SetWindowSize(host->getWindow(), 768, 1024); }},
        {"wider, 1200 x 700", [&] { SDL_SetWindowSize(host->getWindow(), 1200, 700); }},
        {"full screen", [&] { host->setFullscreen(true); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        frames(2);
        EXPECT_EQ(director()->getWinSize(), Size(384, 512));  // the layout keeps its points
        const Size pixels = host->getWindowPixels();
        const Rect& placed = host->getPlacement();
        EXPECT_EQ(placed.size, fitFrame(Size(384, 512), pixels).size);
        EXPECT_GT(placed.size.height, 512);
        EXPECT_TRUE(placed.size.width == pixels.width || placed.size.height == pixels.height);

        RefPtr<Image> frame = host->readFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->getWidth(), static_cast<int>(placed.size.width));
        EXPECT_EQ(frame->getHeight(), static_cast<int>(placed.size.height));

        RenderTarget* photo = PrintScreenManager::getInstance()->printScreen();
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->getPixelsWide(), static_cast<int>(placed.size.width));
        EXPECT_EQ(photo->getPixelsHigh(), static_cast<int>(placed.size.height));
        EXPECT_EQ(photo->getContentSize(), Size(384, 512));

        began.clear();
        const Vec2 target(300, 100);
        clickWorld(target);
        ASSERT_EQ(began.size(), 1u);
        // Within the window pixel the click was rounded to.
        const float point = 384 / placed.size.width;
        EXPECT_NEAR(began[0].x, target.x, point);
        EXPECT_NEAR(began[0].y, target.y, point);
    }
    director()->getEventDispatcher().removeEventListener(touches.get());
    host->setFullscreen(false);
}

}  // namespace