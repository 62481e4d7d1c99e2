#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Numbers every node of the running scene in drawing order (later = more in front).
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    const auto& children = node->getChildren();  // sorted
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i].get(), order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i].get(), order, next);
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node) {
    if (!listener || !node) {
        log("addEventListenerWithSceneGraphPriority: %s", listener ? "null node" : "null listener");
        return;
    }
    if (listener->_registered) {
        log("addEventListener: the listener is already registered");
        return;
    }
    listener->_node = node;
    listener->_registered = true;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority) {
    if (!listener) {
        log("addEventListenerWithFixedPriority: null listener");
        return;
    }
    if (listener->_registered) {
        log("addEventListener: the listener is already registered");
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_registered = true;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find_if(_listeners.begin(), _listeners.end(),
                           [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == _listeners.end()) return;
    listener->_registered = false;
    listener->_node = nullptr;
    // The listener hears nothing more of the touches it accepted.
    for (auto t = _touches.begin(); t != _touches.end();) {
        auto& owners = t->second.owners;
        owners.erase(std::remove_if(owners.begin(), owners.end(),
                                    [&](const RefPtr<EventListenerTouchOneByOne>& o) { return o.get() == listener; }),
                     owners.end());
        t = owners.empty() ? _touches.erase(t) : std::next(t);
    }
    _listeners.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<EventListener*> doomed;
    for (const auto& l : _listeners)
        if (l->_node == node) doomed.push_back(l.get());
    for (EventListener* l : doomed) removeEventListener(l);
    if (recursive)
        for (const auto& c : node->getChildren()) removeEventListenersForTarget(c.get(), true);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : _listeners) {
        l->_registered = false;
        l->_node = nullptr;
    }
    _listeners.clear();
    _touches.clear();
}

size_t EventDispatcher::listenerCount() const { return _listeners.size(); }

bool EventDispatcher::isListening(const EventListener* l) const {
    if (!l->_registered || !l->_enabled) return false;
    return !l->_node || l->_node->isRunning();
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type) const {
    std::vector<RefPtr<EventListener>> bound, fixed;
    for (const auto& l : _listeners) {
        if (l->getType() != type || !isListening(l.get())) continue;
        (l->_node ? bound : fixed).push_back(l);
    }
    if (!bound.empty()) {
        std::unordered_map<const Node*, int> order;
        int next = 0;
        if (Scene* scene = Director::getInstance()->getRunningScene()) numberInDrawOrder(scene, order, next);
        if (Node* overlay = Director::getInstance()->getOverlay()) numberInDrawOrder(overlay, order, next);
        auto rank = [&](const RefPtr<EventListener>& l) {
            auto it = order.find(l->_node);
            return it == order.end() ? -1 : it->second;
        };
        // Front first; listeners of one node keep the order they were added in.
        std::stable_sort(bound.begin(), bound.end(),
                         [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) { return rank(a) > rank(b); });
    }
    std::stable_sort(fixed.begin(), fixed.end(), [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->_fixedPriority < b->_fixedPriority;
    });
    bound.insert(bound.end(), fixed.begin(), fixed.end());
    return bound;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    if (_touches.count(id)) {
        // A began for a finger already down: end the old one first so its owner is not stuck.
        log("touch %d began twice; the first is cancelled", id);
        dispatchTouchPhase(id, _touches[id].touch->getLocation(), Phase::CANCELLED);
    }
    RefPtr<Touch> touch(new Touch(id, location));
    ActiveTouch active{touch, {}};
    for (const auto& l : orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE)) {
        if (!isListening(l.get())) continue;  // removed or disabled by an earlier handler
        auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!t->onTouchBegan) continue;
        if (!t->onTouchBegan(touch.get())) continue;
        if (!t->isRegistered()) continue;  // it removed itself while accepting
        active.owners.emplace_back(t);
        if (t->isSwallowTouches()) break;
    }
    if (!active.owners.empty()) _touches[id] = std::move(active);
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) { dispatchTouchPhase(id, location, Phase::MOVED); }
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) { dispatchTouchPhase(id, location, Phase::ENDED); }
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    dispatchTouchPhase(id, location, Phase::CANCELLED);
}

void EventDispatcher::dispatchTouchPhase(int id, const Vec2& location, Phase phase) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    // Hold the touch and its owners: a handler may remove a listener or its node.
    ActiveTouch active = it->second;
    if (phase != Phase::MOVED) _touches.erase(it);
    active.touch->moveTo(location);
    for (const auto& l : active.owners) {
        // An earlier handler may have removed this listener (or its node).
        if (!l->isRegistered()) continue;
        switch (phase) {
            case Phase::MOVED:
                if (l->onTouchMoved) l->onTouchMoved(active.touch.get());
                break;
            case Phase::ENDED:
                if (l->onTouchEnded) l->onTouchEnded(active.touch.get());
                break;
            case Phase::CANCELLED:
                if (l->onTouchCancelled) l->onTouchCancelled(active.touch.get());
                break;
        }
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    for (const auto& l : orderedListeners(EventListener::Type::KEYBOARD)) {
        if (!isListening(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyPressed) k->onKeyPressed(key);
        if (k->isSwallowKeys()) break;
    }
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    for (const auto& l : orderedListeners(EventListener::Type::KEYBOARD)) {
        if (!isListening(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyReleased) k->onKeyReleased(key);
        if (k->isSwallowKeys()) break;
    }
}

}  // namespace engine
