/*
 * Plays a desktop host the way the game does: calls on ADManager reach the host given to
 * HostActivity::set, and isShowing tells which strip, card or sign is up. The looks of the message
 * and signs are read from the director's overlay. The steps frames and wait move the game's clock,
 * so limits are tested just before and just after they pass. The photo and mail tests swap PATH
 * and HOME for a scratch folder of shell scripts, whose answers then decide what the host does.
 * There getSDPictures comes first, because it picks the path that the save or mail call after it
 * works on.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/render/Image.h"
#include "game/app/GameScene.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/toolkit/DrawImageManager.h"
#include "game/toolkit/GameOther.h"
#include "game/host/desktop/DesktopHostActivity.h"
#include "game/toolkit/ADManager.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Fixture with a running scene and one host that shows adverts, attached and set as the current
// one before the test body starts. A derived fixture changes the advert setting through withAds.
class DesktopHostTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        director()->runWithScene(Scene::create());
        desktop.setAds(withAds());
        desktop.attach();
        HostActivity::set(&desktop);
        // These two are statics that outlive a test, so a video left ready by an earlier one would
        // otherwise count as ready here.
        ADManager::_isRewardCacheDone = false;
        ADManager::rewardCount = 0;
    }
    // SetUp calls this after the fixture is fully constructed, so an override in a derived fixture
    // takes effect. Called from the constructor, it would not.
    virtual bool withAds() const { return true; }
    DesktopHostActivity desktop;
};

// The desktop as it is played: no adverts.
class DesktopNoAdsTest : public DesktopHostTest {
protected:
    bool withAds() const override { return false; }
};

// A scratch folder with a bin/ of stand-in desktop commands, used as PATH and HOME.
class ScratchHome {
public:
    ScratchHome() {
        // mkdtemp writes the folder's real name over the X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/glimmora-home-XXXXXX";
        dir = mkdtemp(tmpl);
        ::mkdir((dir + "/bin").c_str(), 0755);
        // Just the variables that are set get an entry in saved; one that is unset leaves none for
        // the destructor to put back.
        for (const char* v : {"PATH", "HOME", "XDG_PICTURES_DIR"})
            if (const char* old = std::getenv(v)) saved.emplace_back(v, old);
        // PATH is replaced, not extended, so the machine's own xdg commands cannot answer in place
        // of the scripts. The script bodies therefore have to manage with shell built-ins.
        setenv("PATH", (dir + "/bin").c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        unsetenv("XDG_PICTURES_DIR");
    }
    ~ScratchHome() {
        // Cleared first because a test may have set it while saved has no entry for it; if it had
        // a value before, the loop below restores it.
        unsetenv("XDG_PICTURES_DIR");
        for (const auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
        // This runs after PATH is restored, since the shell could not find rm in the scratch bin
        // folder.
        std::system(("rm -rf " + dir).c_str());
    }
    // Writes an executable script into bin/. Calling it again with the same name truncates the
    // file, so a test can change a command's answer midway. The stream is a temporary, closed at
    // the end of its statement, so the script is complete before anyone can run it.
    void command(const std::string& name, const std::string& body) {
        std::string path = dir + "/bin/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
    }
    std::string dir;
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(DesktopHostTest, BannerIsAStripOverTheWindowThatReportsItself) {
    ADManager::menuOffY = 0;
    ADManager::showBanner();
    EXPECT_TRUE(desktop.isShowing("banner"));
    EXPECT_EQ(director()->getRunningScene()->getChildrenCount(), 0u);  // nothing enters the game's scene
    frames(1);
    EXPECT_FLOAT_EQ(ADManager::menuOffY, -120);
    ADManager::hideBanner();
    EXPECT_FALSE(desktop.isShowing("banner"));
    // menuOffY is static too: left at -120 it would shift the menus of a later test.
    ADManager::menuOffY = 0;
}

TEST_F(DesktopHostTest, InterstitialClosesByAClickOrByItself) {
    ADManager::showCBInterstial();
    EXPECT_TRUE(desktop.isShowing("interstitial"));
    tap({10, 10});
    EXPECT_FALSE(desktop.isShowing("interstitial"));
    ADManager::showAmobInterstial();
    // The two waits bracket the limit: 0.1 s short of it the advert is still up, and 0.2 s more
    // ends 0.1 s past it.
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
    // The video ended about 0.1 s ago and the next one needs the whole ready delay again, so the
    // flag must still be down here.
    EXPECT_FALSE(ADManager::_isRewardCacheDone);
    wait(DesktopHostActivity::REWARD_READY_DELAY + 0.1f);
    EXPECT_TRUE(ADManager::_isRewardCacheDone);
}

TEST_F(DesktopHostTest, WithoutAdsNothingShowsAndNoVideoIsEverReady) {
    DesktopHostActivity plain(false);
    ADManager::_isRewardCacheDone = true;  // whatever was believed before, the host says no at launch
    plain.attach();
    HostActivity::set(&plain);
    ADManager::menuOffY = 0;
    ADManager::showBanner();
    ADManager::showCBInterstial();
    ADManager::showAmobInterstial();
    ADManager::showRewardInterstial();
    // Waits past the moment a host with adverts would report a video ready, so a late report would
    // be caught as well.
    wait(DesktopHostActivity::REWARD_READY_DELAY + 0.1f);
    for (const char* what : {"banner", "interstitial", "reward"}) EXPECT_FALSE(plain.isShowing(what)) << what;
    EXPECT_FLOAT_EQ(ADManager::menuOffY, 0);
    EXPECT_FALSE(ADManager::_isRewardCacheDone);
    // The back-key message is no advert: it still shows.
    ADManager::showAlert();
    EXPECT_TRUE(plain.isShowing("message"));
    // plain is a local and dies at the end of this test, so the fixture's host becomes the current
    // one again first.
    HostActivity::set(&desktop);
}

// Takes half the content size in the node's own space and maps that to the world, so the node's
// position and its parents are accounted for. A 200 x 80 button gives the local point (100, 40).
Vec2 centreOf(Node* n) { return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2}); }

TEST_F(DesktopNoAdsTest, TheQuitMessageAsksInWordsAndClosesByStayByAClickOutsideOrByTheBackKey) {
    auto& events = director()->getEventDispatcher();
    // Looked up afresh at each call, because every case opens a new message. The actions below
    // call it when they run; while the table is being built there is no message to find.
    auto panel = [&] { return director()->getOverlay()->getChildByName("message")->getChildByName("panel"); };
    const struct {
        const char* how;
        std::function<void()> act;
        bool closes;
    } cases[] = {
        {"stay", [&] { tap(centreOf(panel()->getChildByName("stay"))); }, true},
        {"outside", [&] { tap({5, 5}); }, true},
        {"back key", [&] { events.dispatchKeyPressed(KeyCode::BACK), events.dispatchKeyReleased(KeyCode::BACK); }, true},
        {"on the panel between the buttons", [&] { tap(panel()->convertToWorldSpace({panel()->getContentSize().width / 2, 160})); }, false},
        {"pressed on leave, let go outside", [&] {
             events.dispatchTouchBegan(0, centreOf(panel()->getChildByName("quit")));
             events.dispatchTouchEnded(0, {5, 5});
         }, false},
    };
    for (const auto& c : cases) {
        ADManager::showAlert();
        ASSERT_TRUE(desktop.isShowing("message")) << c.how;
        // The message is drawn in the game's pictures: the question and two labelled buttons.
        EXPECT_EQ(static_cast<Sprite*>(panel())->getTexture(),
                  TextureCache::getInstance().addSpriteImage("desktop_quit_panel.png"));
        EXPECT_FALSE(static_cast<Sprite*>(panel())->getTexture()->isPlaceholder());
        c.act();
        EXPECT_EQ(desktop.isShowing("message"), !c.closes) << c.how;
        EXPECT_FALSE(director()->isQuitRequested()) << c.how;
        // Cases that leave the message open remove it here, so the next showAlert starts from a
        // clear overlay.
        if (Node* m = director()->getOverlay()->getChildByName("message")) m->removeFromParent();
    }
    // Leaving comes last because the cases above expect that no quit has been requested yet.
    ADManager::showAlert();
    tap(centreOf(panel()->getChildByName("quit")));
    EXPECT_TRUE(director()->isQuitRequested());
}

TEST_F(DesktopNoAdsTest, EscapeOnAPageOpensTheQuitMessageAndTheNextEscapeClosesIt) {
    director()->replaceScene(GameScene::createScene(1, false));
    frames(2);
    auto& events = director()->getEventDispatcher();
    auto escape = [&] {
        events.dispatchKeyPressed(KeyCode::BACK);
        events.dispatchKeyReleased(KeyCode::BACK);
        frames(1);
    };
    escape();
    EXPECT_TRUE(desktop.isShowing("message"));
    // Three presses must give open, closed, open. A page that also acted on the closing press
    // would have the message up again after the frame.
    escape();
    EXPECT_FALSE(desktop.isShowing("message")) << "the page heard the key that closed the message and asked again";
    escape();
    EXPECT_TRUE(desktop.isShowing("message"));
}

// The quit message takes the touch in progress from the page, as a cancel does: a mask stroke
// ends and the finger that moves on under the message paints nothing.
TEST_F(DesktopNoAdsTest, TheQuitMessageEndsATouchInProgressAsACancelDoes) {
    director()->replaceScene(GameScene::createScene(0, false));
    frames(1);
    wait(1.05f);
    ButtonMediator* page = ButtonMediator::buttonMediatorInstance;
    ASSERT_NE(page, nullptr);
    Node* brush = GameOther::seekNodeByName(ButtonMediator::_node, "brush1");
    ASSERT_NE(brush, nullptr);
    const Vec2 at = centreOf(brush);
    down(at);
    wait(0.25f);
    ASSERT_EQ(page->getDragTargetNode(), brush);
    const Vec2 face(384, 650);
    // Carries the brush from its place to the face in ten equal steps with a frame after each, as
    // a finger would, so a stroke is under way when the key comes.
    for (int i = 1; i <= 10; ++i) {
        move(at + (face - at) * (i / 10.0f));
        frames(1);
    }
    Image* kept = DrawImageManager::getInstance()->getDrawImageIcon("mianmo_kongbai.png");
    ASSERT_NE(kept, nullptr);
    auto& events = director()->getEventDispatcher();
    events.dispatchKeyPressed(KeyCode::BACK);
    events.dispatchKeyReleased(KeyCode::BACK);
    ASSERT_TRUE(desktop.isShowing("message"));
    // Copied after the message has opened, so paint laid before it is part of the reference and
    // only paint added later makes a difference.
    const std::vector<uint8_t> before(kept->getData(), kept->getData() + kept->getDataLen());
    for (int i = 1; i <= 10; ++i) {
        // The finger goes on from (372, 642) to (264, 570), still over the face, where a live
        // stroke would leave paint.
        move(face + Vec2(-12.0f * i, -8.0f * i));
        frames(1);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), kept->getData())) << "painted under the message";
    up(face);
    wait(0.4f);
    EXPECT_EQ(page->getDragTargetNode(), nullptr) << "the brush flew back";
    EXPECT_TRUE(brush->isVisible());
    // The finger that was down before the message opened is not a click on it, so letting go must
    // not close it.
    EXPECT_TRUE(desktop.isShowing("message"));
}

TEST_F(DesktopNoAdsTest, ASavedPhotoShowsASignWithItsFolderForAFewSeconds) {
    ScratchHome home;
    home.command("xdg-user-dir", "echo " + home.dir + "/Bilder");
    const std::string path = desktop.getSDPictures();
    desktop.savePrintScreen();
    ASSERT_TRUE(desktop.isShowing("saved"));
    Node* where = director()->getOverlay()->getChildByName("saved")->getChildByName("where");
    ASSERT_NE(where, nullptr);
    // "~/Bilder/Glimmora", a glyph a character.
    EXPECT_EQ(where->getChildrenCount(), std::string("~/Bilder/Glimmora").size());
    // Checked 0.1 s before the limit and then 0.5 s after it.
    wait(DesktopHostActivity::SAVED_SIGN_SECONDS - 0.1f);
    EXPECT_TRUE(desktop.isShowing("saved"));
    wait(0.6f);
    EXPECT_FALSE(desktop.isShowing("saved"));
}

TEST_F(DesktopNoAdsTest, AFailedSaveShowsASignWithTheReasonInWordsInPlaceOfTheSavedOne) {
    ScratchHome home;
    home.command("xdg-user-dir", "echo " + home.dir + "/Bilder");
    desktop.getSDPictures();
    desktop.savePrintScreen();
    ASSERT_TRUE(desktop.isShowing("saved"));
    desktop.showSaveFailed("no permission to write to ~/Bilder/Glimmora/and/a/long/way/down");
    EXPECT_FALSE(desktop.isShowing("saved"));
    ASSERT_TRUE(desktop.isShowing("unsaved"));
    // Two lines broken between words, the second cut short: a glyph a character.
    std::vector<size_t> lines;
    for (const auto& line : director()->getOverlay()->getChildByName("unsaved")->getChildren()) lines.push_back(line->getChildrenCount());
    // The first line breaks at the last space, after 25 characters. What is left is one path of 37
    // characters with no space to break at, so it is cut to 30.
    EXPECT_EQ(lines, (std::vector<size_t>{std::string("no permission to write to").size(), 30u}));
    wait(DesktopHostActivity::SAVED_SIGN_SECONDS + 0.5f);
    EXPECT_FALSE(desktop.isShowing("unsaved"));

    // A pictures folder that cannot be made says why at once.
    home.command("xdg-user-dir", "echo " + home.dir + "/file/Pictures");
    // A plain file stands where a parent folder would be needed, so making the folder fails
    // whatever rights the user running the test has.
    std::ofstream(home.dir + "/file") << "not a folder";
    EXPECT_EQ(desktop.getSDPictures(), "");
    EXPECT_TRUE(desktop.isShowing("unsaved"));
}

TEST_F(DesktopNoAdsTest, DamagedDataShowsACardAndAClickOrTheBackKeyEndsTheRunWithOne) {
    // Both ways of dismissing the card must end the run with code 1, so the whole sequence is
    // played once for each.
    for (bool byKey : {false, true}) {
        desktop.showCannotGoOn("bg_start.csb is damaged");
        ASSERT_TRUE(desktop.isShowing("damaged"));
        EXPECT_FALSE(director()->isQuitRequested()) << "the player has not read it yet";
        if (byKey) {
            director()->getEventDispatcher().dispatchKeyPressed(KeyCode::BACK);
            director()->getEventDispatcher().dispatchKeyReleased(KeyCode::BACK);
        } else
            tap({100, 100});
        EXPECT_TRUE(director()->isQuitRequested());
        EXPECT_EQ(director()->getQuitCode(), 1);
        // The next pass expects no quit request at first, so the director is reset and given a
        // scene, and the host is attached again.
        director()->reset();
        director()->runWithScene(Scene::create());
        desktop.attach();
    }
    // Without a screen of its own the run ends at once.
    desktop.setHeadless("/tmp");
    desktop.showCannotGoOn("bg_start.csb is damaged");
    EXPECT_EQ(director()->getQuitCode(), 1);
    EXPECT_FALSE(desktop.isShowing("damaged"));
}

TEST_F(DesktopHostTest, ThePicturesFolderIsWhatTheDesktopSaysThenTheEnvironmentThenHome) {
    ScratchHome home;
    const std::string localised = home.dir + "/Bilder";
    home.command("xdg-user-dir", "echo " + localised);
    setenv("XDG_PICTURES_DIR", (home.dir + "/env").c_str(), 1);
    EXPECT_EQ(DesktopHostActivity::userPicturesFolder(), localised);
    // With no pictures folder set, xdg-user-dir answers with the home folder itself.
    home.command("xdg-user-dir", "echo $HOME");
    EXPECT_EQ(DesktopHostActivity::userPicturesFolder(), home.dir + "/env");
    ::unlink((home.dir + "/bin/xdg-user-dir").c_str());
    EXPECT_EQ(DesktopHostActivity::userPicturesFolder(), home.dir + "/env");
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(DesktopHostActivity::userPicturesFolder(), home.dir + "/Pictures");
    // Without HOME the system's user database knows the home folder.
    unsetenv("HOME");
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(DesktopHostActivity::userPicturesFolder(), std::string(user->pw_dir) + "/Pictures");
    setenv("HOME", home.dir.c_str(), 1);

    home.command("xdg-user-dir", "echo " + localised);
    std::string path = desktop.getSDPictures();
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the path
    // starts with this text.
    EXPECT_EQ(path.rfind(localised + "/Glimmora/glimmora-", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    struct stat st;
    EXPECT_EQ(::stat((localised + "/Glimmora").c_str(), &st), 0) << "the folder is made";
    testsupport::LogRecorder rec;
    desktop.savePrintScreen();
    EXPECT_TRUE(rec.contains(path));
}

TEST_F(DesktopHostTest, MailHandsThePhotoToTheDesktopButAHeadlessRunStartsNothing) {
    ScratchHome home;
    const std::string marker = home.dir + "/mailed";
    // The script leaves its arguments in the marker file, so the file's existence shows the
    // command ran and its contents show what it was given.
    home.command("xdg-email", "echo \"$@\" > " + marker);
    auto mailed = [&] {
        // The command runs on its own; give it a moment.
        for (int i = 0; i < 100 && ::access(marker.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ::access(marker.c_str(), F_OK) == 0;
    };
    std::string path = desktop.getSDPictures();
    desktop.sendEmailPrintScreen();
    ASSERT_TRUE(mailed());
    std::ifstream in(marker);
    std::string args;
    std::getline(in, args);
    EXPECT_EQ(args, "--attach " + path);
    ::unlink(marker.c_str());

    DesktopHostActivity headless;
    headless.setHeadless(home.dir + "/shots/photos");
    path = headless.getSDPictures();
    EXPECT_EQ(path.rfind(home.dir + "/shots/photos/glimmora-", 0), 0u) << path;
    headless.sendEmailPrintScreen();
    headless.sharePrintScreen();
    // Nothing can signal that a command was not started, so this sits out the full 100 x 20 ms,
    // two seconds, before it counts as proof.
    EXPECT_FALSE(mailed());
}

// Without a mail program (xdg-email missing, or there but finding no mail program to start) the
// photo is kept where Save keeps it and a sign says so.
TEST_F(DesktopNoAdsTest, MailWithNoMailProgramShowsASignAndKeepsThePhoto) {
    for (bool hasCommand : {true, false}) {
        // Made inside the loop so the second pass gets an empty bin/, with no xdg-email left over
        // from the first.
        ScratchHome home;
        home.command("xdg-user-dir", "echo " + home.dir + "/Bilder");
        if (hasCommand) home.command("xdg-email", "echo 'xdg-email: no method available' >&2; exit 3");
        const std::string path = desktop.getSDPictures();
        // The path is just a name so far; a file has to exist there for the check that the photo
        // stays to mean anything.
        std::ofstream(path) << "png";
        desktop.sendEmailPrintScreen();
        // Real time and game time both have to pass: the sleep lets the outside command finish and
        // the frame lets the game move on. It gives up after 250 x 20 ms, five seconds.
        for (int i = 0; i < 250 && !desktop.isShowing("nomail"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            frames(1);
        }
        EXPECT_TRUE(desktop.isShowing("nomail")) << hasCommand;
        EXPECT_EQ(path.rfind(home.dir + "/Bilder/Glimmora/", 0), 0u) << path;
        EXPECT_EQ(::access(path.c_str(), F_OK), 0) << "the photo stays";
        wait(DesktopHostActivity::SAVED_SIGN_SECONDS + 0.5f);
        EXPECT_FALSE(desktop.isShowing("nomail"));
    }
    // A mail program that takes the photo: no sign.
    ScratchHome home;
    home.command("xdg-email", "exit 0");
    desktop.getSDPictures();
    desktop.sendEmailPrintScreen();
    // The absence of a sign cannot be polled for, so this runs its full second before looking.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        frames(1);
    }
    EXPECT_FALSE(desktop.isShowing("nomail"));
}

TEST_F(DesktopNoAdsTest, ReportsPastTheLimitAreDroppedWithOneLineUntilTheMainThreadCatchesUp) {
    // Lets reports still waiting from the setup be applied first, as they would take up room and
    // upset the exact counts below.
    frames(1);
    testsupport::LogRecorder rec;
    // No frame runs in between, so the reports pile up: the limit's worth are kept and the last 50
    // find no room. Those 50 share a single log line.
    for (int i = 0; i < HostCallbacks::MOST_WAITING_REPORTS + 50; ++i) HostCallbacks::rewardCacheDone(i % 2 == 0, i);
    size_t dropLines = 0;
    for (const auto& l : rec.lines) dropLines += l.find("dropped") != std::string::npos;
    EXPECT_EQ(dropLines, 1u);
    frames(1);
    size_t applied = 0;
    for (const auto& l : rec.lines) applied += l.find("_isRewardCacheDone") != std::string::npos;
    // Each applied report logs one line naming the flag, so the count shows that exactly the kept
    // ones arrived, none lost and none of the dropped ones let in.
    EXPECT_EQ(applied, static_cast<size_t>(HostCallbacks::MOST_WAITING_REPORTS));
    // Room again once they are applied.
    HostCallbacks::rewardCacheDone(true, 7);
    frames(1);
    EXPECT_EQ(ADManager::rewardCount, 7);
}

}  // namespace
