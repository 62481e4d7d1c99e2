#pragma once
// The real game, headless: a GL context (so pictures have their sizes), the baked resources, the
// silent audio backend and a host that records its calls. Each test starts from a fresh Director.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/core/GameData.h"
#include "game/app/LookFile.h"
#include "game/app/PrintScreen.h"
#include "game/app/StartScene.h"
#include "game/host/LookFolder.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/HostActivity.h"
#include "game/toolkit/ListMediator.h"
#include "game/toolkit/DrawImageManager.h"
#include "support/EngineFixture.h"

namespace testsupport {

class RecordingHost : public HostActivity {
public:
    void showAdmobJNI() override { calls.push_back("showAdmobJNI"); }
    void hideAdmobJNI() override { calls.push_back("hideAdmobJNI"); }
    void showChartBoostJNI() override { calls.push_back("showChartBoostJNI"); }
    void showAdmobInterstitialAdJNI() override { calls.push_back("showAdmobInterstitialAdJNI"); }
    void showMessage() override { calls.push_back("showMessage"); }
    void showCBRewardJNI() override { calls.push_back("showCBRewardJNI"); }
    std::string getSDPictures() override {
        calls.push_back("getSDPictures");
        return picturePath;
    }
    void savePrintScreen() override { calls.push_back("savePrintScreen"); }
    void sharePrintScreen() override { calls.push_back("sharePrintScreen"); }
    void sendEmailPrintScreen() override { calls.push_back("sendEmailPrintScreen"); }
    void showSaveFailed(const std::string& reason) override { calls.push_back("showSaveFailed: " + reason); }
    // Her look goes into `lookFolder` when a test names one.
    bool keepLook(const std::string& text) override { return LookFolder(lookFolder).write(text); }
    bool keptLook(std::string& text) override { return LookFolder(lookFolder).read(text); }
    std::string lookFolder;
    size_t count(const std::string& call) const {
        size_t n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    std::vector<std::string> calls;
    std::string picturePath = "/tmp/glimmora-test-photo.png";
};

// Windows a held tool's tip must land the same on: the design's shape at 1x and 2x, and a
// phone's tall frame as drawing-buffer pixels and as points.
struct WindowShape {
    engine::Size window;
    bool designShape;
};
inline const WindowShape kWindowsOfEveryShape[] = {
    {{768, 1024}, true}, {{1536, 2048}, true}, {{946, 2048}, false}, {{390, 844}, false}};

class GameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!gl()) gl() = engine::HeadlessContext::create(768, 1024);
    }
    // The context goes before the process's statics (the texture cache among them) do.
    static void TearDownTestSuite() {
        director()->reset();
        gl() = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(gl()) << "no GL ES context (EGL surfaceless) on this machine";
        director()->reset();
        // Every test starts from a new game's choices, as in a process of its own.
        GameData::getInstance()->restoreDefaults();
        DrawImageManager::getInstance()->forgetPaintings();
        LookFile::forgetRun();
        // No photo taken yet: an earlier test's snapshot (its target and sprite) goes.
        PrintScreenManager::getInstance()->releasePrintScreen();
        // The host's advert reports are a new process's: no banner pushing the menu down, no
        // rewarded video ready.
        ADManager::menuOffY = 0;
        ADManager::rewardCount = 0;
        ADManager::_isRewardCacheDone = false;
        // No list icon is being dragged out: an earlier test may have left that on, and a tap
        // on a list would choose nothing.
        ListMediator::isTableMove = false;
        // Pictures no node holds go, as at a page change: a test sees only what it loads itself.
        engine::TextureCache::getInstance().removeUnusedTextures();
        engine::Director::getInstance()->setFrameDrawer(&gl()->getFrameDrawer());
        setWindow(768, 1024);
        engine::FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
        audio = &engine::AudioEngine::getInstance().useSilentBackend();
        // Sound on, as a new process starts: an earlier test (a monkey's taps) may have switched
        // it off.
        StartScene::isSound = true;
        engine::AudioEngine::getInstance().setBackgroundMusicVolume(1);
        engine::AudioEngine::getInstance().setEffectsVolume(1);
        audio->clearCalls();
        HostActivity::set(&host);
    }
    void TearDown() override {
        HostActivity::set(nullptr);
        director()->reset();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void setWindow(float w, float h) { director()->setWinSize({w, h}); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->step(1.0f / 60);
    }
    // Advances the clock by whole frames covering `seconds`.
    static void wait(float seconds) { frames(static_cast<int>(seconds * 60 + 0.5f)); }
    // A node's middle in world points, and one finger's touches there.
    static engine::Vec2 centre(engine::Node* n) {
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    static engine::EventDispatcher& input() { return director()->getEventDispatcher(); }
    static void down(const engine::Vec2& p) { input().dispatchTouchBegan(0, p); }
    static void move(const engine::Vec2& p) { input().dispatchTouchMoved(0, p); }
    static void up(const engine::Vec2& p) { input().dispatchTouchEnded(0, p); }
    static void tap(const engine::Vec2& p) {
        down(p);
        up(p);
    }
    static engine::RefPtr<engine::HeadlessContext>& gl() {
        static engine::RefPtr<engine::HeadlessContext> context;
        return context;
    }

    engine::SilentAudioBackend* audio = nullptr;
    RecordingHost host;
};

}  // namespace testsupport
