#pragma once
// A window onto a larger area that the finger drags along one axis. The view is a node whose
// content size is the visible window; its one child, the container, holds what scrolls, and the
// container's content size is the scrollable area. The content offset is the container's
// position in the view: (0, 0) puts the container's bottom-left corner on the view's.
// Drawing is clipped to the view's bounds.
//
// ScrollView knows nothing of cells; TableView builds rows on top of it.
//
//   auto view = ScrollView::create({300, 400});
//   view->getContainer()->setContentSize({300, 1200});
//   view->setContentOffsetInDuration(view->maxContainerOffset(), 0.5f);
#include <deque>

#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollView;

// Told about every change of the content offset, by finger, fling or animation.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
};

class ScrollView : public Node {
public:
    enum class Direction { HORIZONTAL, VERTICAL };

    // Tag of the animation started by setContentOffsetInDuration, run on the container: a caller
    // can tell that the view is still sliding by the container's running actions.
    static constexpr int SCROLL_ANIMATION_TAG = 0x5c011;
    // Duration of setContentOffset(offset, true).
    static constexpr float ANIMATED_SCROLL_DURATION = 0.15f;

    static RefPtr<ScrollView> create(const Size& viewSize) { return createNode<ScrollView>(viewSize); }
    using Node::init;
    bool init(const Size& viewSize);
    const char* typeName() const override { return "scrollview"; }

    Node* getContainer() const { return _container.get(); }

    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction d) { _direction = d; }

    // The offset is not limited to the allowed range: a caller may park the container outside
    // (to slide it in later). Dragging and flinging stay within the range.
    Vec2 getContentOffset() const { return _container->getPosition(); }
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Slides to the offset over `seconds`, reaching it exactly on the last step; 0 sets it now.
    // A new call or a touch on the view stops a slide in progress.
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    void stopAnimatedScroll();
    // The allowed range: the smallest offset shows the far end of the container along the
    // direction, (0, 0) its near end. An area smaller than the view allows (0, 0) only.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // While off, finger moves are ignored entirely: the view neither follows nor flings.
    void setMovable(bool movable) { _movable = movable; }
    bool isMovable() const { return _movable; }
    // How far (window pixels) the finger travels before a drag begins.
    void setTouchSlop(float pixels) { _touchSlop = pixels; }
    float getTouchSlop() const { return _touchSlop; }
    bool isDragging() const { return _dragging; }
    bool isTouchTracked() const { return _touchTracked; }

    void setScrollDelegate(ScrollViewDelegate* d) { _scrollDelegate = d; }
    ScrollViewDelegate* getScrollDelegate() const { return _scrollDelegate; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    ~ScrollView() override;

    // Touch handling; subclasses extend these and call the base. A touch is taken when it lands
    // inside the view and the view and all its ancestors are visible.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // Called after every change of the content offset, before the delegate hears of it.
    virtual void onContentOffsetChanged() {}

    // Distance the finger has travelled from where the touch began.
    static float travel(const Touch* touch) { return touch->getLocation().distance(touch->getStartLocation()); }

private:
    bool isShownAlongAncestors() const;
    float axis(const Vec2& v) const { return _direction == Direction::HORIZONTAL ? v.x : v.y; }
    Vec2 onAxis(float value) const;
    Vec2 clampToRange(const Vec2& offset) const;
    void startFling();
    void stopFling();
    void flingStep(float dt);

    RefPtr<Node> _container;
    RefPtr<EventListenerTouchOneByOne> _listener;
    ScrollViewDelegate* _scrollDelegate = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _movable = true;
    float _touchSlop = 12;

    bool _touchTracked = false;
    bool _dragging = false;
    Vec2 _dragStartPoint, _dragStartOffset;
    // Finger positions along the axis in the view's space since the drag began (the last
    // kSpeedWindow seconds of them), with the clock's time: the step of each move and the
    // speed at release.
    struct Sample {
        double time;
        float position;
    };
    std::deque<Sample> _samples;
    float _flingSpeed = 0;
};

}  // namespace engine
