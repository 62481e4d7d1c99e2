#pragma once
// The makeup page through the real game scene: build it, wait for the girl's entrance and the
// strip's opening slide, pick a brush of the strip up and move it, tip first, over her face.
#include <string>
#include <vector>

#include "game/SpaTestSupport.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/pages/makeup/MakeUpTools.h"

namespace makeuptest {

using spatest::SpaTest;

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
    // Picks the strip's tool up where it lies and gives its drag icon a known size.
    void pickUp(const std::string& name, const engine::Size& iconSize) {
        engine::Sprite* tool = strip(name);
        ASSERT_NE(tool, nullptr) << name;
        touch = new engine::Touch(0, centre(tool));
        page()->setClickTargetNode(tool);
        page()->setDragTargetNode(tool);
        page()->onBegin(touch.get());
        ASSERT_NE(page()->getDragIcon(), nullptr);
        page()->getDragIcon()->setContentSize(iconSize);
    }
    void moveTo(const engine::Vec2& p) {
        touch->moveTo(p);
        page()->onMove(touch.get());
        page()->decodeGameEffect(touch.get());
    }
    void release() {
        DrawImageManager::getInstance()->onEndTouch();
        page()->onEndCallBackManural();
        page()->setClickTargetNode(nullptr);
    }
    static engine::Sprite* layer(const char* name) {
        return GameReaderManager::getSpriteFromParent(GameReaderManager::getNodeFromParent(girl(), "face_kongbai"), name);
    }
    // A stroke of the strip's brush whose tip passes through `points`, in face-canvas pixels
    // (origin at the canvas's top-left, y down, as the face pictures are drawn), a frame a point.
    void strokeThrough(const std::string& name, const std::vector<engine::Vec2>& points) {
        engine::Sprite* tool = strip(name);
        ASSERT_NE(tool, nullptr) << name;
        pickUp(name, tool->getContentSize());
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

    engine::RefPtr<engine::Touch> touch;
};

}  // namespace makeuptest
