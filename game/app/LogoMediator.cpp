#include "game/app/LogoMediator.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/StartScene.h"
#include "game/toolkit/GameOther.h"
#include "game/toolkit/ADManager.h"

using namespace engine;

RefPtr<Scene> LogoMediator::createScene() {
    return Scene::createWith(create());
}

RefPtr<LogoMediator> LogoMediator::create() { return createNode<LogoMediator>(); }

void LogoMediator::onEnter() {
    onRun();
    Layer::onEnter();
}

void LogoMediator::onRun() {
    ADManager::hideBanner();
    const Size& win = Director::getInstance()->getWinSize();
    GameOther::setPageColour(0xff, 0xf6, 0xec);
    auto logo = Sprite::create("Default.png");
    logo->setPosition(win.width / 2, win.height / 2);
    addChild(logo);
    // The logo covers the window, but never so far that the sides of the game's name are cut (a
    // frame taller than the logo's 2 : 3): the name with its outline takes the middle 600 of the
    // picture's 640 pixels. The page's colour, the logo's own, fills what it leaves above and below.
    constexpr float kNameWidth = 600;
    logo->setScale(std::min(std::max(win.width / 640.0f, win.height / 960.0f), win.width / kNameWidth));
    runAction(Sequence::create({DelayTime::create(1.5f), CallFunc::create([this] { endCallBack(); })}));
    logDebug("Default.png");
}

void LogoMediator::endCallBack() { Director::getInstance()->replaceScene(StartScene::createScene(false)); }
