#pragma once
// The scene graph's element. A node has a transform (position, anchor, scale, rotation), a tint
// and opacity that cascade to its children, an ordered list of children it owns, and hooks into
// the Director's scheduler, action manager and event dispatcher. Nodes are made with create()
// and held by RefPtr; a parent holds its children.
//
//   auto n = Node::create();
//   n->setPosition({100, 200});
//   parent->addChild(n, 2);            // z-order 2, drawn above siblings with lower z
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Renderer;

// Constructs T, runs T::init(args...) and hands it over; null when init fails.
template <class T, class... Args>
RefPtr<T> createNode(Args&&... args) {
    RefPtr<T> p(new T());
    if (!p->init(std::forward<Args>(args)...)) return nullptr;
    return p;
}

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;

    static RefPtr<Node> create() { return createNode<Node>(); }
    virtual bool init() { return true; }

    // Number of nodes alive in the process (tests use it to find leaks).
    static int liveCount();

    // --- identity -------------------------------------------------------------------------
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    int getUserInt() const { return _userInt; }
    void setUserInt(int v) { _userInt = v; }
    // A short type word used by scene dumps ("node", "sprite", ...).
    virtual const char* typeName() const { return "node"; }

    // --- transform ------------------------------------------------------------------------
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

    const Vec2& getAnchorPoint() const { return _anchor; }
    void setAnchorPoint(const Vec2& a);
    // When set, the position places the node's bottom-left corner while scale and rotation
    // still turn about the anchor (layers and scenes work this way).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }

    const Size& getContentSize() const { return _contentSize; }
    virtual void setContentSize(const Size& s);

    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The x scale when both agree; use the per-axis getters when they may differ.
    float getScale() const { return _scaleX; }
    void setScale(float s) { setScaleXY(s, s); }
    void setScaleX(float s) { setScaleXY(s, _scaleY); }
    void setScaleY(float s) { setScaleXY(_scaleX, s); }
    void setScale(float sx, float sy) { setScaleXY(sx, sy); }

    // Degrees, clockwise.
    float getRotation() const { return _rotation; }
    void setRotation(float degrees);

    bool isVisible() const { return _visible; }
    virtual void setVisible(bool v) { _visible = v; }

    // --- colour ---------------------------------------------------------------------------
    uint8_t getOpacity() const { return _opacity; }
    virtual void setOpacity(uint8_t o);
    const Color3B& getColor() const { return _color; }
    virtual void setColor(const Color3B& c);
    // Own value times every ancestor's (opacity), or component-wise product (colour).
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }

    // Transform from this node's space to its parent's, and to the world (the scene).
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (nodes that draw more than their content,
    // such as skeletons, give the bounds of what they draw).
    virtual Rect getBoundingBox() const;
    // The content rectangle in world space (axis-aligned bounds).
    Rect getWorldBoundingBox() const;

    // --- children -------------------------------------------------------------------------
    void addChild(const RefPtr<Node>& child);
    void addChild(const RefPtr<Node>& child, int localZOrder);
    void addChild(const RefPtr<Node>& child, int localZOrder, int tag);
    void addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name);
    Node* getParent() const { return _parent; }
    // Children in drawing order: local z-order, then the order they were added or reordered.
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByName(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }

    int getLocalZOrder() const { return _localZOrder; }
    void setLocalZOrder(int z);
    void reorderChild(Node* child, int localZOrder);

    // Removal. With cleanup, the node's actions and timers (and those of its subtree) stop.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);

    // --- life cycle -----------------------------------------------------------------------
    // Called when the node joins (onEnter) or leaves (onExit) the running scene; overrides must
    // call the base. Timers, actions and listeners run only while the node is running.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    bool isRunning() const { return _running; }
    // Stops the node's actions and timers and does the same for its children.
    virtual void cleanup();

    // --- actions --------------------------------------------------------------------------
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers ---------------------------------------------------------------------------
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // Calls fn every `interval` seconds (every frame when 0), `repeat` + 1 times in all
    // (REPEAT_FOREVER for ever), the first call `delay` seconds from now (or after one interval
    // when there is no delay). A second schedule with the same key only updates the interval.
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                  unsigned repeat = REPEAT_FOREVER, float delay = 0);
    // Calls fn once, `delay` seconds from now (on the next frame when 0).
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- drawing --------------------------------------------------------------------------
    // Visits the subtree in drawing order, refreshing world transforms and drawing each visible
    // node when a renderer is given. Children with negative z draw before their parent.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);
    // Draws this node alone with the given world transform; nodes without a picture draw nothing.
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*worldTransform*/) {}
    // The world transform computed by the last visit.
    const AffineTransform& getLastWorldTransform() const { return _worldTransform; }

    Node();

protected:
    ~Node() override;

    // Hooks for subclasses whose look depends on the displayed colour or the transform.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    void sortAllChildren() const;
    void setScaleXY(float sx, float sy);

private:
    friend class ActionManager;
    friend class Scheduler;

    void insertChild(const RefPtr<Node>& child, int z);
    void detachChild(size_t index, bool cleanup);

    int _tag = INVALID_TAG;
    int _userInt = 0;
    std::string _name;

    Vec2 _position;
    Vec2 _anchor;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _ignoreAnchor = false;
    bool _visible = true;
    bool _running = false;
    // This node's actions and timers that the Director's managers hold, so stopping or
    // unscheduling a node that has none (most nodes, when a page goes) searches nothing.
    int _actionsHeld = 0, _timersHeld = 0;

    uint8_t _opacity = 255, _displayedOpacity = 255;
    Color3B _color, _displayedColor;

    mutable AffineTransform _localTransform;
    mutable bool _transformDirty = true;
    AffineTransform _worldTransform;

    Node* _parent = nullptr;
    mutable std::vector<RefPtr<Node>> _children;
    mutable bool _reorderDirty = false;
    int _localZOrder = 0;
    unsigned long long _orderOfArrival = 0;
};

}  // namespace engine
