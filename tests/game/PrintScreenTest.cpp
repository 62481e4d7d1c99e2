#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureStorage.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/PrintScreen.h"
#include "support/GameFixture.h"
#include "support/SmallDisk.h"

using namespace engine;

namespace {

Vec2 centreOf(Node* n) {
    const Size& s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

class PhotoTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        char tmpl[] = "/tmp/glimmora-photo-XXXXXX";
        dir = mkdtemp(tmpl);
        host.picturePath = dir + "/photo.png";
    }
    void TearDown() override {
        std::system(("rm -rf " + dir).c_str());
        GameTest::TearDown();
    }
    PrintScreen* openPhotoPage(int house) {
        director()->runWithScene(GameScene::createScene(house, false));
        frames(1);
        // The spa page takes no touch, the menu's included, until its tool strip has slid in;
        // the makeup and dress-up pages grow the menu's buttons in from nothing over 0.5 s.
        if (house == 0) wait(1.05f);
        else wait(0.55f);
        tap(centreOf(MenuLayer::XMenuSprite));
        wait(1.0f);
        tap(centreOf(MenuLayer::photoMenuSprite));
        for (const auto& c : director()->getRunningScene()->getChildren())
            if (auto* p = dynamic_cast<PrintScreen*>(c.get())) return p;
        return nullptr;
    }
    Node* page() { return GameScene::gameScene->getChildByTag(GameScene::TAG_PAGE); }
    static long modified(const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000L) : -1;
    }
    std::string dir;
};

TEST_F(PhotoTest, SnapshotHasTheLogoAndNoMenuAndThePageIsHidden) {
    PrintScreen* photo = openPhotoPage(0);
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(page()->isVisible());
    EXPECT_EQ(host.count("hideAdmobJNI"), 1u);
    EXPECT_EQ(GameScene::gameScene->getChildByTag(666), nullptr);  // the logo was only there for the snapshot
    EXPECT_TRUE(GameScene::gameScene->menuLayer->isVisible());
    auto shot = PrintScreenManager::getInstance()->_printTarget->newImage();
    ASSERT_TRUE(shot);
    // Compare with the game scene drawn as it is now: the snapshot lacks the menu toggle at the top
    // left and has the logo at the bottom right.
    auto reference = RenderTarget::create(768, 1024);
    reference->begin();
    GameScene::gameScene->visit(Renderer::current(), AffineTransform::identity());
    reference->end();
    auto frame = reference->newImage();
    ASSERT_TRUE(frame);
    auto differs = [&](int x, int y) {
        const uint8_t* a = shot->pixel(x, y);
        const uint8_t* b = frame->pixel(x, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
    };
    Vec2 toggle = centreOf(MenuLayer::XMenuSprite);
    // Rows from the top in pictures, y up in the world.
    int tx = static_cast<int>(toggle.x), ty = 1024 - static_cast<int>(toggle.y);
    EXPECT_TRUE(differs(tx, ty));
    int logoPixels = 0;
    for (int y = 1024 - 60; y < 1024 - 12; y += 4)
        for (int x = 768 - 120; x < 768 - 12; x += 4) logoPixels += differs(x, y);
    EXPECT_GT(logoPixels, 10);
}

TEST_F(PhotoTest, SavingTwiceWritesOnceAndAsksTheHostTwiceEachAfterAFifthOfASecond) {
    PrintScreen* photo = openPhotoPage(1);
    ASSERT_NE(photo, nullptr);
    host.calls.clear();
    tap(centreOf(photo->_saveButton));
    frames(1);
    long first = modified(host.picturePath);
    ASSERT_GT(first, 0) << "the photo was not written";
    auto written = Image::createFromFile(host.picturePath);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->getWidth(), 768);
    EXPECT_EQ(host.count("savePrintScreen"), 0u);
    wait(0.2f);
    EXPECT_EQ(host.count("savePrintScreen"), 1u);
    tap(centreOf(photo->_saveButton));
    tap(centreOf(photo->_emailButton));
    wait(0.25f);
    EXPECT_EQ(host.count("savePrintScreen"), 2u);
    EXPECT_EQ(host.count("sendEmailPrintScreen"), 1u);
    EXPECT_EQ(host.count("getSDPictures"), 1u);
    EXPECT_EQ(modified(host.picturePath), first);
}

// The snapshot's target outlives a page; one kept from a GL context that has gone (a new
// renderer that did not rebuild it) would draw nothing and save nothing, so it is made again.
TEST_F(PhotoTest, APhotoAfterTheGLContextWasReplacedIsTakenInTheNewOne) {
    ASSERT_NE(openPhotoPage(1), nullptr);
    ASSERT_NE(PrintScreenManager::getInstance()->_printTarget, nullptr);
    director()->reset();
    gl() = nullptr;
    gl() = engine::HeadlessContext::create(768, 1024);
    ASSERT_TRUE(gl());
    director()->setFrameDrawer(&gl()->getFrameDrawer());
    PrintScreen* photo = openPhotoPage(1);
    ASSERT_NE(photo, nullptr);
    RenderTarget* target = PrintScreenManager::getInstance()->_printTarget.get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getTexture()->getContextId(), Renderer::current()->getContextId());
    tap(centreOf(photo->_saveButton));
    frames(1);
    EXPECT_GT(modified(host.picturePath), 0) << "the photo was not written";
}

TEST_F(PhotoTest, ASaveOntoAFullDiskLeavesNoFileShowsWhyAndTheNextSaveAfterSpaceIsFreedWritesIt) {
    testsupport::SmallDisk disk(16 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    host.picturePath = disk.dir() + "/photo.png";
    PrintScreen* photo = openPhotoPage(1);
    ASSERT_NE(photo, nullptr);
    host.calls.clear();
    tap(centreOf(photo->_saveButton));
    wait(0.25f);
    EXPECT_EQ(host.count("showSaveFailed: the disk is full"), 1u);
    EXPECT_EQ(host.count("savePrintScreen"), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(disk.dir())) << "a part of the photo or its temporary was left";

    ASSERT_TRUE(disk.resize(16 * 1024 * 1024));
    tap(centreOf(photo->_saveButton));
    wait(0.25f);
    EXPECT_EQ(host.count("getSDPictures"), 2u);
    EXPECT_EQ(host.count("savePrintScreen"), 1u);
    auto written = Image::createFromFile(host.picturePath);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->getWidth(), 768);
}

TEST_F(PhotoTest, CloseButtonAndBackKeyBothShowThePageAgainAndTheKeyGoesNoFurther) {
    PrintScreen* photo = openPhotoPage(0);
    ASSERT_NE(photo, nullptr);
    // The spa page asked for the banner when it was built; closing asks again.
    const size_t banners = host.count("showAdmobJNI");
    const long long withPhoto = TextureStorage::getLiveBytes();
    tap(centreOf(photo->_closeButton));
    frames(1);
    EXPECT_TRUE(page()->isVisible());
    EXPECT_LE(TextureStorage::getLiveBytes(), withPhoto - 768 * 1024 * 4) << "the snapshot outlived its page";
    EXPECT_EQ(host.count("showAdmobJNI"), banners + 1);
    EXPECT_EQ(host.count("showChartBoostJNI"), 1u);
    photo = openPhotoPage(0);
    ASSERT_NE(photo, nullptr);
    // Pressed and released, as a keyboard or a phone sends it.
    director()->getEventDispatcher().dispatchKeyPressed(KeyCode::BACK);
    director()->getEventDispatcher().dispatchKeyReleased(KeyCode::BACK);
    frames(1);
    EXPECT_TRUE(page()->isVisible());
    EXPECT_EQ(host.count("showMessage"), 0u) << "the back key reached the page below the photo page";
    EXPECT_EQ(host.count("showChartBoostJNI"), 2u);
    for (const auto& c : director()->getRunningScene()->getChildren())
        EXPECT_EQ(dynamic_cast<PrintScreen*>(c.get()), nullptr);
    // With the photo page gone the page hears the key again.
    director()->getEventDispatcher().dispatchKeyReleased(KeyCode::BACK);
    EXPECT_EQ(host.count("showMessage"), 1u);
}

TEST_F(PhotoTest, TouchesNeverReachTheGameAndNoPathMeansNoHostCall) {
    host.picturePath = "";
    PrintScreen* photo = openPhotoPage(0);
    ASSERT_NE(photo, nullptr);
    // The menu toggle lies under the photo page: it must not open.
    tap(centreOf(MenuLayer::XMenuSprite));
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
    testsupport::LogRecorder rec;
    tap(centreOf(photo->_saveButton));
    wait(0.3f);
    EXPECT_TRUE(rec.contains("no picture path"));
    EXPECT_EQ(host.count("savePrintScreen"), 0u);
}

// The buttons are placed and sized in the frame's units on every window: apart from each other
// and from the logo in the snapshot's corner, inside the window, and the close button at least
// as large as a menu button.
TEST_F(PhotoTest, ButtonsKeepApartInsideTheWindowAndTheCloseButtonIsAMenuButtonsSize) {
    for (const Size win : {Size(384, 512), Size(768, 1024), Size(1536, 2048), Size(525, 700)}) {
        SCOPED_TRACE(std::to_string(int(win.width)) + "x" + std::to_string(int(win.height)));
        setWindow(win.width, win.height);
        PrintScreen* photo = openPhotoPage(0);
        ASSERT_NE(photo, nullptr);
        RenderTarget* shot = nullptr;
        for (const auto& c : photo->getChildren())
            if (auto* t = dynamic_cast<RenderTarget*>(c.get())) shot = t;
        ASSERT_NE(shot, nullptr);
        // The logo as the snapshot shows it: its box in the picture, through the snapshot's place.
        const float bx = win.width / 768, by = win.height / 1024, ss = std::min(bx, by);
        const Rect inPicture(win.width - 10 * bx - 170 * ss, 10 * by, 170 * ss, 62 * ss);
        const Vec2 a = shot->convertToWorldSpace(inPicture.origin);
        const Vec2 b = shot->convertToWorldSpace({inPicture.getMaxX(), inPicture.getMaxY()});
        const Rect logo(a.x, a.y, b.x - a.x, b.y - a.y);

        const struct {
            const char* name;
            Rect box;
        } parts[] = {{"close", photo->_closeButton->getBoundingBox()},
                     {"save", photo->_saveButton->getBoundingBox()},
                     {"send", photo->_emailButton->getBoundingBox()},
                     {"logo", logo}};
        for (const auto& p : parts) {
            EXPECT_GE(p.box.getMinX(), 0) << p.name;
            EXPECT_GE(p.box.getMinY(), 0) << p.name;
            EXPECT_LE(p.box.getMaxX(), win.width) << p.name;
            EXPECT_LE(p.box.getMaxY(), win.height) << p.name;
            for (const auto& q : parts)
                if (&p < &q) EXPECT_FALSE(p.box.intersectsRect(q.box)) << p.name << " overlaps " << q.name;
        }
        const Rect menu = MenuLayer::XMenuSprite->getBoundingBox();
        EXPECT_GE(parts[0].box.size.width, menu.size.width - 0.5f);
        EXPECT_GE(parts[0].box.size.height, menu.size.height - 0.5f);

        // A tap a fifth of the button's width from its centre still closes the page.
        const Vec2 centre(parts[0].box.getMidX(), parts[0].box.getMidY());
        tap({centre.x + parts[0].box.size.width / 5, centre.y - parts[0].box.size.height / 5});
        frames(2);
        EXPECT_TRUE(page()->isVisible());
        GameTest::TearDown();
        GameTest::SetUp();
    }
}

}  // namespace