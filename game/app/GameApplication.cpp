/*
 * Launch makes the view, paces the director and runs the first scene; later callbacks stop and
 * restart animation and sound around a stay in the background.
 */
#include "game/app/GameApplication.h"

#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/LogoMediator.h"
#include "game/app/LookFile.h"
#include "game/core/GameSoundManager.h"
#include "game/toolkit/GameOther.h"
#include "game/toolkit/HostActivity.h"

engine::GLContextAttrs GameApplication::getGLContextAttrs() const {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    return attrs;
}

bool GameApplication::applicationDidFinishLaunching() {
    // An existing view is kept; if none can be made, launch fails here, before the director is set
    // up.
    if (!hasView() && !createView("My Game")) return false;
    engine::seedRandomFromClock();
    auto* director = engine::Director::getInstance();
    // Seconds per frame, about 0.0167; the 1.0 matters, since 1 / 60 in integers would give 0.
    director->setAnimationInterval(1.0 / 60);
    // The pictures are drawn for a 768 x 1024 window; the screens show them at the small scale.
    engine::TextureCache::getInstance().setLayoutScale(GameOther::getWindowSmallScale());
    director->runWithScene(LogoMediator::createScene());
    HostActivity::get()->attach();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    // Saved first, because a phone may end a backgrounded game without any quit notification.
    LookFile::save();
    engine::Director::getInstance()->stopAnimation();
    GameSoundManager::getInstance()->DidEnterBackground();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    GameSoundManager::getInstance()->WillEnterForeground();
}

void GameApplication::applicationWillQuit() { LookFile::save(); }
