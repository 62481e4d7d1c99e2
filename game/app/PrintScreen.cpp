#include "game/app/PrintScreen.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/toolkit/HostActivity.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/GameOther.h"

using namespace engine;

namespace {

// The frame's unit: how much "print_bg.png" stretches to fill the window.
Vec2 frameScale(Sprite* bg) {
    // A 640 by 960 picture in a 768 by 1024 window gives 1.2 across and about 1.07 down. A picture
    // without a size gives 1, which avoids a division by zero.
    const Size& win = Director::getInstance()->getWinSize();
    const Size& s = bg->getContentSize();
    return {s.width > 0 ? win.width / s.width : 1, s.height > 0 ? win.height / s.height : 1};
}

Sprite* addSprite(Node* parent, const char* picture, const Vec2& anchor, const Vec2& position) {
    auto s = Sprite::create(picture);
    s->setAnchorPoint(anchor);
    s->setPosition(position);
    parent->addChild(s);
    return s.get();
}

}  // namespace

RefPtr<PrintScreen> PrintScreen::create() {
    auto page = createNode<PrintScreen>();
    // The back key that closes the page is used up by it: the page below never hears it.
    if (page) page->_swallowKeys = true;
    return page;
}

void PrintScreen::onEnter() {
    ADManager::hideBanner();
    // The buttons are built before the mediator's own onEnter, so they exist by the time it sets
    // up input.
    onRun();
    GameMediator::onEnter();
}

void PrintScreen::onExit() {
    PrintScreenManager::getInstance()->releasePrintScreen();
    ADManager::showBanner();
    ADManager::showCBInterstial();
    GameMediator::onExit();
}

void PrintScreen::onRun() {
    const Size& win = Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    Sprite* bg = addSprite(this, "print_bg.png", {0.5f, 0.5f}, {W / 2, H / 2});
    const Vec2 b = frameScale(bg);
    bg->setScale(b.x, b.y);
    Sprite* white = addSprite(this, "print_white.png", {0.5f, 0.5f}, {W / 2, H / 2});
    white->setScale(W - 60 * b.x, H - 60 * b.y);

    if (RenderTarget* shot = PrintScreenManager::getInstance()->printScreen()) {
        addChild(RefPtr<Node>(shot));
        shot->setPosition(W / 2, H / 2 + 25 * b.y);
        shot->setScale(0.85f);
    }
    // The buttons are sized by the small scale, as the menu's are, and placed by the frame's
    // unit, which grows at least as fast: they keep apart and inside the window on every shape.
    // Save and send stand below the snapshot (whose lower edge, with the logo in its corner, is
    // 0.075 H + 25 by up), the close button in the top right corner.
    const float ss = GameOther::getWindowSmallScale();
    _closeButton = addSprite(this, "print_close.png", {1, 1}, {W - kCornerInset * b.x, H - kCornerInset * b.y});
    _emailButton = addSprite(this, "print_email.png", {0, 0}, {60 * b.x, kButtonsBottom * b.y});
    _saveButton = addSprite(this, "print_photos.png", {1, 0}, {W - 60 * b.x, kButtonsBottom * b.y});
    for (Sprite* button : {_closeButton, _emailButton, _saveButton}) button->setScale(ss);
}

bool PrintScreen::onTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    if (GameOther::getIsClickNode(_closeButton, p)) {
        close();
    } else if (GameOther::getIsClickNode(_saveButton, p)) {
        PrintScreenManager::getInstance()->savePrintScreen();
    } else if (GameOther::getIsClickNode(_emailButton, p)) {
        PrintScreenManager::getInstance()->sendEmailPrintScreen();
    }
    // Nothing under the photo page hears a touch while it is open.
    return true;
}

void PrintScreen::close() {
    // The removal runs as an action, so the page can still be asked to close again before it is
    // gone; the tag lets only the first request through.
    if (getActionByTag(TAG_CLOSING)) return;
    auto remove = RemoveSelf::create(true);
    remove->setTag(TAG_CLOSING);
    runAction(remove);
    if (GameScene* scene = GameScene::gameScene) {
        if (Node* logo = scene->getChildByTag(666)) logo->removeFromParent();
        if (GameScene::_houseIndex != 3)
            if (Node* page = scene->getChildByTag(GameScene::TAG_PAGE)) page->setVisible(true);
    }
}

// The back key closes the page as its close button does; leaving the page below hidden would
// leave its tools answering touches while nothing of them shows.
void PrintScreen::onKeyReleased(KeyCode key) {
    if (key == KeyCode::BACK) close();
}

PrintScreenManager* PrintScreenManager::getInstance() {
    // Created on first use and kept for the rest of the run; the deleted destructor rules out
    // destroying it.
    static PrintScreenManager* instance = new PrintScreenManager();
    return instance;
}

RenderTarget* PrintScreenManager::printScreen() {
    _isSaved = false;
    const Size& win = Director::getInstance()->getWinSize();
    Renderer* renderer = Renderer::current();
    // The photo has the window's own pixels: a target made before the window grew or shrank
    // is made again, and so is one whose GL context is gone (a new renderer that did not
    // rebuild it).
    const float pixels = renderer ? renderer->getWindowPixelScale() : 1;
    const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
    if (!_printTarget || _printTarget->getUnits() != Size(static_cast<float>(w), static_cast<float>(h)) ||
        _printTarget->getPixelsWide() != static_cast<int>(std::lround(w * pixels)) ||
        (renderer && _printTarget->getTexture()->getContextId() != renderer->getContextId()))
        _printTarget = RenderTarget::create(w, h, pixels);
    GameScene* scene = GameScene::gameScene;
    if (!_printTarget || !scene || !renderer) return _printTarget.get();

    _printTarget->begin();
    if (scene->menuLayer) scene->menuLayer->setVisible(false);
    auto bg = Sprite::create("print_bg.png");
    const Vec2 b = frameScale(bg.get());
    auto logo = Sprite::create("girl_logo.png");
    _logoSprite = logo.get();
    logo->setAnchorPoint({1, 0});
    logo->setScale(0.5f * GameOther::getWindowSmallScale());
    logo->setPosition(win.width - 10 * b.x, 10 * b.y);
    scene->addChild(logo, 999, 666);
    scene->visit(renderer, scene->getParent() ? scene->getParent()->getNodeToWorldTransform() : AffineTransform::identity());
    _printTarget->end();
    logo->removeFromParent();
    _logoSprite = nullptr;
    if (scene->menuLayer) scene->menuLayer->setVisible(true);
    return _printTarget.get();
}

void PrintScreenManager::savePrintScreen() {
    _saveMode = 1;
    beginSavePrintScreen();
}

void PrintScreenManager::sharePrintScreen() {
    _saveMode = 2;
    beginSavePrintScreen();
}

void PrintScreenManager::sendEmailPrintScreen() {
    _saveMode = 3;
    beginSavePrintScreen();
}

void PrintScreenManager::beginSavePrintScreen() {
    if (!_isSaved) {
        _isSaved = true;
        _writeFailed = false;
        std::string path = HostActivity::get()->getSDPictures();
        // A failed write leaves the photo unsaved, so the next press tries again.
        auto failed = [this](const std::string& reason) {
            _writeFailed = true;
            _isSaved = false;
            if (!reason.empty()) HostActivity::get()->showSaveFailed(reason);
        };
        if (path.empty()) {
            // Writing to no path would fail; the host is not asked to use a photo that is not
            // there. A host that has no folder for photos has said why.
            log("photo: the host gave no picture path; nothing is written");
            failed("");
        } else if (!_printTarget) {
            failed("the photo could not be taken");
        } else {
            // The write says itself what went wrong, naming the file.
            _printTarget->saveToFile(path, [failed](bool ok, const std::string& reason) {
                if (!ok) failed(reason);
            });
        }
    }
    // Each press keeps its own action: a save pressed just before an e-mail is still a save.
    const int mode = _saveMode;
    if (Scene* running = Director::getInstance()->getRunningScene())
        running->runAction(Sequence::create({DelayTime::create(0.2f), CallFunc::create([this, mode] {
                                                 _saveMode = mode;
                                                 savePrintScreening();
                                             })}));
}

void PrintScreenManager::savePrintScreening() {
    if (_writeFailed) return;
    switch (_saveMode) {
        case 1: HostActivity::get()->savePrintScreen(); break;
        case 2: HostActivity::get()->sharePrintScreen(); break;
        case 3: HostActivity::get()->sendEmailPrintScreen(); break;
        default: break;
    }
}
