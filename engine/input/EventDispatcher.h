#pragma once
// Routes host input to listeners. Node-bound listeners are ordered by how their nodes are drawn
// (the node drawn in front hears first) and hear nothing while their node is not running;
// fixed-priority listeners come after them. Handlers may remove their own node, replace the
// scene or add and remove listeners while a touch is being dispatched.
//
// A dispatch allocates nothing once the dispatcher has seen as many listeners, nodes, fingers
// and nested dispatches as it is given: its working lists keep their storage between touches.
#include <memory>
#include <utility>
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
    // Cancels every finger that is down, each where it last was: what covers the game (a
    // message) takes the touch from it. The host's later moves and ends of those fingers go
    // nowhere.
    void cancelAllTouches();
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

private:
    struct ActiveTouch {
        int id = 0;
        bool down = false;  // a free slot while false; its storage is kept for the next finger
        RefPtr<Touch> touch;
        // The listeners that accepted it, front first (more than one when none swallows).
        std::vector<RefPtr<EventListenerTouchOneByOne>> owners;
    };
    // A listener and what orders it: its node's place in drawing order and when it was added.
    struct Ranked {
        EventListener* listener;
        int rank, added;
    };
    // The working lists of one dispatch; a handler that dispatches again gets the next set.
    struct Scratch {
        std::vector<RefPtr<EventListener>> listeners;
        std::vector<RefPtr<EventListenerTouchOneByOne>> owners;
        std::vector<Ranked> ranked;
    };
    // Takes the next Scratch for the length of one dispatch.
    class ScratchLease {
    public:
        explicit ScratchLease(EventDispatcher& d);
        ~ScratchLease() { --_d._depth; }
        Scratch& operator*() { return _s; }
        Scratch* operator->() { return &_s; }

    private:
        EventDispatcher& _d;
        Scratch& _s;
    };
    enum class Phase { MOVED, ENDED, CANCELLED };
    void dispatchTouchPhase(int id, const Vec2& location, Phase phase);
    // Fills `out` with the listeners of one type in dispatch order, each held for the dispatch.
    void orderListeners(EventListener::Type type, Scratch& scratch);
    // Numbers every node under `node` in drawing order (later = more in front) into _drawOrder.
    void numberInDrawOrder(Node* node);
    int drawRank(const Node* node) const;
    ActiveTouch* findTouch(int id);
    bool isListening(const EventListener* l) const;

    std::vector<RefPtr<EventListener>> _listeners;
    std::vector<ActiveTouch> _touches;
    std::vector<std::unique_ptr<Scratch>> _scratch;
    size_t _depth = 0;
    // Nodes with their drawing rank, sorted by address while ranks are looked up.
    std::vector<std::pair<const Node*, int>> _drawOrder;
    int _nextRank = 0;
};

}  // namespace engine
