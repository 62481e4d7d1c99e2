/*
 * Lets a finger move a strip of tool pages and decides whether a touch swipes it, picks a tool up
 * or lets a tool jump. A touch runs from touchBegan, which records the start point, through
 * select, which sets the host's click target and starts the hold timer, to touchMoved or
 * holdEnded, either of which may call pickUp to turn the click target into the drag target. snap
 * settles the strip on a page, after a pick-up as well as when the page asks for it. Later calls
 * measure against the start point, so touchBegan has to come first.
 */
#include "game/toolkit/ToolStrip.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameSoundManager.h"
#include "game/toolkit/GameDragMediator.h"
#include "game/toolkit/GameOther.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

// The key of the hold timer on the host. Scheduling and unscheduling must use the same key, or a
// stopped hold would still fire.
const char* const kHoldTimer = "decodeTouchTimer";

}  // namespace

ToolStrip::ToolStrip(GameDragMediator& host, Node* strip, const Numbers& numbers, ToolStripDataSource& source,
                     ToolStripDelegate& delegate)
    : _host(host), _strip(strip), _numbers(numbers), _source(source), _delegate(delegate) {}

// The timer lives on the host but its callback holds a bare pointer to this strip, so it has to be
// gone before the strip is.
ToolStrip::~ToolStrip() { stopHold(); }

// --- pages ------------------------------------------------------------------------------------

void ToolStrip::open() {
    _host.setPageMaxNum(_numbers.pages);
    // A single page has nothing to slide or to mark: no dots are built and stripReady is not
    // called.
    if (_numbers.pages == 1) return;
    if (!_strip) {
        // Nothing to slide in: the rest of the page must still take touches.
        _ready = true;
    } else {
        const float y = _strip->getPositionY();
        // Page n stands at x = -n * 768, so with 5 pages the strip starts at (1 - 5) * 768 = -3072
        // and slides right to 0.
        _strip->setPosition((1 - _numbers.pages) * kPageWidth, y);
        _strip->runAction(engine::Sequence::create({engine::MoveTo::create(_numbers.openingSeconds, Vec2(0, y)),
                                                    engine::CallFunc::create([this] {
                                                        _ready = true;
                                                        _delegate.stripReady(this);
                                                    })}));
    }
    _pageIndex = 0;
    // A null row makes the next paintDots build the dots instead of only recolouring them.
    _dots = nullptr;
    paintDots();
}

void ToolStrip::paintDots() {
    if (_numbers.pages == 1) return;
    if (!_dots) {
        auto row = engine::Layer::create();
        _dots = row.get();
        _host.addChild(row, _numbers.dotsZ);
        const float k = GameOther::getWindowSmallScale();
        // With a window scale of 1 this gives 0.5 + 0.4 + 0.067, about 0.97.
        const float s = 1 * 0.5f + k / 2.5f + k / 15;
        float x = 0;
        for (int i = 0; i < _numbers.pages; ++i) {
            auto dot = engine::Sprite::create("dotBlue.png");
            row->addChild(dot);
            dot->setAnchorPoint({0.5f, 0.5f});
            dot->setScale(s);
            dot->setPosition(x, dot->getContentSize().height * s * 0.5f);
            // Steps by the scaled width, so after the loop x is the width of the whole row and can
            // place it on the screen.
            x += dot->getContentSize().width * s;
        }
        row->setContentSize({x, 0});
        row->setPosition((engine::Director::getInstance()->getWinSize().width - x) * 0.5f, 0);
    }
    const auto& dots = _dots->getChildren();
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i]->setColor(static_cast<int>(i) == -_pageIndex ? engine::Color3B(255, 255, 255)
                                                               : engine::Color3B(166, 166, 166));
}

void ToolStrip::snap(bool movedRight) {
    int index = _pageIndex;
    if (_strip) {
        const float x = _strip->getPositionX(), y = _strip->getPositionY();
        const float last = -(_numbers.pages - 1) * kPageWidth;
        Vec2 target;
        if (x > 0) {
            target = Vec2(0, y);
        } else if (x < last) {
            target = Vec2(last, y);
        } else {
            // Worked in whole units. At x = -900, r is 132 past page -1. Pulled left, 132 > 109,
            // so q drops to -2 and the strip goes to -1536; pulled right, 132 is not above 653, so
            // it goes back to -768.
            const int page = static_cast<int>(kPageWidth);
            const int t = static_cast<int>(x);
            const int r = (-t) % page;
            int q = t / page;
            if (r > (movedRight ? _numbers.previousPageUpTo : _numbers.nextPageAfter)) --q;
            target = Vec2(q * kPageWidth, y);
            index = q;
        }
        // A snap still running would pull against this one.
        _strip->stopAllActions();
        _strip->runAction(engine::MoveTo::create(_numbers.snapSeconds, target));
    }
    const int from = _pageIndex;
    _pageChanged = index != from;
    // Stored before the delegate is told, so that a delegate reading pageIndex or pageChanged
    // already gets the new values.
    _pageIndex = index;
    if (_pageChanged) _delegate.stripPageChanged(this, from, index);
    paintDots();
}

// --- tools ------------------------------------------------------------------------------------

Node* ToolStrip::toolAt(const Vec2& point) const {
    if (!_strip) return nullptr;
    const auto& pages = _strip->getChildren();
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        const auto& tools = (*page)->getChildren();
        for (auto tool = tools.rbegin(); tool != tools.rend(); ++tool) {
            if ((*tool)->getName() == "noclick") continue;
            if (GameOther::getIsClickNode(tool->get(), point)) return tool->get();
        }
    }
    // A pencil is narrower than a fingertip: a press beside a thin tool takes the nearest one
    // whose fingertip-wide area it reaches, never a neighbour's drawn shape (found above).
    const float reach = kFingertip * GameOther::getWindowSmallScale();
    Node* nearest = nullptr;
    // Means nothing until a first tool is found, which is why the test below checks nearest before
    // comparing distances. On a tie the tool found first stays.
    float best = 0;
    for (const auto& page : pages)
        for (const auto& tool : page->getChildren()) {
            const std::string& name = tool->getName();
            if (name == "noclick" || (!name.empty() && name[0] == '_')) continue;
            float distance = 0;
            if (GameOther::getIsReachNode(tool.get(), point, reach, distance) && (!nearest || distance < best)) {
                nearest = tool.get();
                best = distance;
            }
        }
    return nearest;
}

// A null tool has no traits and so counts as a plain one.
unsigned ToolStrip::traitsOf(const Node* tool) { return tool ? _source.stripToolTraits(this, tool) : 0; }

Node* ToolStrip::shadow(Node* tool, bool visible) {
    if (!tool || !tool->getParent()) return nullptr;
    Node* s = tool->getParent()->getChildByName("_" + tool->getName());
    // The shadow is returned even when its visibility is left alone, so a caller may still run
    // actions on it.
    if (s && !(traitsOf(tool) & FIXED_SHADOW)) s->setVisible(visible);
    return s;
}

void ToolStrip::shadowBackAfter(Node* tool, float seconds) {
    if (Node* s = shadow(tool, false))
        s->runAction(engine::Sequence::create(
            {engine::DelayTime::create(seconds), engine::CallFuncN::create([](Node* n) { n->setVisible(true); })}));
}

void ToolStrip::jump(Node* tool) {
    if (!tool) return;
    const unsigned traits = traitsOf(tool);
    shadow(tool, false);
    if (!(traits & SILENT_JUMP)) GameSoundManager::getInstance()->playEffect("jump.mp3");
    // Lands within this call: the delegate hears of it before jump returns, and no tagged action
    // is ever started.
    if (traits & LANDS_AT_ONCE) {
        jumpLanded(tool);
        return;
    }
    auto hop = engine::Sequence::create(
        {engine::JumpTo::create(_numbers.jumpSeconds, tool->getPosition(), _numbers.jumpHeight, 1),
         engine::CallFuncN::create([this](Node* n) { jumpLanded(n); })});
    // holdEnded looks for this tag, so a tool in the air is not picked up by the timer.
    hop->setTag(kJumpTag);
    tool->runAction(hop);
}

void ToolStrip::jumpLanded(Node* tool) {
    shadow(tool, true);
    // Cleared before the delegate is called, so a new click target set by the delegate is not
    // wiped.
    _host.setClickTargetNode(nullptr);
    _delegate.stripJumpEnded(this, tool);
}

void ToolStrip::growBack(Node* tool, float seconds) {
    // The shadow grows with its tool: a full shadow under a tool still growing from nothing would
    // sit there on its own.
    for (Node* n : {tool, shadow(tool, true)}) {
        if (!n) continue;
        n->setVisible(true);
        n->setScale(0);
        // Both end at scale 1, whatever scale they had before.
        n->runAction(engine::ScaleTo::create(seconds, 1.0f));
    }
}

// --- the gesture ------------------------------------------------------------------------------

void ToolStrip::touchBegan(Touch* touch) {
    // The touch is kept by a counted reference because the hold timer needs it after this call. A
    // null touch makes a later hold pick nothing up.
    _touch = touch;
    if (touch) _beganPoint = _lastPoint = _movePoint = touch->getLocation();
}

void ToolStrip::select(Node* tool) {
    _host.setClickTargetNode(tool);
    startHold();
}

void ToolStrip::startHold() {
    Node* target = _host.getClickTargetNode();
    if (!target || (traitsOf(target) & NO_HOLD)) return;
    _moved = false;
    // Drops a timer still waiting, so that a new selection gets the full hold time.
    stopHold();
    _host.schedule([this](float) { holdEnded(); }, kHoldTimer, _numbers.holdSeconds);
}

void ToolStrip::stopHold() { _host.unschedule(kHoldTimer); }

void ToolStrip::holdEnded() {
    stopHold();
    Node* target = _host.getClickTargetNode();
    if (_moved || !target || target->getActionByTag(kJumpTag) || _host.getDragTargetNode() || !_touch) return;
    pickUp(_touch.get(), ToolStripDelegate::BY_HOLD);
}

void ToolStrip::pickUp(Touch* touch, ToolStripDelegate::Pick how) {
    // One pick-up a touch: a pull or a first move must not be picked up again by the timer.
    stopHold();
    Node* tool = _host.getClickTargetNode();
    _host.setDragTargetNode(tool);
    shadow(tool, false);
    _host.onBegin(touch);
    _delegate.stripToolPicked(this, tool, touch, how);
    // The strip may have been swiped part of the way before the pick-up, and from now on moves go
    // to the drag, so it is settled here.
    if (how != ToolStripDelegate::BY_FIRST_MOVE && touch) snap(movedRight(touch->getLocation()));
}

void ToolStrip::touchMoved(Touch* touch) {
    if (!touch) return;
    const Vec2 p = touch->getLocation();
    // A sideways move swipes the strip, so the hold may no longer pick the tool up, even one
    // exactly sideways (as a mouse drags); a move straight up or down keeps it (a pull upward
    // picks up anyway), and so does a finger's jitter.
    if (isSidewaysMove(p)) _moved = true;
    if (Node* dragged = _host.getDragTargetNode()) {
        if (!(traitsOf(dragged) & STAYS_WHEN_DRAGGED)) {
            _host.onMove(touch);
            _delegate.stripToolDragged(this, dragged, touch);
        }
        return;
    }
    Node* target = _host.getClickTargetNode();
    if (!target) return;
    const unsigned traits = traitsOf(target);
    // Tested before the pull, so such a tool is picked up whatever the direction of the move.
    if (traits & PICK_ON_MOVE) {
        pickUp(touch, ToolStripDelegate::BY_FIRST_MOVE);
        return;
    }
    // Both limits are strict. With the defaults and a start at (300, 100), (330, 151) is a pull
    // and (330, 150) is not.
    const bool pulled = std::fabs(p.x - _beganPoint.x) < _numbers.pullAcross && p.y > _beganPoint.y + _numbers.pullRise;
    if (pulled && !(traits & NO_PULL)) {
        pickUp(touch, ToolStripDelegate::BY_PULL);
        return;
    }
    if (pulled && (traits & PULL_IGNORED)) return;
    if (!_strip) return;
    _movePoint = p;
    if (_numbers.followAfter <= 0 || std::fabs(p.x - _beganPoint.x) > _numbers.followAfter) {
        // The finger takes the strip over from a snap still running.
        _strip->stopAllActions();
        const float scale = _source.stripTravelScale(this);
        _strip->setPositionX(_strip->getPositionX() + (_movePoint.x - _lastPoint.x) / (scale != 0 ? scale : 1));
    }
    // Updated even while the strip is not yet following, so it does not leap once followAfter is
    // passed: with 150, moves to 140 and then 160 shift it by 20 only, before scaling.
    _lastPoint = p;
}

bool ToolStrip::isSidewaysMove(const Vec2& p) const { return std::fabs(p.x - _beganPoint.x) > _numbers.jitterWithin; }

bool ToolStrip::isTap(const Vec2& end) const {
    // Both axes must stay strictly inside: with the default of 20, a release 19 away is a tap and
    // one 20 away is not.
    return std::fabs(_beganPoint.x - end.x) < _numbers.tapWithin && std::fabs(_beganPoint.y - end.y) < _numbers.tapWithin;
}
