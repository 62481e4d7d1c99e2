#pragma once
// The dress-up page through the real game scene: a captured face made the way the makeup page
// makes one (the face layers drawn into a render target of the face canvas), the page built on
// house 2, its buttons, list icons and skeleton slots found by name, and the way into the show.
#include <string>

#include "engine/base/Random.h"
#include "engine/scene/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/core/GameData.h"
#include "game/pages/dressup/DressUpMediator.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/GameOther.h"
#include "support/GameFixture.h"

namespace dressuptest {

// A face on the 400 x 492 face canvas: skin, open eyes, brows and lips.
inline engine::RefPtr<engine::RenderTarget> makeFace() {
    auto face = engine::RenderTarget::create(400, 492);
    if (!face) return face;
    face->beginWithClear({0, 0, 0, 0});
    for (const char* layer : {"face_skin.png", "eye1.png", "chushieyebrows.png", "chushimouth.png"}) {
        auto s = engine::Sprite::create(layer);
        s->setPosition(200, 246);
        s->visit(engine::Renderer::current(), engine::AffineTransform::identity());
    }
    face->end();
    return face;
}

class DressUpTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::seedRandom(14);
    }
    void TearDown() override {
        GameData::getInstance()->setMakeUpRender(nullptr);
        GameTest::TearDown();
    }

    // The dress-up page with its buttons slid in; with a captured face unless `withFace` is false.
    void startDressUp(bool withFace = true) {
        if (withFace) GameData::getInstance()->setMakeUpRender(makeFace().get());
        director()->runWithScene(GameScene::createScene(2, false));
        frames(2);
        ASSERT_NE(page(), nullptr);
        ASSERT_NE(page()->getBackSkeleton(), nullptr);
        wait(3.2f);
    }
    static DressUpMediator* page() { return DressUpMediator::dressupMediatorInstance; }
    static engine::Node* girl() { return GameMain::gameMainInstance ? GameMain::gameMainInstance->readerUINode : nullptr; }
    static engine::Node* button(int k) {
        return GameOther::seekNodeByName(page()->getLeftNode(), "button" + std::to_string(k + 1) + "_dressup");
    }

    // Presses list button k and waits for the list to slide in.
    void openList(int k) {
        tap(centre(button(k)));
        wait(0.6f);
    }
    // The shown list's icon at position i, and its picture.
    static engine::Node* icon(int i) {
        auto& icons = GameData::getInstance()->_listIcons;
        return i < static_cast<int>(icons.size()) ? icons[i].get() : nullptr;
    }
    static engine::Node* iconPicture(int i) {
        engine::Node* n = icon(i);
        return n ? n->getChildByTag(DressUpMediator::kIconPictureTag) : nullptr;
    }
    // A choice, delivered as a tap on the icon delivers it.
    static void choose(int i) {
        auto* ic = dynamic_cast<GameListIconMediator*>(icon(i));
        ASSERT_NE(ic, nullptr) << "no icon " << i;
        ic->onClick();
    }

    // Whether the slot shows what skin `skin` holds for it.
    static bool wears(SpineNode* skeleton, const std::string& slotName, const std::string& skin) {
        engine::Slot* slot = skeleton ? skeleton->findSlot(slotName) : nullptr;
        const engine::Skin* s = skeleton ? skeleton->getSkeletonData()->findSkin(skin) : nullptr;
        if (!slot || !s) return false;
        const engine::Attachment* a = s->getAttachment(slot->getData().index, slot->getData().attachmentName);
        return a && slot->getAttachment() == a;
    }

    // The next arrow of the dress-up page's menu: the stage becomes the show.
    void enterShow() {
        ASSERT_NE(MenuLayer::backMenuSprite, nullptr);
        tap(centre(MenuLayer::backMenuSprite));
        wait(1.2f);
        ASSERT_TRUE(DressUpMediator::isShowTime);
        ASSERT_EQ(GameScene::_houseIndex, 3);
    }
};

}  // namespace dressuptest
