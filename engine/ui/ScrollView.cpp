#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Finger speed is measured over this last stretch of the drag (seconds).
constexpr double kSpeedWindow = 0.1;
// A release slower than this (pixels per second) does not fling.
constexpr float kMinFlingSpeed = 50;
// The fling loses speed by e^-k per second and ends below kStopSpeed.
constexpr float kFlingDecay = 2.5f;
constexpr float kStopSpeed = 20;
const char* const kFlingKey = "scrollview.fling";

// Moves a scroll view's content offset over a duration. It runs on the container, so a caller
// sees a slide in progress as the container's running action, and it goes through
// setContentOffset, so the view refreshes what it shows at every step.
class ContentOffsetSlide : public ActionInterval {
public:
    static RefPtr<ContentOffsetSlide> create(float seconds, const Vec2& to) {
        RefPtr<ContentOffsetSlide> a(new ContentOffsetSlide());
        a->setCheckedDuration(seconds, "setContentOffsetInDuration");
        a->_to = to;
        return a;
    }
    RefPtr<Action> clone() const override { return create(getDuration(), _to); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _from = target->getPosition();
    }
    void update(float t) override {
        auto* view = _target ? dynamic_cast<ScrollView*>(_target->getParent()) : nullptr;
        if (view) view->setContentOffset(t >= 1 ? _to : _from + (_to - _from) * t);
    }

private:
    ContentOffsetSlide() = default;
    Vec2 _from, _to;
};

}  // namespace

bool ScrollView::init(const Size& viewSize) {
    setContentSize(viewSize);
    _container = Node::create();
    addChild(_container);
    return true;
}

ScrollView::~ScrollView() {
    // The action manager may outlive this view's hold on the container.
    _container->stopAllActions();
}

// --- offsets ----------------------------------------------------------------------------------

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, ANIMATED_SCROLL_DURATION);
        return;
    }
    if (offset == _container->getPosition()) return;
    _container->setPosition(offset);
    onContentOffsetChanged();
    if (_scrollDelegate) _scrollDelegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    stopAnimatedScroll();
    stopFling();
    if (!(seconds > 0)) {
        setContentOffset(offset);
        return;
    }
    RefPtr<ContentOffsetSlide> slide = ContentOffsetSlide::create(seconds, offset);
    slide->setTag(SCROLL_ANIMATION_TAG);
    _container->runAction(slide);
}

void ScrollView::stopAnimatedScroll() { _container->stopAllActionsByTag(SCROLL_ANIMATION_TAG); }

Vec2 ScrollView::minContainerOffset() const {
    const Size& area = _container->getContentSize();
    const Size& view = getContentSize();
    return Vec2(std::min(0.0f, view.width - area.width * _container->getScaleX()),
                std::min(0.0f, view.height - area.height * _container->getScaleY()));
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

Vec2 ScrollView::onAxis(float value) const {
    return _direction == Direction::HORIZONTAL ? Vec2(value, 0) : Vec2(0, value);
}

Vec2 ScrollView::clampToRange(const Vec2& offset) const {
    const Vec2 low = minContainerOffset(), high = maxContainerOffset();
    return Vec2(std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y));
}

// --- touches ----------------------------------------------------------------------------------

void ScrollView::onEnter() {
    Node::onEnter();
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->setSwallowTouches(true);
        // Each handler holds the view: a delegate may remove it from the scene meanwhile.
        _listener->onTouchBegan = [this](Touch* t) {
            RefPtr<ScrollView> self(this);
            return onTouchBegan(t);
        };
        _listener->onTouchMoved = [this](Touch* t) {
            RefPtr<ScrollView> self(this);
            onTouchMoved(t);
        };
        _listener->onTouchEnded = [this](Touch* t) {
            RefPtr<ScrollView> self(this);
            onTouchEnded(t);
        };
        _listener->onTouchCancelled = [this](Touch* t) {
            RefPtr<ScrollView> self(this);
            onTouchCancelled(t);
        };
    }
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(_listener, this);
}

void ScrollView::onExit() {
    // The dispatcher forgets the listener's touch, so this view will hear no end of it.
    Director::getInstance()->getEventDispatcher().removeEventListener(_listener.get());
    _touchTracked = false;
    _dragging = false;
    stopFling();
    Node::onExit();
}

bool ScrollView::isShownAlongAncestors() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (_touchTracked || !isShownAlongAncestors()) return false;
    const Size& s = getContentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
    // The finger takes over from any slide or fling.
    stopAnimatedScroll();
    stopFling();
    _touchTracked = true;
    _dragging = false;
    _samples.clear();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!_touchTracked || !_movable) return;
    // The slop is in window pixels; the content follows the finger in the view's own space, so
    // a scaled view still moves exactly under the finger.
    if (!_dragging) {
        if (std::fabs(axis(touch->getLocation() - touch->getStartLocation())) <= _touchSlop) return;
        // The drag starts here, so the content does not jump by the slop.
        _dragging = true;
    }
    const float here = axis(convertToNodeSpace(touch->getLocation()));
    if (!_samples.empty())
        setContentOffset(clampToRange(getContentOffset() + onAxis(here - _samples.back().position)));
    const double now = Director::getInstance()->getTotalTime();
    _samples.push_back({now, here});
    while (_samples.size() > 2 && now - _samples.front().time > kSpeedWindow) _samples.pop_front();
}

void ScrollView::onTouchEnded(Touch* /*touch*/) {
    if (_touchTracked && _dragging) startFling();
    _touchTracked = false;
    _dragging = false;
}

void ScrollView::onTouchCancelled(Touch* /*touch*/) {
    _touchTracked = false;
    _dragging = false;
}

// --- fling ------------------------------------------------------------------------------------

void ScrollView::startFling() {
    const double now = Director::getInstance()->getTotalTime();
    if (_samples.size() < 2 || now - _samples.back().time > kSpeedWindow) return;
    const Sample& first = _samples.front();
    const Sample& last = _samples.back();
    if (last.time <= first.time) return;
    _flingSpeed = static_cast<float>((last.position - first.position) / (last.time - first.time));
    if (std::fabs(_flingSpeed) < kMinFlingSpeed) return;
    schedule([this](float dt) { flingStep(dt); }, kFlingKey);
}

void ScrollView::stopFling() {
    _flingSpeed = 0;
    unschedule(kFlingKey);
}

void ScrollView::flingStep(float dt) {
    const Vec2 wanted = getContentOffset() + onAxis(_flingSpeed * dt);
    const Vec2 reached = clampToRange(wanted);
    setContentOffset(reached);
    _flingSpeed *= std::exp(-kFlingDecay * dt);
    if (reached != wanted || std::fabs(_flingSpeed) < kStopSpeed) stopFling();
}

// --- drawing ----------------------------------------------------------------------------------

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!renderer || !isVisible()) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const Size& s = getContentSize();
    renderer->pushClip((parentTransform * getNodeToParentTransform()).applyRect(Rect(0, 0, s.width, s.height)));
    Node::visit(renderer, parentTransform);
    renderer->popClip();
}

}  // namespace engine
