#pragma once
// The makeup page through the real game scene: build it, wait for the girl's entrance and the
// strip's opening slide, pick a brush of the strip up and move it, tip first, over her face; or
// turn the strip's pages with swipes on the table and touch its tools by name.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/SpaTestSupport.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/toolkit/GameOther.h"
#include "support/GameFixture.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/pages/makeup/MakeUpTools.h"

namespace makeuptest {

using spatest::SpaTest;

// The largest difference of one byte between two pictures; 256 for pictures of other sizes.
inline int maxDifferenceOf(const engine::Image& a, const engine::Image& b) {
    if (a.getDataLen() != b.getDataLen()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.getDataLen(); ++i) worst = std::max(worst, std::abs(a.getData()[i] - b.getData()[i]));
    return worst;
}

class MakeUpTest : public spatest::SpaTest {
protected:
    // The makeup page, its girl home from her entrance and its strip slid in.
    void startMakeUp(float w = 960, float h = 1280) {
        setWindow(w, h);
        director()->runWithScene(GameScene::createScene(1, false));
        frames(1);
        ASSERT_NE(page(), nullptr);
        wait(3.1f);
    }
    static MakeUpMediator* page() { return MakeUpMediator::makeupMediatorInstance; }
    static engine::Sprite* strip(const std::string& name) {
        return dynamic_cast<engine::Sprite*>(GameOther::seekNodeByName(MakeUpMediator::_node, name));
    }
    // Turns the strip to the tool's page, holds the tool still (or pulls it up) until the page
    // picks it up, and gives its drag icon a known size (none: the icon keeps the tool's).
    void pickUp(const std::string& name, const engine::Size& iconSize = {}) {
        engine::Sprite* tool = strip(name);
        ASSERT_NE(tool, nullptr) << name;
        const int toolPage = std::atoi(tool->getParent()->getName().c_str() + 4);
        while (1 - page()->_pageIndex < toolPage) swipe(-400);
        while (1 - page()->_pageIndex > toolPage) swipe(400);
        finger = centre(tool);
        down(finger);
        wait(0.15f);
        // The eyeliner pen is not picked by holding: a pull upward takes it.
        if (!page()->getDragTargetNode()) moveTo(finger + engine::Vec2(0, 60));
        ASSERT_EQ(page()->getDragTargetNode(), tool) << name << " was not picked up";
        ASSERT_NE(page()->getDragIcon(), nullptr);
        if (iconSize.width > 0) page()->getDragIcon()->setContentSize(iconSize);
    }
    void moveTo(const engine::Vec2& p) {
        finger = p;
        move(p);
    }
    // Lets go and waits for the tool's flight home.
    void release() {
        up(finger);
        wait(0.35f);
    }
    // The drag steps of the page without its gestures, for a node the page never picks up.
    void dragByHand(engine::Node* node, const std::vector<engine::Vec2>& points) {
        engine::RefPtr<engine::Touch> touch = new engine::Touch(0, centre(node));
        page()->setDragTargetNode(node);
        page()->onBegin(touch.get());
        for (const engine::Vec2& p : points) {
            touch->moveTo(p);
            page()->onMove(touch.get());
            page()->decodeGameEffect(touch.get());
        }
        page()->onEndCallBackManural();
    }
    // Pulls the strip by `dx` from the table, above every tool, and lets go.
    static void swipe(float dx) {
        const engine::Vec2 from(600, 285);
        down(from);
        for (int i = 1; i <= 4; ++i) {
            move(from + engine::Vec2(dx * i / 4, 1));
            frames(1);
        }
        up(from + engine::Vec2(dx, 1));
        wait(0.25f);
    }
    static engine::Sprite* layer(const char* name) {
        return GameReaderManager::getSpriteFromParent(GameReaderManager::getNodeFromParent(girl(), "face_kongbai"), name);
    }
    // A stroke of the strip's brush whose tip passes through `points`, in face-canvas pixels
    // (origin at the canvas's top-left, y down, as the face pictures are drawn), a frame a point.
    void strokeThrough(const std::string& name, const std::vector<engine::Vec2>& points) {
        engine::Sprite* tool = strip(name);
        ASSERT_NE(tool, nullptr) << name;
        pickUp(name);
        const MakeUpTool* family = makeUpToolOf(name);
        ASSERT_NE(family, nullptr) << name;
        engine::Sprite* canvas = layer(family->tipLayer);
        const engine::Vec2 reach = makeUpTip(*family, {0, 0}, page()->getDragIcon());
        for (const engine::Vec2& p : points) {
            moveTo(canvas->convertToWorldSpace({p.x, canvas->getContentSize().height - p.y}) - reach);
            frames(1);
        }
        release();
    }

    // Where the finger is.
    engine::Vec2 finger;
};

// The page's touches: built at 768 x 1024 without drawing, its pages turned by swipes on the
// table, its tools found by name and touched.
class MakeUpStripTest : public testsupport::GameTest {
protected:
    // Touch routing needs no pictures drawn; frames go much faster without.
    void SetUp() override {
        GameTest::SetUp();
        director()->setFrameDrawer(nullptr);
    }
    // The makeup page, built (its skeletons on) but still scrolling its strip in.
    void buildMakeUp() {
        director()->runWithScene(GameScene::createScene(1, false));
        frames(2);
        ASSERT_NE(page(), nullptr);
    }
    // The makeup page, ready for tool touches.
    void startMakeUp() {
        buildMakeUp();
        wait(3.05f);
        ASSERT_TRUE(page()->_isTouchReady);
    }
    static MakeUpMediator* page() { return MakeUpMediator::makeupMediatorInstance; }
    static engine::Node* strip() { return MakeUpMediator::_node; }
    static engine::Node* girl() { return GameMain::gameMainInstance ? GameMain::gameMainInstance->readerUINode : nullptr; }
    static engine::Node* tool(const std::string& name) { return GameOther::seekNodeByName(strip(), name); }
    static engine::Node* shadow(const std::string& name) {
        engine::Node* t = tool(name);
        return t && t->getParent() ? t->getParent()->getChildByName("_" + name) : nullptr;
    }
    static void tapAt(const engine::Vec2& p) {
        down(p);
        frames(1);
        up(p);
    }
    // A point of the table above every tool of every page.
    static engine::Vec2 tablePoint() { return {600, 285}; }
    // Pulls the strip by `dx` from the table in four moves and lets go.
    static void swipe(float dx, const engine::Vec2& from = tablePoint()) {
        down(from);
        for (int i = 1; i <= 4; ++i) {
            move(from + engine::Vec2(dx * i / 4, 1));
            frames(1);
        }
        up(from + engine::Vec2(dx, 1));
        wait(0.25f);
    }
    // Turns to page `n` (1 for the first) from the first page.
    static void turnTo(int n) {
        for (int i = 1; i < n; ++i) swipe(-400);
    }
};

}  // namespace makeuptest
