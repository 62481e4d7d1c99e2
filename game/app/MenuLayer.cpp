/*
 * Builds the menu's buttons and acts on the touches that pages hand to menuButton. Its first call
 * builds the toggle and the arrows; later calls test the touch against the fold-out if it is open,
 * then the toggle, then the arrows, and tell whether it was used. The sprites sit in statics
 * shared by all menus, and a set homeMenuSprite is what marks the fold-out as open. Arrows change
 * the page through GameScene::setLoading, and the next arrow on house 2 also starts the show.
 */
#include "game/app/MenuLayer.h"

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/action/Ease.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameScene.h"
#include "game/app/PrintScreen.h"
#include "game/app/StartScene.h"
#include "game/core/GameData.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/dressup/DressUpMediator.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/GameOther.h"

using namespace engine;

// These are plain pointers that own nothing: the layer's child list keeps the sprites alive. Null
// means that the button was not built or that the fold-out is closed.
Sprite* MenuLayer::XMenuSprite = nullptr;
Sprite* MenuLayer::_XMenuSprite = nullptr;
Sprite* MenuLayer::backMenuSprite = nullptr;
Sprite* MenuLayer::_backMenuSprite = nullptr;
Sprite* MenuLayer::homeMenuSprite = nullptr;
Sprite* MenuLayer::soundMenuSprite = nullptr;
Sprite* MenuLayer::refreshMenuSprite = nullptr;
Sprite* MenuLayer::photoMenuSprite = nullptr;
Sprite* MenuLayer::starMenuSprite = nullptr;

namespace {

// Only forgets the pointers; the sprites stay children of their layer.
void clearStatics() {
    MenuLayer::XMenuSprite = MenuLayer::_XMenuSprite = MenuLayer::backMenuSprite = MenuLayer::_backMenuSprite =
        nullptr;
    MenuLayer::homeMenuSprite = MenuLayer::soundMenuSprite = MenuLayer::refreshMenuSprite =
        MenuLayer::photoMenuSprite = MenuLayer::starMenuSprite = nullptr;
}

// A button that is not there, such as an arrow this page does not have, is null and counts as
// missed.
bool hit(Sprite* s, Touch* t) { return s && GameOther::getIsClickNode(s, t->getLocation()); }

// A button's picture size, from the texture cache (the menu loads these pictures anyway).
Size pictureSize(const char* picture) {
    Texture* t = TextureCache::getInstance().addSpriteImage(picture);
    return t ? t->getContentSize() : Size();
}

void playButton() { GameSoundManager::getInstance()->playEffect("buttonup.mp3"); }

// The dress-up page's left panel makes way for an opening fold-out and comes back when it
// closes.
void resetDressUpButtons(bool opening) {
    // On pages other than dress-up there is no instance or no panel, and the call does nothing, so
    // the menu can call it on every page.
    DressUpMediator* page = DressUpMediator::dressupMediatorInstance;
    Node* panel = page ? page->getLeftNode() : nullptr;
    if (!panel) return;
    for (const auto& child : panel->getChildren()) {
        Node* c = child.get();
        const bool isClick = c->getName() == "dressbutton_click";
        // A close that comes while the opening move still runs must not let it finish off
        // screen.
        c->stopAllActions();
        if (opening) {
            if (isClick) c->setVisible(!c->isVisible());
            c->runAction(MoveTo::create(0.2f, Vec2(-200, c->getPositionY())));
        } else {
            if (isClick) {
                c->setPositionX(0);
                c->setVisible(!c->isVisible());
            }
            c->setPositionX(-c->getContentSize().width);
        }
    }
}

}  // namespace

// Clearing the statics makes XMenuSprite null, which is how menuButton knows that it has to build.
// Pointers left from an earlier menu would make the new one skip its buttons.
MenuLayer::MenuLayer() : _winSize(Director::getInstance()->getWinSize()) { clearStatics(); }

// This body runs before the base class lets go of its children, so the toggle's parent can still
// be read. When a newer menu has already built its buttons, the parent differs and its statics are
// left alone.
MenuLayer::~MenuLayer() {
    // The statics describe the newest menu; a menu going away takes its own sprites with it.
    if (XMenuSprite && XMenuSprite->getParent() == this) clearStatics();
}

RefPtr<MenuLayer> MenuLayer::create() { return createNode<MenuLayer>(); }

Sprite* MenuLayer::addButton(const char* picture, const Vec2& position, float scale) {
    auto s = Sprite::create(picture);
    s->setPosition(position);
    s->setScale(scale);
    addChild(s);
    // The raw pointer stays valid after the local reference ends because addChild has made the
    // layer hold the sprite; it lasts until the sprite is removed.
    return s.get();
}

void MenuLayer::popInButtons(bool withArrows) {
    std::vector<Sprite*> buttons{XMenuSprite};
    if (withArrows) buttons.insert(buttons.end(), {backMenuSprite, _backMenuSprite});
    for (Sprite* button : buttons) {
        if (!button) continue;
        // The size to grow to is read before the scale is set to 0. An arrow at 0.8 starts from
        // nothing, swings a little past 0.8 and settles there.
        const float sx = button->getScaleX(), sy = button->getScaleY();
        button->setScale(0);
        button->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, sx, sy)));
    }
}

// The call that builds the buttons returns true without looking at the touch, so a page has to
// make it once before its touches can reach a button.
bool MenuLayer::menuButton(Touch* touch, bool closeOnly, bool prev, bool next) {
    // Read anew on every call, so a changed offset takes effect at the next touch.
    setPositionY(ADManager::menuOffY);
    const float ss = GameOther::getWindowSmallScale();
    const float W = _winSize.width, H = _winSize.height;
    if (!XMenuSprite) {
        Size s3 = pictureSize("anniu3.png"), s4 = pictureSize("anniu4.png");
        // With a picture 100 high and a scale of 1 the centre lies 60 below the top edge, which
        // leaves a gap of 10; at a scale of 0.5 it lies 30 below, with a gap of 5.
        float y = H - (s3.height / 2 + 10) * ss;
        XMenuSprite = addButton("anniu3.png", {s3.width / 2 * ss + 10, y}, ss);
        _XMenuSprite = addButton("anniu4.png", {s4.width / 2 * ss + 10, y}, ss);
        _XMenuSprite->setVisible(false);
        // Both arrows are placed by the toggle picture's width. With that width at 100, a scale of
        // 1 and a window 768 wide, the next arrow is centred at 708 and the previous one at 603, 5
        // apart when their pictures are as wide.
        if (next) backMenuSprite = addButton("anniu2.png", {W - s3.width / 2 * ss - 10, y}, ss);
        if (prev) _backMenuSprite = addButton("anniu1.png", {W - s3.width / 2 * ss - s3.width * ss - 15, y}, ss);
        return true;
    }
    if (!touch) return false;

    // With the fold-out closed, closeOnly changes nothing: the toggle and the arrows below still
    // answer.
    if (closeOnly && isOpen()) {
        closeMenu();
        return true;
    }
    if (isOpen()) {
        if (hit(homeMenuSprite, touch)) {
            playButton();
            Director::getInstance()->replaceScene(StartScene::createScene(true));
            GameSoundManager::getInstance()->stopAllEffect();
            return true;
        }
        if (hit(soundMenuSprite, touch)) {
            playButton();
            auto& audio = AudioEngine::getInstance();
            const char* picture;
            // The flag still holds the state before the press, so true means that sound is now
            // being turned off. Only the volumes change; nothing is stopped.
            if (StartScene::isSound) {
                audio.setBackgroundMusicVolume(0);
                audio.setEffectsVolume(0);
                picture = "anniu6.png";
            } else {
                audio.setBackgroundMusicVolume(1.0f);
                audio.setEffectsVolume(1.0f);
                picture = "anniu5.png";
            }
            StartScene::isSound = !StartScene::isSound;
            // The picture is changed by swapping the sprite where it stands. The new one must be
            // in the static before closeMenu, which flies home whatever the static points to.
            Vec2 at = soundMenuSprite->getPosition();
            soundMenuSprite->removeFromParent();
            soundMenuSprite = addButton(picture, at, ss);
            closeMenu();
            return true;
        }
        if (hit(refreshMenuSprite, touch)) {
            playButton();
            int house = GameScene::_houseIndex;
            if (house == 3 && DressUpMediator::dressupMediatorInstance)
                DressUpMediator::dressupMediatorInstance->resetShowPos();
            // The new page is built after the loading delay, not in this call, so it already finds
            // the items reset below. The reset covers the items of the whole look, whichever page
            // was refreshed.
            if (house <= 2 && GameScene::gameScene) GameScene::setLoading(GameScene::gameScene, house, true);
            GameData* data = GameData::getInstance();
            data->setEarringIndex(0);
            data->setNecklaceIndex(0);
            data->setHairIndex(1);
            data->setDressIndex(GameData::NO_DRESS);
            data->clearJewels();
            data->setShoseIndex(0);
            return true;
        }
        if (hit(photoMenuSprite, touch)) {
            GameScene* scene = GameScene::gameScene;
            // The photo is drawn from the game scene as soon as PrintScreen enters, so the page
            // has to be hidden before that. PrintScreen::close shows it again, except on house 3.
            if (scene)
                if (Node* page = scene->getChildByTag(GameScene::TAG_PAGE)) page->setVisible(false);
            GameSoundManager::getInstance()->playEffect("takephotos.mp3");
            // The photo page is added beside the game scene, not into it, because its snapshot
            // draws that scene with all its children.
            if (scene && scene->getParent()) scene->getParent()->addChild(PrintScreen::create(), 0, GameScene::TAG_EFFECT);
            closeMenu();
            return true;
        }
    }
    // The arrows and the toggle never overlap, so the arrows act the same whether or not the
    // fold-out is open.
    if (hit(XMenuSprite, touch) || hit(_XMenuSprite, touch)) {
        if (isOpen()) {
            closeFoldOut(true);
            resetDressUpButtons(false);
        } else {
            openFoldOut();
        }
        return true;
    }
    // A press on an arrow before the page it led to has opened does nothing: a double tap
    // would otherwise pass through that page to the one after.
    const bool arrowsReady = !GameScene::gameScene || GameScene::gameScene->pageReady();
    if (hit(backMenuSprite, touch)) {
        // A press that comes too early is still reported as used, so the page does not take it for
        // a touch of its own.
        if (arrowsReady) backMenuFunc(backMenuSprite);
        return true;
    }
    if (hit(_backMenuSprite, touch)) {
        if (arrowsReady) _backMenuFunc(_backMenuSprite);
        return true;
    }
    return false;
}

void MenuLayer::openFoldOut() {
    playButton();
    const float ss = GameOther::getWindowSmallScale();
    XMenuSprite->setVisible(false);
    _XMenuSprite->setVisible(true);
    // The hidden sprite has to end at its normal scale, since closeFoldOut shows it again without
    // setting one.
    XMenuSprite->runAction(Sequence::create(
        {ScaleBy::create(0.2f, 0.1f), ScaleTo::create(0.2f, -0.1f), ScaleTo::create(0.2f, ss)}));
    const Size s3 = pictureSize("anniu3.png");
    // With a picture 100 high and a scale of 1 the step is 110: sound comes to rest 110 below the
    // toggle, refresh 220, photo 330 and the hidden star 440, while home goes sideways.
    const float d = s3.height * ss + 10;
    const Vec2 at = XMenuSprite->getPosition();
    const float scale = _winSize.width / 768.0f;
    auto foldOut = [&](const char* picture, const Vec2& offset) {
        Sprite* s = addButton(picture, at, scale);
        s->runAction(EaseElasticOut::create(MoveBy::create(1.0f, offset), 0.2f));
        return s;
    };
    homeMenuSprite = foldOut("anniu10.png", {s3.width * ss + 10, 0});
    soundMenuSprite = foldOut(StartScene::isSound ? "anniu5.png" : "anniu6.png", {0, -d});
    refreshMenuSprite = foldOut("anniu7.png", {0, -2 * d});
    photoMenuSprite = foldOut("anniu8.png", {0, -3 * d});
    starMenuSprite = foldOut("anniu9.png", {0, -4 * d});
    starMenuSprite->setVisible(false);
    resetDressUpButtons(true);
}

void MenuLayer::closeFoldOut(bool withSound) {
    if (withSound) playButton();
    if (!isOpen()) return;
    XMenuSprite->setVisible(true);
    _XMenuSprite->setVisible(false);
    const Vec2 at = XMenuSprite->getPosition();
    // These references keep the four sprites alive through the flight, as the statics are let go
    // at the end of this method.
    std::vector<RefPtr<Node>> flying{RefPtr<Node>(homeMenuSprite), RefPtr<Node>(soundMenuSprite),
                                     RefPtr<Node>(refreshMenuSprite), RefPtr<Node>(photoMenuSprite)};
    for (auto& s : flying) s->runAction(MoveTo::create(0.2f, at));
    // The hidden star sprite carries the removal of all five once they are home.
    RefPtr<Node> star(starMenuSprite);
    star->runAction(Sequence::create({MoveTo::create(0.2f, at), CallFuncN::create([flying](Node* self) {
                                          for (const auto& s : flying) s->removeFromParent();
                                          self->removeFromParent();
                                      })}));
    // Cleared at once and not after the flight, so the fold-out counts as closed and its flying
    // buttons no longer take touches.
    homeMenuSprite = soundMenuSprite = refreshMenuSprite = photoMenuSprite = starMenuSprite = nullptr;
}

void MenuLayer::closeMenu() {
    closeFoldOut(false);
    resetDressUpButtons(false);
}

// House 0 leads to 1 and 1 to 2; house 2 leads to the show, and beyond it the arrow does nothing.
void MenuLayer::backMenuFunc(Node* node) {
    const int i = GameScene::_houseIndex;
    if (i > 2 || !node) return;
    if (backMenuSprite) backMenuSprite->setVisible(false);
    // The made-up face goes to the dress-up page, captured before the loading picture covers it.
    if (i == 1 && MakeUpMediator::makeupMediatorInstance) MakeUpMediator::makeupMediatorInstance->decodePrintScreenFace();
    node->runAction(ScaleTo::create(0.2f, 0.9f * GameOther::getWindowSmallScale()));
    playButton();
    GameScene* scene = GameScene::gameScene;
    if (i == 2) {
        // Here the menu is closed first, unlike for the other pages, because showTime puts another
        // menu in its place.
        closeMenu();
        if (scene) {
            // showTime replaces this menu: nothing of it may be touched afterwards.
            scene->showTime();
            GameScene::setLoading(scene, 3);
        }
        // A static of the dress-up page, so setting it after showTime touches nothing of the
        // replaced menu.
        DressUpMediator::isShowTime = true;
        return;
    }
    // The index changes at once while the page itself follows after the loading picture; until
    // then pageReady holds back further arrow presses.
    GameScene::_houseIndex = i + 1;
    if (scene) GameScene::setLoading(scene, i + 1);
    closeMenu();
}

// House 2 leads to 1 and 1 to 0. The index is not checked against a lower end here, so the caller
// of menuButton must ask for this arrow only where a page comes before.
void MenuLayer::_backMenuFunc(Node* node) {
    if (!node) return;
    const int i = GameScene::_houseIndex;
    if (_backMenuSprite) _backMenuSprite->setVisible(false);
    node->runAction(ScaleTo::create(0.2f, 0.9f * GameOther::getWindowSmallScale()));
    playButton();
    GameScene::_houseIndex = i - 1;
    if (GameScene::gameScene) GameScene::setLoading(GameScene::gameScene, i - 1);
    closeMenu();
}
