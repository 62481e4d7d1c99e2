/*
 * Implements a tree of reference-counted nodes: a parent owns its children through RefPtr, and
 * each child points back with a plain pointer. Transform setters only mark the local matrix stale,
 * and it is rebuilt when next read; child order is likewise sorted only when getChildren or visit
 * needs it. Opacity and colour are instead pushed down the subtree as soon as they change.
 * insertChild and the removal methods start onEnter and onExit, which then run down the tree.
 * Timers and listeners are registered with the Director under the node's pointer, so the
 * destructor withdraws them.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
int g_liveNodes = 0;
// Shared by all parents and only ever increased, so among siblings the larger number is the one
// added or reordered later.
unsigned long long g_orderOfArrival = 0;
}  // namespace

int Node::liveCount() { return g_liveNodes; }

Node::Node() { ++g_liveNodes; }

Node::~Node() {
    --g_liveNodes;
    Director* d = Director::getInstance();
    d->getScheduler().unscheduleAllForTarget(this);
    d->getEventDispatcher().removeEventListenersForTarget(this);
    // A child held by another RefPtr outlives this node; without this its _parent would dangle and
    // a later addChild would refuse it as already having a parent.
    for (auto& c : _children) c->_parent = nullptr;
}

// --- transform ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    if (p == _position) return;
    _position = p;
    // Only this node's own matrix goes stale. Descendants store matrices relative to their
    // parents, and world matrices are recombined on each request or visit, so nothing below needs
    // marking.
    _transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& a) {
    if (a == _anchor) return;
    _anchor = a;
    _transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchor = ignore;
    _transformDirty = true;
}

void Node::setContentSize(const Size& s) {
    if (s == _contentSize) return;
    _contentSize = s;
    _transformDirty = true;
}

void Node::setScaleXY(float sx, float sy) {
    if (sx == _scaleX && sy == _scaleY) return;
    _scaleX = sx;
    _scaleY = sy;
    _transformDirty = true;
}

void Node::setRotation(float degrees) {
    if (degrees == _rotation) return;
    _rotation = degrees;
    _transformDirty = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        Vec2 anchorPts(_anchor.x * _contentSize.width, _anchor.y * _contentSize.height);
        // position * [anchor] * rotation * scale * -anchor
        float r = -_rotation * 3.14159265358979323846f / 180.0f;
        // Negating the angle makes positive degrees turn clockwise with y up: 90 gives cs about 0
        // and sn -1, so the direction (1, 0) becomes (0, -1). At zero rotation these exact values
        // are kept.
        float cs = 1, sn = 0;
        if (_rotation != 0) {
            cs = std::cos(r);
            sn = std::sin(r);
        }
        AffineTransform t;
        t.a = cs * _scaleX;
        t.b = sn * _scaleX;
        t.c = -sn * _scaleY;
        t.d = cs * _scaleY;
        Vec2 origin = _position;
        if (_ignoreAnchor) origin += anchorPts;
        // The anchor point, once scaled and rotated, must land on origin. Size 100 by 50, anchor
        // (0.5, 0.5), position (200, 100), scale 1 and no rotation give tx = 200 - 50 = 150 and ty
        // = 100 - 25 = 75. With _ignoreAnchor the offset was added first, giving (200, 100).
        t.tx = origin.x - (t.a * anchorPts.x + t.c * anchorPts.y);
        t.ty = origin.y - (t.b * anchorPts.x + t.d * anchorPts.y);
        _localTransform = t;
        _transformDirty = false;
    }
    return _localTransform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- colour -----------------------------------------------------------------------------------

void Node::setOpacity(uint8_t o) {
    _opacity = o;
    updateDisplayedOpacity(_parent ? _parent->_displayedOpacity : 255);
}

void Node::setColor(const Color3B& c) {
    _color = c;
    updateDisplayedColor(_parent ? _parent->_displayedColor : Color3B::white());
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it does not wrap at 255, and the division truncates: 128
    // under a parent showing 128 gives 16384 / 255 = 64.
    _displayedOpacity = static_cast<uint8_t>(_opacity * parentOpacity / 255);
    for (auto& c : _children) c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::updateDisplayedColor(const Color3B& parent) {
    _displayedColor = Color3B(static_cast<uint8_t>(_color.r * parent.r / 255), static_cast<uint8_t>(_color.g * parent.g / 255),
                              static_cast<uint8_t>(_color.b * parent.b / 255));
    for (auto& c : _children) c->updateDisplayedColor(_displayedColor);
}

// --- children ---------------------------------------------------------------------------------

void Node::addChild(const RefPtr<Node>& child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(const RefPtr<Node>& child, int localZOrder) {
    if (!child) {
        log("addChild: null child added to \"%s\"", _name.c_str());
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, int tag) {
    if (!child) {
        log("addChild: null child added to \"%s\"", _name.c_str());
        return;
    }
    // Set before insertion so that the child's onEnter, which may run inside insertChild, already
    // sees the tag.
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, const std::string& name) {
    if (!child) {
        log("addChild: null child added to \"%s\"", _name.c_str());
        return;
    }
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(const RefPtr<Node>& child, int z) {
    if (child->_parent) {
        log("addChild: \"%s\" already has a parent; not added to \"%s\"", child->_name.c_str(), _name.c_str());
        return;
    }
    if (child.get() == this) {
        log("addChild: \"%s\" cannot be its own child", _name.c_str());
        return;
    }
    // A root ancestor has no parent and so passes the first check; the chain has to be walked.
    // Accepting it would close a cycle, with endless recursion in visit and nodes owning each
    // other.
    for (const Node* p = _parent; p; p = p->_parent)
        if (p == child.get()) {
            log("addChild: \"%s\" is an ancestor of \"%s\"; not added", child->_name.c_str(), _name.c_str());
            return;
        }
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_orderOfArrival;
    child->_parent = this;
    _children.push_back(child);
    _reorderDirty = true;
    child->updateDisplayedOpacity(_displayedOpacity);
    child->updateDisplayedColor(_displayedColor);
    // Comes last so that enter handlers find the parent, order and displayed colours in place.
    // Under a parent that is not running, the child waits for the parent's onEnter.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Returns the live list, not a copy: adding or removing children while looping over it can
// invalidate the iterators.
const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortAllChildren();
    return _children;
}

void Node::sortAllChildren() const {
    if (!_reorderDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        // Arrival breaks ties. With A (1) and B (2) both at z 0, reorderChild(A, 0) gives A a
        // higher number than B, so A now sorts after B and draws over it.
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderDirty = false;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : _children)
        if (c->_tag == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : _children)
        if (c->_name == name) return c.get();
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        log("reorderChild: not a child of \"%s\"", _name.c_str());
        return;
    }
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++g_orderOfArrival;
    _reorderDirty = true;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // Removing a node that has already left its parent is a no-op.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        log("removeChild: null child");
        return;
    }
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) {
            // Return straight after this: exit handlers may have changed the list, so the index
            // means nothing any more.
            detachChild(i, cleanup);
            return;
        }
    log("removeChild: \"%s\" is not a child of \"%s\"", child->_name.c_str(), _name.c_str());
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
    else
        log("removeChildByTag: no child with tag %d in \"%s\"", tag, _name.c_str());
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name))
        removeChild(c, cleanup);
    else
        log("removeChildByName: no child \"%s\" in \"%s\"", name.c_str(), _name.c_str());
}

void Node::detachChild(size_t index, bool cleanup) {
    // Hold the child until it has fully left: exit handlers may look at the tree.
    RefPtr<Node> child = _children[index];
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    // An exit handler may have changed the list; find the child again.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    child->_parent = nullptr;
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> old;
    // Emptying the list first means exit handlers see no children here, and a child they add goes
    // into the fresh list and survives the loop. Each old child keeps its _parent until its own
    // exit and cleanup are done.
    old.swap(_children);
    for (auto& c : old) {
        if (c->_running) c->onExit();
        if (cleanup) c->cleanup();
        c->_parent = nullptr;
    }
}

// --- life cycle -------------------------------------------------------------------------------

void Node::onEnter() {
    _running = true;
    // Copy: an enter handler may add or remove siblings.
    std::vector<RefPtr<Node>> children = _children;
    // The test drops children that an earlier handler removed or that have already entered.
    // Children added meanwhile are entered by insertChild, because _running is already true.
    for (auto& c : children)
        if (c->_parent == this && !c->_running) {
            c->onEnter();
            c->onEnterTransitionDidFinish();
        }
}

void Node::onExit() {
    // Cleared before the children leave, so that a child added by an exit handler is not entered
    // under a parent that is leaving.
    _running = false;
    std::vector<RefPtr<Node>> children = _children;
    for (auto& c : children)
        if (c->_running) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (auto& c : std::vector<RefPtr<Node>>(_children)) c->cleanup();
}

// --- actions ----------------------------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
    Director::getInstance()->getActionManager().addAction(action.get(), this);
    return action.get();
}

void Node::stopAllActions() { Director::getInstance()->getActionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) Director::getInstance()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- timers -----------------------------------------------------------------------------------

void Node::scheduleUpdate() { Director::getInstance()->getScheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler().unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    Director::getInstance()->getScheduler().schedule(std::move(fn), this, key, interval, repeat, delay);
}

// Repeat 0 means no calls after the first, so the timer ends itself. If a timer with this key is
// still waiting, only its interval changes and the new fn is dropped.
void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // Once after the delay; with no delay, on the next frame.
    Director::getInstance()->getScheduler().schedule(std::move(fn), this, key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler().isScheduled(key, this);
}

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // An invisible node hides its whole subtree, and the world matrices from here down keep the
    // values of the last visit that reached them.
    if (!_visible) return;
    _worldTransform = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    size_t i = 0;
    const size_t n = _children.size();
    // After sorting, the negative z-orders come first: with children at -1, 0 and 2, the first
    // draws, then this node, then the other two. A null renderer still refreshes the matrices.
    for (; i < n && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, _worldTransform);
    if (renderer) draw(*renderer, _worldTransform);
    for (; i < n; ++i) _children[i]->visit(renderer, _worldTransform);
}

}  // namespace engine
