// The game's frame through the real screens, headless: logo, start screen, the game scene's
// pages, the menu, show time and the way home.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/ResourceArrival.h"
#include "engine/render/TextureCache.h"
#include "game/app/GameScene.h"
#include "game/app/LogoMediator.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"
#include "game/toolkit/SpineNode.h"
#include "game/core/GameData.h"
#include "game/toolkit/ADManager.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Takes the middle of the node's own box, such as (50, 20) for 100 x 40, and converts it to the
// window, so scaled or shifted parents are accounted for.
Vec2 centreOf(Node* n) {
    const Size& s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

// Returns the first direct child of type T, or null for no scene or no match. The tests use it to
// tell which screen is running.
template <class T>
T* layerOf(Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& c : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

class FrameTest : public testsupport::GameTest {
protected:
    Scene* running() { return director()->getRunningScene(); }
    void startGame(int house) {
        director()->runWithScene(GameScene::createScene(house, false));
        frames(1);
        ASSERT_NE(GameScene::gameScene, nullptr);
        // The spa page takes no touch, the menu's included, until its tool strip has slid in;
        // the arrows act once the page has opened: the makeup strip slides in over 3 s, the
        // boutique's girl over 1 s.
        const float opening[] = {1.05f, 3.05f, 1.1f};
        wait(opening[house]);
    }
    void press(Node* n) {
        ASSERT_NE(n, nullptr);
        tap(centreOf(n));
    }
    int loadingPictures() {
        int n = 0;
        for (const auto& c : GameScene::gameScene->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(c.get())) n += s->getFileName() == "loading.png";
        return n;
    }
};

// The touch and the back key come in the first frame; neither may shorten the logo or bring up the
// quit message.
TEST_F(FrameTest, LogoShowsForOneAndAHalfSecondsAndIgnoresInput) {
    director()->runWithScene(LogoMediator::createScene());
    frames(1);
    ASSERT_NE(layerOf<LogoMediator>(running()), nullptr);
    tap({384, 512});
    director()->getEventDispatcher().dispatchKeyReleased(KeyCode::BACK);
    frames(88);  // 89 frames: 1.483 s
    EXPECT_NE(layerOf<LogoMediator>(running()), nullptr);
    EXPECT_EQ(host.count("showMessage"), 0u);
    frames(2);  // the 1.5 s callback, then the replacement at the next frame
    EXPECT_NE(layerOf<StartScene>(running()), nullptr);
    EXPECT_EQ(host.count("hideAdmobJNI"), 1u);
}

// A window size and the logo scale expected for it.
struct LogoCase {
    float w, h, scale;
};

// The logo covers the window, except on a frame so tall that covering it would cut the game's
// name: there the name (600 of the logo's 640 pixels) takes the window's width.
TEST_F(FrameTest, LogoCoversTheWindowWithTheWholeNameInside) {
    for (const LogoCase& c : {LogoCase{640, 960, 1}, LogoCase{1280, 960, 2}, LogoCase{768, 1024, 1.2f},
                              LogoCase{600, 960, 1}, LogoCase{768, 1706.67f, 1.28f}, LogoCase{640, 1920, 640 / 600.0f}}) {
        setWindow(c.w, c.h);
        auto scene = LogoMediator::createScene();
        auto* logo = layerOf<LogoMediator>(scene.get());
        scene->onEnter();
        ASSERT_EQ(logo->getChildrenCount(), 1u);
        EXPECT_FLOAT_EQ(logo->getChildren()[0]->getScaleX(), c.scale);
        scene->onExit();
        scene->cleanup();
    }
}

// On every frame shape the game allows, from a tall phone's 9 : 20 to the design's 3 : 4, what
// matters on the start screen lies inside the window once it has all come in: the start button
// with its halo at its largest, both girls and the title; the background still covers it.
TEST_F(FrameTest, TheStartScreensGirlsTitleAndButtonLieInsideTheWindowOnEveryShape) {
    for (float height : {1024.0f, 1365.33f, 1706.67f}) {
        setWindow(768, height);
        director()->runWithScene(StartScene::createScene(false));
        frames(1);
        auto* start = layerOf<StartScene>(running());
        ASSERT_NE(start, nullptr);
        wait(7.0f);
        const Rect window(0, 0, 768, height);
        const std::pair<const char*, Node*> parts[] = {{"halo", start->_startButton1}, {"button", start->_startButton2},
                                                       {"girl 1", start->_girlSkeleton1}, {"girl 2", start->_girlSkeleton2},
                                                       {"title", start->_titleSkeleton}};
        for (const auto& [what, node] : parts) {
            // What it draws (a skeleton's slots, a sprite's picture), in the window.
            const Rect box = node->getParent()->getNodeToWorldTransform().applyRect(node->getBoundingBox());
            EXPECT_TRUE(box.size.width > 50 && window.containsPoint(box.origin) &&
                        window.containsPoint({box.getMaxX(), box.getMaxY()}))
                << what << " at 768 x " << height << ": " << box.origin.x << ", " << box.origin.y << " to "
                << box.getMaxX() << ", " << box.getMaxY();
        }
        const Rect background = start->_centerNode->getChildByName("bg")->getWorldBoundingBox();
        EXPECT_TRUE(background.containsPoint({0, 0}) && background.containsPoint({768, height})) << height;
    }
    setWindow(768, 1024);
}

TEST_F(FrameTest, StartButtonShowsAtFourAndAHalfSecondsAndStartsOnce) {
    director()->runWithScene(StartScene::createScene(false));
    frames(1);
    auto* start = layerOf<StartScene>(running());
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->_startButton1, nullptr);
    // Taken while the button is still hidden, so the same point can be touched before and after it
    // appears.
    Vec2 button = centreOf(start->_startButton1);
    wait(4.4f);
    EXPECT_FALSE(start->_startButton1->isVisible());
    tap(button);  // hidden: nothing
    EXPECT_FALSE(start->_isStarted);
    wait(0.2f);
    EXPECT_TRUE(start->_startButton1->isVisible());
    // Forgets earlier sounds, so the count below covers these two taps alone: the second must not
    // play or start anything again.
    audio->clearCalls();
    tap(button);
    tap(button);
    EXPECT_EQ(audio->countCalls("playEffect", "buttonup.mp3"), 1u);
    wait(0.5f + 0.2f);
    frames(2);
    EXPECT_NE(layerOf<GameScene>(running()), nullptr);
    EXPECT_EQ(GameScene::_houseIndex, 0);
}

// Whatever happens in a test, the tests after it find every house's resources arrived.
struct HousesComing {
    HousesComing() { engine::setResourcesPending({"spa", "makeup", "dressup"}); }
    ~HousesComing() {
        for (const char* part : {"spa", "makeup", "dressup"}) engine::resourcesHaveArrived(part);
    }
};

// A browser still loading the houses' resources behind the start screen: the start button's
// loading picture stays up until the spa's have come (the other houses' may come later), then
// the spa opens.
TEST_F(FrameTest, TheStartButtonWaitsUnderTheLoadingPictureForTheSpasResourcesStillComing) {
    director()->runWithScene(StartScene::createScene(false));
    frames(1);
    auto* start = layerOf<StartScene>(running());
    ASSERT_NE(start, nullptr);
    wait(4.6f);
    HousesComing coming;
    tap(centreOf(start->_startButton1));
    wait(0.5f + 0.2f);
    wait(3);
    EXPECT_NE(layerOf<StartScene>(running()), nullptr);
    auto* loading = dynamic_cast<Sprite*>(start->getChildren().back().get());
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_EQ(loading->getTexture(), engine::TextureCache::getInstance().getTextureForKey("loading.png"));
    engine::resourcesHaveArrived("makeup");
    frames(2);
    EXPECT_NE(layerOf<StartScene>(running()), nullptr);
    engine::resourcesHaveArrived("spa");
    frames(2);
    EXPECT_NE(layerOf<GameScene>(running()), nullptr);
    EXPECT_EQ(GameScene::_houseIndex, 0);
}

// The next arrow to a house whose resources are still coming: the loading picture stays until
// they have come, the arrows take no press meanwhile, and then the house opens; a house that is
// there opens after the loading picture's 0.2 s.
TEST_F(FrameTest, AnArrowToAHouseStillComingWaitsUnderTheLoadingPicture) {
    startGame(0);
    HousesComing coming;
    engine::resourcesHaveArrived("spa");
    press(MenuLayer::backMenuSprite);
    wait(2.0f);
    TextureCache& cache = TextureCache::getInstance();
    EXPECT_EQ(loadingPictures(), 1);
    EXPECT_NE(cache.getTextureForKey("bg_mask.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("bg_makeup.png"), nullptr);
    tap(centreOf(MenuLayer::backMenuSprite));
    EXPECT_EQ(loadingPictures(), 1);
    engine::resourcesHaveArrived("makeup");
    frames(2);
    EXPECT_EQ(loadingPictures(), 0);
    EXPECT_EQ(GameScene::_houseIndex, 1);
    EXPECT_NE(cache.getTextureForKey("bg_makeup.png"), nullptr);
    wait(3.1f);
    press(MenuLayer::_backMenuSprite);
    wait(0.2f);
    EXPECT_EQ(loadingPictures(), 0);
    EXPECT_EQ(GameScene::_houseIndex, 0);
}

TEST_F(FrameTest, BackKeyOnTheStartScreenAsksForTheHostsMessageAndStays) {
    director()->runWithScene(StartScene::createScene(true));
    frames(1);
    EXPECT_EQ(host.count("hideAdmobJNI"), 1u);  // entered from the home button
    director()->getEventDispatcher().dispatchKeyReleased(KeyCode::BACK);
    frames(1);
    EXPECT_EQ(host.count("showMessage"), 1u);
    EXPECT_NE(layerOf<StartScene>(running()), nullptr);
}

TEST_F(FrameTest, NextAndPreviousArrowsChangeThePageBehindTheLoadingPicture) {
    startGame(0);
    EXPECT_EQ(MenuLayer::_backMenuSprite, nullptr);  // house 0: only the next arrow
    host.calls.clear();
    press(MenuLayer::backMenuSprite);
    EXPECT_EQ(loadingPictures(), 1);
    EXPECT_EQ(host.count("hideAdmobJNI"), 1u);
    EXPECT_FALSE(GameScene::gameScene->isRoomReady);
    TextureCache& cache = TextureCache::getInstance();
    EXPECT_NE(cache.getTextureForKey("bg_mask.png"), nullptr);
    wait(0.2f);
    EXPECT_EQ(loadingPictures(), 0);
    EXPECT_EQ(GameScene::_houseIndex, 1);
    EXPECT_TRUE(GameScene::gameScene->isRoomReady);
    // The spa page's background and the loading picture go at the start of the frame after the
    // page change.
    frames(1);
    EXPECT_EQ(cache.getTextureForKey("bg_mask.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("loading.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("bg_makeup.png"), nullptr);
    // The loading picture's end and the makeup page each ask for the banner.
    EXPECT_EQ(host.count("showAdmobJNI"), 2u);
    ASSERT_NE(MenuLayer::backMenuSprite, nullptr);
    ASSERT_NE(MenuLayer::_backMenuSprite, nullptr);
    for (int tag = GameScene::TAG_BG; tag <= GameScene::TAG_EFFECT; ++tag)
        EXPECT_NE(GameScene::gameScene->getChildByTag(tag), nullptr) << tag;
    wait(3.0f);  // the makeup page's arrows act once its strip has slid in
    press(MenuLayer::_backMenuSprite);
    wait(0.2f);
    EXPECT_EQ(GameScene::_houseIndex, 0);
}

// Two or three quick presses of the next arrow change the page once: the arrow of the page it led
// to takes no press until that page has opened.
TEST_F(FrameTest, QuickPressesOfTheNextArrowChangeThePageOnce) {
    for (float apart : {0.3f, 0.15f}) {
        startGame(0);
        const Vec2 next = centreOf(MenuLayer::backMenuSprite);
        for (int press = 0; press < (apart < 0.2f ? 3 : 2); ++press) {
            tap(next);
            wait(apart);
        }
        wait(0.5f);
        EXPECT_EQ(GameScene::_houseIndex, 1) << apart;
        // Once the makeup page has opened, its arrow goes on.
        wait(3.0f);
        tap(centreOf(MenuLayer::backMenuSprite));
        wait(0.3f);
        EXPECT_EQ(GameScene::_houseIndex, 2) << apart;
        tap(centreOf(MenuLayer::_backMenuSprite));
        wait(0.3f);
        EXPECT_EQ(GameScene::_houseIndex, 2) << "the boutique has not opened yet";
        wait(1.0f);
        tap(centreOf(MenuLayer::_backMenuSprite));
        wait(0.3f);
        EXPECT_EQ(GameScene::_houseIndex, 1) << apart;
    }
}

// The show is no new page: the dress-up page stays in the scene, hidden, while background and
// arrows go at once. The house index follows only when the loading picture ends.
TEST_F(FrameTest, ShowTimeReplacesTheBackgroundAndArrowsWithAStarField) {
    startGame(2);
    press(MenuLayer::backMenuSprite);
    frames(1);
    GameScene* scene = GameScene::gameScene;
    EXPECT_EQ(scene->getChildByTag(GameScene::TAG_BG), nullptr);
    EXPECT_EQ(MenuLayer::backMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::_backMenuSprite, nullptr);
    EXPECT_FALSE(scene->getChildByTag(GameScene::TAG_PAGE)->isVisible());
    EXPECT_EQ(GameScene::_houseIndex, 2);  // until the loading picture ends
    Node* stars = nullptr;
    // The star field sits one level down, in one of the scene's children, so each child is asked
    // for it by name.
    for (const auto& c : scene->getChildren())
        if (Node* s = c->getChildByName("star_node")) stars = s;
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getChildrenCount(), 90u);
    wait(0.2f);
    EXPECT_EQ(GameScene::_houseIndex, 3);
    EXPECT_EQ(host.count("showAdmobInterstitialAdJNI"), 1u);
    // The dress-up page's background went with the loading picture; the show's stays.
    TextureCache& cache = TextureCache::getInstance();
    EXPECT_EQ(cache.getTextureForKey("bg_dressup.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("loading.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("bg_show.png"), nullptr);
    EXPECT_EQ(audio->getMusic(), "bg_show.mp3");
}

TEST_F(FrameTest, FoldOutOpensAndClosesWithoutStraySprites) {
    startGame(0);
    MenuLayer* menu = GameScene::gameScene->menuLayer;
    const size_t closed = menu->getChildrenCount();
    // Five rounds make a leftover sprite add up, and closing after only three frames catches the
    // buttons while they are still flying out.
    for (int i = 0; i < 5; ++i) {
        press(MenuLayer::XMenuSprite);
        EXPECT_NE(MenuLayer::homeMenuSprite, nullptr);
        frames(3);
        press(MenuLayer::_XMenuSprite);
        EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
        frames(2);
    }
    // Sprites on their way out need time to remove themselves before the children are counted.
    wait(0.5f);
    EXPECT_EQ(menu->getChildrenCount(), closed);
    // A touch away from every button is left to the page.
    RefPtr<Touch> away(new Touch(0, {384, 300}));
    // False means the menu did not use the touch, which leaves it to the page.
    EXPECT_FALSE(menu->menuButton(away.get(), false, false, true));
}

TEST_F(FrameTest, SoundSwitchMutesByVolumeAndBack) {
    startGame(0);
    auto& engineAudio = AudioEngine::getInstance();
    // The first round switches the sound off and the second on again, so i == 1 stands for sound
    // on. Both volumes must follow the flag.
    for (int i = 0; i < 2; ++i) {
        press(MenuLayer::XMenuSprite);
        wait(1.0f);  // the fold-out flies out
        press(MenuLayer::soundMenuSprite);
        EXPECT_EQ(StartScene::isSound, i == 1);
        EXPECT_FLOAT_EQ(engineAudio.getBackgroundMusicVolume(), i == 1 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(engineAudio.getEffectsVolume(), i == 1 ? 1.0f : 0.0f);
        wait(0.3f);
    }
    // The sound button exists only in the open fold-out, so it is opened once more to see that its
    // picture matches the sound being on.
    press(MenuLayer::XMenuSprite);
    ASSERT_NE(MenuLayer::soundMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::soundMenuSprite->getFileName(), "anniu5.png");
}

TEST_F(FrameTest, RefreshRebuildsThePageAndResetsTheChoices) {
    startGame(1);
    GameData::getInstance()->setHairIndex(4);
    GameData::getInstance()->setEarringIndex(2);
    // The page before the refresh carries a marker; a rebuilt page has none, even where the
    // allocator hands the new page the old one's address.
    constexpr int kMarker = 4242;
    GameScene::gameScene->getChildByTag(GameScene::TAG_PAGE)->addChild(Node::create(), 0, kMarker);
    press(MenuLayer::XMenuSprite);
    wait(1.0f);
    audio->clearCalls();
    press(MenuLayer::refreshMenuSprite);
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), 1);
    EXPECT_EQ(GameData::getInstance()->getEarringIndex(), 0);
    wait(0.2f);
    Node* page = GameScene::gameScene->getChildByTag(GameScene::TAG_PAGE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getChildByTag(kMarker), nullptr);
    EXPECT_EQ(GameScene::_houseIndex, 1);
    EXPECT_EQ(audio->countCalls("playMusic", "bg_makeup.mp3"), 1u);
}

TEST_F(FrameTest, HomeBuildsANewStartSceneAndKeepsTheChoices) {
    startGame(0);
    GameData::getInstance()->setNecklaceIndex(5);
    // The number of living nodes with a fresh game scene and the fold-out closed, as the mark for
    // the comparison at the end.
    const int fresh = Node::liveCount();
    press(MenuLayer::XMenuSprite);
    wait(1.0f);
    press(MenuLayer::homeMenuSprite);
    frames(2);
    EXPECT_NE(layerOf<StartScene>(running()), nullptr);
    EXPECT_EQ(GameScene::gameScene, nullptr);
    EXPECT_EQ(GameData::getInstance()->getNecklaceIndex(), 5);
    GameData::getInstance()->setNecklaceIndex(0);
    // Back into the game: a new game scene of the same size as the first.
    director()->replaceScene(GameScene::createScene(0, false));
    frames(2);
    // A node kept alive by the first game scene or by the start screen would push the count over
    // the mark.
    EXPECT_EQ(Node::liveCount(), fresh);
}

TEST_F(FrameTest, ABannerMovesEveryNewMenuDown) {
    startGame(0);
    setWindow(768, 1024);
    ADManager::bannerCallBack();
    EXPECT_FLOAT_EQ(GameScene::gameScene->menuLayer->getPositionY(), -120);
    press(MenuLayer::backMenuSprite);
    wait(0.2f);
    EXPECT_FLOAT_EQ(GameScene::gameScene->menuLayer->getPositionY(), -120);
    ADManager::menuOffY = 0;
}

}  // namespace
