#include "game/app/GameScene.h"

#include "engine/render/TextureCache.h"

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/action/Ease.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/ResourceArrival.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameBGLayer.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameMain.h"
#include "game/app/LookFile.h"
#include "game/app/MenuLayer.h"
#include "game/core/GameData.h"
#include "game/core/GameReaderManager.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/GamePages.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/DrawImageManager.h"
#include "game/toolkit/GameOther.h"

using namespace engine;

int GameScene::_houseIndex = 0;
bool GameScene::isrefresh = false;
GameScene* GameScene::gameScene = nullptr;

namespace {

struct HouseInfo {
    int pageZOrder;
    bool prev, next;
};

// Gives a house's page order and menu buttons. House 0, like an index without a case, has no
// previous button.
HouseInfo houseInfo(int house) {
    switch (house) {
        case 1: return {2, true, true};
        case 2: return {3, true, true};
        default: return {1, false, true};
    }
}

// A page changes inside an action's step, while the actions of the old page's nodes may still hold
// those nodes (they let go when the step ends): the pictures no page uses are let go at the
// start of the next frame, when only the new page's nodes are left.
void letGoOfUnusedPicturesNextFrame() {
    Director::getInstance()->runOnMainThread([] { TextureCache::getInstance().removeUnusedTextures(); });
}

}  // namespace

RefPtr<Scene> GameScene::createScene(int houseIndex, bool refresh) {
    // A new game: the rooms start afresh; the saved items stay on her.
    GameData::getInstance()->forgetRooms();
    DrawImageManager::getInstance()->forgetPaintings();
    LookFile::gameBegun();
    _houseIndex = houseIndex;
    isrefresh = refresh;
    return Scene::createWith(create());
}

RefPtr<GameScene> GameScene::create() { return createNode<GameScene>(); }

bool GameScene::init() {
    if (!Layer::init()) return false;
    initRoomContent();
    return true;
}

GameScene::~GameScene() {
    if (gameScene == this) gameScene = nullptr;
}

void GameScene::initRoomContent() {
    addChild(GameBGLayer::create(_houseIndex), 0, TAG_BG);
    auto stage = GameMain::create();
    addChild(stage, 0, TAG_MAIN);

    GameSoundManager::getInstance()->playBgSound("bg_makeup.mp3");
    // The pages' effects are decoded before their first use, here rather than on the start
    // screen, so a browser gets them with the houses' data instead of before the first frame.
    for (const char* effect : {"mianmo.mp3", "fenpu.wav", "tiedongxi.mp3", "liftbutton.mp3", "penshui.mp3",
                               "buttonclothes.mp3", "takephotos.mp3", "jianzi.mp3"})
        AudioEngine::getInstance().preloadEffect(effect);
    const HouseInfo info = houseInfo(_houseIndex);
    RefPtr<GameDragMediator> page = createPage(_houseIndex);
    page->setReaderUINode(GameMain::gameMainInstance ? GameMain::gameMainInstance->readerUINode : nullptr);
    page->setRefresh(isrefresh);
    page->setStage(this);
    addChild(page, info.pageZOrder, TAG_PAGE);

    createMenuLayer(info.prev, info.next);
    gameScene = this;
    ADManager::shownMenu = [] { return gameScene ? gameScene->getChildByTag(TAG_MENU) : nullptr; };

    GameEffectLayer::_s_instance = nullptr;
    GameEffectLayer::getInstance();
    addChild(GameEffectLayer::takePending(), 0, TAG_EFFECT);
    isRoomReady = true;
}

void GameScene::closeEyes() {
    if (GameMain::gameMainInstance) GameMain::gameMainInstance->RenwuBiyan();
}

void GameScene::openEyes() {
    if (GameMain::gameMainInstance) GameMain::gameMainInstance->Renwuzhengyan();
}

// A missing stage or biyan node counts as open eyes.
bool GameScene::eyesClosed() {
    engine::Node* eyes =
        GameMain::gameMainInstance ? GameOther::seekNodeByName(GameMain::gameMainInstance->readerUINode, "biyan") : nullptr;
    return eyes && eyes->isVisible();
}

bool GameScene::pageReady() {
    auto* page = dynamic_cast<GameDragMediator*>(getChildByTag(TAG_PAGE));
    return isRoomReady && page && page->pageReady();
}

bool GameScene::offerToMenu(engine::Touch* touch) {
    return menuLayer && menuLayer->menuButton(touch, false, hasPrevButton, hasNextButton);
}

void GameScene::closeMenuFor(engine::Touch* touch) {
    if (menuLayer) menuLayer->menuButton(touch, true, true, true);
}

void GameScene::showMenu() {
    if (menuLayer) menuLayer->setVisible(true);
}

void GameScene::popInMenuButtons(bool withArrows) {
    if (menuLayer) menuLayer->popInButtons(withArrows);
}

void GameScene::replaceLayer() {
    if (auto* page = dynamic_cast<GameDragMediator*>(getChildByTag(TAG_PAGE))) page->keepLook();
    for (int tag : {TAG_MAIN, TAG_BG, TAG_PAGE, TAG_MENU, TAG_EFFECT})
        if (Node* child = getChildByTag(tag)) removeChild(child, true);
    menuLayer = nullptr;
    initRoomContent();
    // The old page's pictures that the new one does not share.
    letGoOfUnusedPicturesNextFrame();
}

void GameScene::createMenuLayer(bool prev, bool next) {
    hasPrevButton = prev;
    hasNextButton = next;
    auto menu = MenuLayer::create();
    menuLayer = menu.get();
    addChild(menu, 5);
    menu->menuButton(nullptr, false, prev, next);
    menu->setTag(TAG_MENU);
}

void GameScene::setLoading(Node* parent, int index, bool fresh) {
    if (!parent) return;
    ADManager::hideBanner();
    if (gameScene) gameScene->isRoomReady = false;
    const Size& win = Director::getInstance()->getWinSize();
    auto loading = Sprite::create("loading.png");
    loading->setPosition(win.width / 2, win.height / 2);
    parent->addChild(loading, 100);
    loading->setScale(GameOther::getWindowBigScale());
    auto change = [index, fresh](Node* node) {
        // A scene left while its house was still coming (the home button) changes nothing.
        if (!node->isRunning()) return;
        _houseIndex = index;
        // The cover and its picture go before the page change lets go of what no page uses, so
        // the full-screen picture goes with it.
        node->removeFromParent();
        if (auto* cover = dynamic_cast<Sprite*>(node)) cover->setTexture(nullptr);
        if (index != 3 && gameScene) {
            isrefresh = fresh;
            gameScene->replaceLayer();
            isrefresh = false;
        } else {
            // The show keeps the dress-up page under it but not its background or menu.
            letGoOfUnusedPicturesNextFrame();
        }
        ADManager::showBanner();
    };
    // The cover is held until the change, which may wait for the house's resources.
    RefPtr<Node> cover(loading.get());
    loading->runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create([index, change, cover] {
                                             engine::whenResourcesArrive(resourcePart(index), [change, cover] { change(cover.get()); });
                                         })}));
}

const char* GameScene::resourcePart(int index) {
    static const char* const parts[] = {"spa", "makeup", "dressup", "dressup"};
    return parts[index >= 0 && index < 4 ? index : 0];
}

void GameScene::showTime() {
    ADManager::showAmobInterstial();
    GameSoundManager::getInstance()->playBgSound("bg_show.mp3");
    Node* bg = getChildByTag(TAG_BG);
    Node* page = getChildByTag(TAG_PAGE);
    // This reference keeps the stage alive between removeChild and addChild below, when no parent
    // holds it.
    RefPtr<Node> stage(getChildByTag(TAG_MAIN));
    Node* effect = getChildByTag(TAG_EFFECT);
    Node* menu = getChildByTag(TAG_MENU);

    auto show = GameReaderManager::getNodeReaderFile("bg_show.csb", "center", 1);
    addChild(show, 0);
    GameOther::setPageColour(0x3a, 0x2a, 0x55);
    Node* stars = show->getChildByName("star_node");
    // Run as an action, so the stars are made on a later action step and not within this call;
    // starEffect ignores a null star_node.
    runAction(CallFunc::create([stars] { starEffect(stars, 0.8f); }));

    if (stage) {
        // In front of the show background from now on.
        removeChild(stage.get(), false);
        addChild(stage, 0, TAG_MAIN);
    }
    auto* girlPage = dynamic_cast<GameDragMediator*>(page);
    if (Node* girl = girlPage ? girlPage->getReaderUINode() : nullptr) {
        const Size& win = Director::getInstance()->getWinSize();
        girl->runAction(EaseBackOut::create(MoveTo::create(1.0f, Vec2(win.width / 2, win.height / 2))));
    }
    if (bg) removeChild(bg, true);
    if (menu) removeChild(menu, true);
    menuLayer = nullptr;
    if (page) page->setVisible(false);
    if (effect) effect->setVisible(false);
    createMenuLayer(false, false);
    GameSoundManager::getInstance()->playBgSound("bg_show.mp3");
}

void GameScene::starEffect(Node* node, float s) {
    if (!node) return;
    const float k = GameOther::getWindowSmallScale();
    // One round takes a second: half a second turning one way and half turning back, so the angle
    // returns to where it began.
    auto twinkle = [](float rotate, float firstScale, float secondScale) {
        return RepeatForever::create(Sequence::create(
            {Spawn::create({RotateBy::create(0.5f, rotate), ScaleTo::create(0.5f, firstScale)}),
             Spawn::create({RotateBy::create(0.5f, -rotate), ScaleTo::create(0.5f, secondScale)})}));
    };
    // With s at 0.8, stars start at 0.24k. The first kind holds that size, then shrinks to 0.05k;
    // the second shrinks to 0.04k first and then grows back, so the two are out of step.
    auto twinkleA = twinkle(-30, k * 0.3f * s, k * 0.05f);
    auto twinkleB = twinkle(30, k * 0.05f * s, k * 0.3f * s);
    for (const char* picture : {"xingguang1_bg_show.png", "xingguang2_bg_show.png", "xingguang3_bg_show.png"}) {
        for (int i = 0; i < 30; ++i) {
            auto star = Sprite::create(picture);
            node->addChild(star);
            star->setScale(k * 0.3f * s);
            float x = static_cast<float>(randomInt(-384, 384));
            float y = static_cast<float>(randomInt(-512, 512));
            star->setPosition(x, y);
            star->setRotation(static_cast<float>(randomInt(0, 359)));
            star->setOpacity(0);
            star->runAction(FadeIn::create(0.5f));
            // A running action serves one node, so each star gets a clone. Per picture, i from 0
            // to 15 gives 16 stars the first twinkle and the other 14 the second.
            star->runAction(i <= 15 ? twinkleA->clone() : twinkleB->clone());
        }
    }
}
