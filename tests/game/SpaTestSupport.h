#pragma once
#include <algorithm>
// The spa page through the real game scene: build it, wait out the strip's opening slide, find
// tools by name and touch them, and read the painted mask back.
//
// The page's tool layout "mask_ui.csb" is searched in the baked resources first; while it has
// not been baked, a small stand-in with the names the page needs (five pages, the face-mask
// tools with their shadows on the first, the table zone) is written to a scratch folder.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/core/GameReaderManager.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/toolkit/DrawImageManager.h"
#include "game/toolkit/GameOther.h"
#include "support/GameFixture.h"

namespace spatest {

// The folder holding the stand-in layout, written once a process.
inline const std::string& standInFolder() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/glimmora-spa-XXXXXX";
        std::string d = mkdtemp(tmpl);
        std::ostringstream tools;
        const char* names[] = {"brush1", "brush2", "puff3", "shower1", "steamer3_mask"};
        for (int i = 0; i < 5; ++i) {
            const int x = 100 + 140 * i;
            tools << (i ? "," : "") << R"({"type":"sprite","name":"_)" << names[i]
                  << R"(","picture":"anniu1.png","position":[)" << x << ",96]},"
                  << R"({"type":"sprite","name":")" << names[i] << R"(","picture":"anniu2.png","position":[)" << x
                  << ",110]}";
        }
        std::ostringstream pages;
        for (int i = 1; i <= 5; ++i)
            pages << (i > 1 ? "," : "") << R"({"name":"page)" << i << R"(","position":[)" << (i - 1) * 768
                  << R"(,0],"children":[)" << (i == 1 ? tools.str() : "") << "]}";
        std::ofstream(d + "/mask_ui.csb") << R"({"version":1,"root":{"name":"mask_ui","size":[768,1024],"children":[)"
                                          << R"({"type":"sprite","name":"zhuomian1","picture":"dotBlue.png",)"
                                          << R"("size":[768,60],"position":[384,250]},)"
                                          << R"({"name":"page","children":[)" << pages.str() << "]}]}}";
        return d;
    }();
    return dir;
}

class SpaTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR, standInFolder()});
    }

    // The spa page, ready for touches (its strip has slid in).
    void startSpa() {
        director()->runWithScene(GameScene::createScene(0, false));
        frames(1);
        ASSERT_NE(page(), nullptr);
        wait(1.05f);
    }
    static ButtonMediator* page() { return ButtonMediator::buttonMediatorInstance; }
    static engine::Node* strip() { return ButtonMediator::_node; }
    static engine::Node* girl() { return GameMain::gameMainInstance ? GameMain::gameMainInstance->readerUINode : nullptr; }
    static engine::Node* tool(const std::string& name) { return GameOther::seekNodeByName(strip(), name); }
    static engine::Sprite* mask() { return GameReaderManager::getSpriteFromParent(girl(), "mianmo_kongbai"); }
    static engine::Node* shadow(const std::string& name) {
        engine::Node* t = tool(name);
        return t && t->getParent() ? t->getParent()->getChildByName("_" + name) : nullptr;
    }
    static bool eyesClosed() {
        engine::Node* eyes = GameOther::seekNodeByName(girl(), "biyan");
        return eyes && eyes->isVisible();
    }
    static int particleCount(engine::Node* n) {
        int count = 0;
        for (const auto& c : n->getChildren()) count += dynamic_cast<engine::ParticleSystem*>(c.get()) != nullptr;
        return count;
    }

    // A point of the table zone that no tool covers: a swipe starts there.
    engine::Vec2 tablePoint() {
        engine::Node* table = GameOther::seekNodeByName(page(), "zhuomian1");
        EXPECT_NE(table, nullptr);
        if (!table) return {};
        const engine::Rect box = table->getWorldBoundingBox();
        for (float x = box.getMinX() + 4; x < box.getMaxX(); x += 8)
            for (float y = box.getMinY() + 4; y < box.getMaxY(); y += 8)
                if (!toolUnder({x, y})) return {x, y};
        ADD_FAILURE() << "every point of the table zone lies under a tool";
        return {};
    }
    bool toolUnder(const engine::Vec2& p) {
        for (const auto& pg : strip()->getChildren())
            for (const auto& t : pg->getChildren())
                if (GameOther::getIsClickNode(t.get(), p)) return true;
        return false;
    }
    // Pulls the strip by `dx` from the table zone in small steps and lets go.
    void swipe(float dx) {
        const engine::Vec2 from = tablePoint();
        down(from);
        for (int i = 1; i <= 4; ++i) {
            move(from + engine::Vec2(dx * i / 4, 1));
            frames(1);
        }
        up(from + engine::Vec2(dx, 1));
    }
    // A zig-zag of the finger across the face, `rows` sweeps between the heights given.
    void sweep(const engine::Vec2& from, float width, float lowY, float highY, int rows) {
        for (int r = 0; r <= rows; ++r) {
            const float y = highY - (highY - lowY) * r / rows;
            const float x0 = from.x + (r % 2 ? width : 0), x1 = from.x + (r % 2 ? 0 : width);
            for (int i = 0; i <= 8; ++i) {
                move({x0 + (x1 - x0) * i / 8, y});
                frames(1);
            }
        }
    }
    // Picks the tool up by holding it still past the 0.2 s hold.
    void holdUp(const std::string& name) {
        engine::Node* t = tool(name);
        ASSERT_NE(t, nullptr) << name;
        down(centre(t));
        frames(13);
        ASSERT_EQ(page()->getDragTargetNode(), t) << name;
    }

    // The kept mask picture and the painted value of a point of the mask sprite's space.
    static engine::Image* keptMask() { return DrawImageManager::getInstance()->getDrawImageIcon("mianmo_kongbai.png"); }
    static const uint8_t* painted(const engine::Image& img, int x, int y) { return img.pixel(x, img.getHeight() - y); }
    // The mask's blank picture as the file holds it: what painting starts from and washing returns to.
    static const engine::Image& blankMask() {
        static engine::RefPtr<engine::Image> blank = engine::Image::createFromFile("mianmo_kongbai.png");
        return *blank;
    }
    static bool isBlank(const engine::Image& img) {
        const engine::Image& blank = blankMask();
        return img.getDataLen() == blank.getDataLen() &&
               std::equal(img.getData(), img.getData() + img.getDataLen(), blank.getData());
    }
    static bool isBlankAt(const engine::Image& img, int x, int y) {
        const uint8_t* p = painted(img, x, y);
        return std::equal(p, p + 4, painted(blankMask(), x, y));
    }
};

}  // namespace spatest
