#include <gtest/gtest.h>

#include <cstdlib>

#include "game/app/GameScene.h"
#include "game/host/desktop/DesktopHostActivity.h"
#include "game/toolkit/ADManager.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class DesktopHostTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        director()->runWithScene(Scene::create());
        desktop.attach();
        HostActivity::set(&desktop);
        ADManager::_isRewardCacheDone = false;
        ADManager::rewardCount = 0;
    }
    DesktopHostActivity desktop;
};

TEST_F(DesktopHostTest, BannerIsAStripOverTheWindowThatReportsItself) {
    GameScene::menuOffY = 0;
    ADManager::showBanner();
    EXPECT_TRUE(desktop.isShowing("banner"));
    EXPECT_EQ(director()->getRunningScene()->getChildrenCount(), 0u);  // nothing enters the game's scene
    frames(1);
    EXPECT_FLOAT_EQ(GameScene::menuOffY, -120);
    ADManager::hideBanner();
    EXPECT_FALSE(desktop.isShowing("banner"));
    GameScene::menuOffY = 0;
}

TEST_F(DesktopHostTest, InterstitialClosesByAClickOrByItself) {
    ADManager::showCBInterstial();
    EXPECT_TRUE(desktop.isShowing("interstitial"));
    tap({10, 10});
    EXPECT_FALSE(desktop.isShowing("interstitial"));
    ADManager::showAmobInterstial();
    wait(DesktopHostActivity::INTERSTITIAL_SECONDS - 0.1f);
    EXPECT_TRUE(desktop.isShowing("interstitial"));
    wait(0.2f);
    EXPECT_FALSE(desktop.isShowing("interstitial"));
}

TEST_F(DesktopHostTest, RewardedVideoIsReadyAfterLaunchAndAgainAfterEachView) {
    wait(DesktopHostActivity::REWARD_READY_DELAY + 0.1f);
    EXPECT_TRUE(ADManager::_isRewardCacheDone);
    ADManager::showRewardInterstial();
    frames(1);
    EXPECT_FALSE(ADManager::_isRewardCacheDone);
    EXPECT_TRUE(desktop.isShowing("reward"));
    wait(DesktopHostActivity::REWARD_VIDEO_SECONDS + 0.1f);
    EXPECT_FALSE(desktop.isShowing("reward"));
    EXPECT_FALSE(ADManager::_isRewardCacheDone);
    wait(DesktopHostActivity::REWARD_READY_DELAY + 0.1f);
    EXPECT_TRUE(ADManager::_isRewardCacheDone);
}

TEST_F(DesktopHostTest, WithoutAdsNothingShowsAndNoVideoIsEverReady) {
    DesktopHostActivity plain(false);
    plain.attach();
    HostActivity::set(&plain);
    GameScene::menuOffY = 0;
    ADManager::showBanner();
    ADManager::showCBInterstial();
    ADManager::showAmobInterstial();
    ADManager::showRewardInterstial();
    wait(DesktopHostActivity::REWARD_READY_DELAY + 0.1f);
    for (const char* what : {"banner", "interstitial", "reward"}) EXPECT_FALSE(plain.isShowing(what)) << what;
    EXPECT_FLOAT_EQ(GameScene::menuOffY, 0);
    EXPECT_FALSE(ADManager::_isRewardCacheDone);
    // The back-key message is no advert: it still shows.
    ADManager::showAlert();
    EXPECT_TRUE(plain.isShowing("message"));
    HostActivity::set(&desktop);
}

TEST_F(DesktopHostTest, BackKeyMessageStaysOrQuits) {
    ADManager::showAlert();
    ASSERT_TRUE(desktop.isShowing("message"));
    Node* panel = director()->getOverlay()->getChildByName("message")->getChildByName("panel");
    Node* quit = panel->getChildByName("quit");
    Node* stay = panel->getChildByName("stay");
    tap(stay->convertToWorldSpace({stay->getContentSize().width / 2, stay->getContentSize().height / 2}));
    EXPECT_FALSE(desktop.isShowing("message"));
    EXPECT_FALSE(director()->isQuitRequested());
    ADManager::showAlert();
    panel = director()->getOverlay()->getChildByName("message")->getChildByName("panel");
    quit = panel->getChildByName("quit");
    tap(quit->convertToWorldSpace({quit->getContentSize().width / 2, quit->getContentSize().height / 2}));
    EXPECT_TRUE(director()->isQuitRequested());
}

TEST_F(DesktopHostTest, PhotosGoToThePicturesFolderAndSaveLogsThePath) {
    char tmpl[] = "/tmp/glimmora-pictures-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
    std::string path = desktop.getSDPictures();
    EXPECT_EQ(path.rfind(dir + "/Glimmora/glimmora-", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    testsupport::LogRecorder rec;
    desktop.savePrintScreen();
    EXPECT_TRUE(rec.contains(path));
    unsetenv("XDG_PICTURES_DIR");
    std::system(("rm -rf " + dir).c_str());
}

}  // namespace
