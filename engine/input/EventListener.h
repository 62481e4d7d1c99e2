#pragma once
// Listeners receive input from the EventDispatcher. A touch listener tied to a node hears
// touches in the order the nodes are drawn, front first; its began handler accepts a touch by
// returning true, and only the accepting listener hears that touch's moves and end. A swallowing
// listener that accepts keeps the touch from the listeners behind it.
//
//   auto l = EventListenerTouchOneByOne::create();
//   l->setSwallowTouches(true);
//   l->onTouchBegan = [](Touch* t) { return hit(t->getLocation()); };
//   Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, node);
#include <functional>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

// Key codes the hosts send. The back key (Android back, Escape, Backspace) is 6.
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,
    ENTER = 35,
    SPACE = 59,
};

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };
    Type getType() const { return _type; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool e) { _enabled = e; }
    Node* getNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }

protected:
    explicit EventListener(Type t) : _type(t) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;      // scene-graph priority when set
    int _fixedPriority = 0;     // used when there is no node; lower runs first
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create() {
        return RefPtr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
    }
    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool _swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create() { return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard()); }
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    // A swallowing key listener keeps every key it hears from the listeners behind it (a page
    // shown over others uses the back key up).
    void setSwallowKeys(bool s) { _swallow = s; }
    bool isSwallowKeys() const { return _swallow; }

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
    bool _swallow = false;
};

}  // namespace engine
