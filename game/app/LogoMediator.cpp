/*
 * Shows one full-window picture and hands over to the start screen: entering the layer hides the
 * banner, places the picture and starts the timer whose end replaces the scene.
 */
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
    // The larger ratio wins, so a 640 by 960 picture leaves no bare edge: a 768 by 1024 window
    // gives 1.2 and about 1.07, and 1.2 is used.
    logo->setScale(std::max(win.width / 640.0f, win.height / 960.0f));
    runAction(Sequence::create({DelayTime::create(1.5f), CallFunc::create([this] { endCallBack(); })}));
    logDebug("Default.png");
}

void LogoMediator::endCallBack() { Director::getInstance()->replaceScene(StartScene::createScene(false)); }
