/*
 * Carries touches and keys from the host to the registered listeners. Each began or key event
 * ranks the listeners of its type afresh and offers the event down that list until one swallows
 * it. A touch's later phases skip the ranking and go straight to the owners recorded in its slot
 * when it began. Handlers may change the listeners, the touches or the scene, so each dispatch
 * works on its own counted copies and looks state up again after calling out.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

// `_depth` is the index of the next free set: the outer dispatch takes set 0, one started from its
// handler takes set 1, and the leases give them back in reverse. The sets sit behind unique_ptr so
// that the outer reference stays valid when `_scratch` grows.
EventDispatcher::ScratchLease::ScratchLease(EventDispatcher& d)
    : _d(d), _s([&d]() -> Scratch& {
          if (d._depth == d._scratch.size()) d._scratch.push_back(std::make_unique<Scratch>());
          return *d._scratch[d._depth++];
      }()) {}

// The pointer goes into `_touches`, so it must not be used after a handler has run: a nested began
// may add a slot and move them all.
EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) {
    for (ActiveTouch& t : _touches)
        if (t.down && t.id == id) return &t;
    return nullptr;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node) {
    if (!listener || !node) {
        log("addEventListenerWithSceneGraphPriority: %s", listener ? "null node" : "null listener");
        return;
    }
    if (listener->_registered) {
        log("addEventListener: the listener is already registered");
        return;
    }
    // Kept as a plain pointer with no count, so a node's listeners must be removed before the node
    // is deleted.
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
    for (ActiveTouch& t : _touches) {
        if (!t.down) continue;
        auto& owners = t.owners;
        owners.erase(std::remove_if(owners.begin(), owners.end(),
                                    [&](const RefPtr<EventListenerTouchOneByOne>& o) { return o.get() == listener; }),
                     owners.end());
        // With no owner left the slot is free, and the finger's later moves and end find nothing.
        if (owners.empty()) t.down = false;
    }
    // Erased last, because this may drop the final count and delete the listener.
    _listeners.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    // Gathered first, since each removal erases from `_listeners` and would upset the loop over
    // it.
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
    _drawOrder.clear();
}

size_t EventDispatcher::listenerCount() const { return _listeners.size(); }

// Asked when a touch begins and for keys. The later phases of an accepted touch only check
// registration, so an owner that is disabled meanwhile still hears the end of its touch.
bool EventDispatcher::isListening(const EventListener* l) const {
    if (!l->_registered || !l->_enabled) return false;
    return !l->_node || l->_node->isRunning();
}

// Children with a negative z order are drawn before their parent and the others after it. With
// children at z -1, 0 and 2 and numbering from 0, the first child gets 0, the node itself 1, and
// the other two 2 and 3.
void EventDispatcher::numberInDrawOrder(Node* node) {
    // Only the nodes that listeners are bound to are in _drawOrder; every node takes a number.
    const auto& children = node->getChildren();  // sorted
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i].get());
    // The sort is by address first and each node occurs once, so writing a rank does not disturb
    // the order. Searching with -1, the lowest second value, lands on the node's entry whether or
    // not it is numbered yet.
    auto it = std::lower_bound(_drawOrder.begin(), _drawOrder.end(), std::make_pair(static_cast<const Node*>(node), -1));
    const int rank = _nextRank++;
    if (it != _drawOrder.end() && it->first == node) it->second = rank;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i].get());
}

// A node reached from neither the running scene nor the overlay keeps -1 and so comes behind every
// numbered node.
int EventDispatcher::drawRank(const Node* node) const {
    auto it = std::lower_bound(_drawOrder.begin(), _drawOrder.end(), std::make_pair(node, -1));
    return it != _drawOrder.end() && it->first == node ? it->second : -1;
}

void EventDispatcher::orderListeners(EventListener::Type type, Scratch& scratch) {
    auto& ranked = scratch.ranked;
    ranked.clear();
    // One list can serve nested dispatches too, because it is used only within this method, which
    // calls no handler.
    _drawOrder.clear();
    bool anyBound = false;
    for (size_t i = 0; i < _listeners.size(); ++i) {
        EventListener* l = _listeners[i].get();
        if (l->getType() != type || !isListening(l)) continue;
        ranked.push_back({l, 0, static_cast<int>(i)});
        if (l->_node) {
            _drawOrder.emplace_back(l->_node, -1);
            anyBound = true;
        }
    }
    if (anyBound) {
        std::sort(_drawOrder.begin(), _drawOrder.end());
        // A node with several listeners was added once for each; one entry must remain for the
        // lookup by address.
        _drawOrder.erase(std::unique(_drawOrder.begin(), _drawOrder.end()), _drawOrder.end());
        _nextRank = 0;
        if (Scene* scene = Director::getInstance()->getRunningScene()) numberInDrawOrder(scene);
        // Numbered after the scene without resetting the counter, so the overlay's nodes rank in
        // front of the scene's.
        if (Node* overlay = Director::getInstance()->getOverlay()) numberInDrawOrder(overlay);
        for (Ranked& r : ranked)
            if (r.listener->_node) r.rank = drawRank(r.listener->_node);
    }
    // Node-bound listeners front first, then fixed priorities low first; listeners that tie keep
    // the order they were added in.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        const bool aBound = a.listener->_node != nullptr, bBound = b.listener->_node != nullptr;
        if (aBound != bBound) return aBound;
        if (aBound && a.rank != b.rank) return a.rank > b.rank;
        if (!aBound && a.listener->_fixedPriority != b.listener->_fixedPriority)
            return a.listener->_fixedPriority < b.listener->_fixedPriority;
        return a.added < b.added;
    });
    scratch.listeners.clear();
    for (const Ranked& r : ranked) scratch.listeners.emplace_back(r.listener);
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    if (ActiveTouch* old = findTouch(id)) {
        // A began for a finger already down: end the old one first so its owner is not stuck.
        log("touch %d began twice; the first is cancelled", id);
        dispatchTouchPhase(id, old->touch->getLocation(), Phase::CANCELLED);
    }
    ScratchLease scratch(*this);
    // A touch object no handler kept from an earlier finger is used again.
    RefPtr<Touch> touch;
    for (ActiveTouch& t : _touches)
        if (!t.down && t.touch && t.touch->getReferenceCount() == 1) {
            // A count of 1 means only the slot holds the object. This handle makes it 2, so a
            // began nested in a handler will not take it as well.
            touch = t.touch;
            *touch = Touch(id, location);
            break;
        }
    if (!touch) touch = RefPtr<Touch>(new Touch(id, location));
    auto& owners = scratch->owners;
    owners.clear();
    orderListeners(EventListener::Type::TOUCH_ONE_BY_ONE, *scratch);
    for (const auto& l : scratch->listeners) {
        if (!isListening(l.get())) continue;  // removed or disabled by an earlier handler
        auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!t->onTouchBegan) continue;
        if (!t->onTouchBegan(touch.get())) continue;
        if (!t->isRegistered()) continue;  // it removed itself while accepting
        owners.emplace_back(t);
        if (t->isSwallowTouches()) break;
    }
    scratch->listeners.clear();
    // A touch nobody accepted gets no slot, so its moves and end are dropped.
    if (owners.empty()) return;
    // A handler may have put this finger down again meanwhile; the later began wins, as before.
    ActiveTouch* slot = findTouch(id);
    if (!slot)
        for (ActiveTouch& t : _touches)
            if (!t.down && (!t.touch || t.touch == touch || t.touch->getReferenceCount() == 1)) {
                slot = &t;
                break;
            }
    if (!slot) {
        _touches.emplace_back();
        slot = &_touches.back();
    }
    slot->id = id;
    slot->down = true;
    slot->touch = touch;
    // Copied rather than swapped, so that the slot and the scratch set both keep their storage for
    // later touches.
    slot->owners.assign(owners.begin(), owners.end());
    owners.clear();
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) { dispatchTouchPhase(id, location, Phase::MOVED); }
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) { dispatchTouchPhase(id, location, Phase::ENDED); }
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    dispatchTouchPhase(id, location, Phase::CANCELLED);
}

void EventDispatcher::cancelAllTouches() {
    // A cancel handler may put a finger down again: that one is new and stays.
    std::vector<std::pair<int, Vec2>> down;
    // Copied out first, since the handlers called below may change `_touches`.
    for (const ActiveTouch& t : _touches)
        if (t.down) down.emplace_back(t.id, t.touch->getLocation());
    for (const auto& [id, at] : down) dispatchTouchPhase(id, at, Phase::CANCELLED);
}

void EventDispatcher::dispatchTouchPhase(int id, const Vec2& location, Phase phase) {
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    // Hold the touch and its owners: a handler may remove a listener or its node, or put the
    // same finger down again.
    ScratchLease scratch(*this);
    auto& owners = scratch->owners;
    owners.assign(active->owners.begin(), active->owners.end());
    RefPtr<Touch> touch = active->touch;
    // The slot is freed before any handler runs, so a handler that puts the same finger down
    // starts a new touch instead of cancelling this one a second time. `active` is not used after
    // this.
    if (phase != Phase::MOVED) {
        active->down = false;
        active->owners.clear();
    }
    touch->moveTo(location);
    for (const auto& l : owners) {
        // An earlier handler may have removed this listener (or its node).
        if (!l->isRegistered()) continue;
        switch (phase) {
            case Phase::MOVED:
                if (l->onTouchMoved) l->onTouchMoved(touch.get());
                break;
            case Phase::ENDED:
                if (l->onTouchEnded) l->onTouchEnded(touch.get());
                break;
            case Phase::CANCELLED:
                if (l->onTouchCancelled) l->onTouchCancelled(touch.get());
                break;
        }
    }
    owners.clear();
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    ScratchLease scratch(*this);
    orderListeners(EventListener::Type::KEYBOARD, *scratch);
    for (const auto& l : scratch->listeners) {
        if (!isListening(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyPressed) k->onKeyPressed(key);
        // Swallowing does not depend on a handler being set: a listener without one still stops
        // the key here. Reading `k` after its handler is sound because the scratch list holds a
        // count.
        if (k->isSwallowKeys()) break;
    }
    scratch->listeners.clear();
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    ScratchLease scratch(*this);
    // Ranked anew, with no record of who heard the press, so a release may reach a different
    // listener if the press changed the scene or the listeners.
    orderListeners(EventListener::Type::KEYBOARD, *scratch);
    for (const auto& l : scratch->listeners) {
        if (!isListening(l.get())) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (k->onKeyReleased) k->onKeyReleased(key);
        if (k->isSwallowKeys()) break;
    }
    scratch->listeners.clear();
}

}  // namespace engine
