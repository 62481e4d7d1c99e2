#include "game/core/GameMediator.h"

#include "engine/scene/Director.h"

void GameMediator::onEnter() {
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The listeners are bound to this layer: they go when it is released. A layer that enters
    // again keeps the ones it already has.
    dispatcher.removeEventListenersForTarget(this);
    auto touch = engine::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    touch->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
    touch->onTouchCancelled = [this](engine::Touch* t) { onTouchCancelled(t); };
    dispatcher.addEventListenerWithSceneGraphPriority(touch, this);
    touch->setSwallowTouches(true);

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode k) { onKeyPressed(k); };
    keys->onKeyReleased = [this](engine::KeyCode k) { onKeyReleased(k); };
    keys->setSwallowKeys(_swallowKeys);
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);

    engine::Layer::onEnter();
}
