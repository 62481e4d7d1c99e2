#pragma once
// Routes host input to listeners. Node-bound listeners are ordered by how their nodes are drawn
// (the node drawn in front hears first) and hear nothing while their node is not running;
// fixed-priority listeners come after them. Handlers may remove their own node, replace the
// scene or add and remove listeners while a touch is being dispatched.
#include <map>
#include <vector>

#include "engine/input/EventListener.h"

namespace engine {

class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener, Node* node);
    void addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t listenerCount() const;

    // Host entry points. Locations are world points.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        // The listeners that accepted it, front first (more than one when none swallows).
        std::vector<RefPtr<EventListenerTouchOneByOne>> owners;
    };
    enum class Phase { MOVED, ENDED, CANCELLED };
    void dispatchTouchPhase(int id, const Vec2& location, Phase phase);
    // Listeners of one type in dispatch order, each held for the duration of the dispatch.
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type) const;
    bool isListening(const EventListener* l) const;

    std::vector<RefPtr<EventListener>> _listeners;
    std::map<int, ActiveTouch> _touches;
};

}  // namespace engine
