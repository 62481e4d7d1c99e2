#pragma once
// The strip of tool pages under the girl, and what a finger does on it. The strip is a layout
// node whose children are pages 768 wide, each holding tools (a tool may have a shadow sibling
// named "_" + its name). The player swipes it a page at a time and a row of dots shows the page;
// a touch that begins on a tool selects it, and then holding it still or pulling it upward picks
// it up, a sideways move swipes the strip instead, and a short release is a tap that can make the
// tool jump. While a tool is dragged every move goes to the page.
//
// The strip does the gestures; the page says what its tools are and hears what the finger did,
// as a TableView asks its data source and tells its delegate. The page keeps its own touch
// handlers (the menu comes first, and what a release or a tap finally does is the page's own
// table) and calls the strip from them:
//
//   ToolStrip::Numbers n;                  // the page's numbers; these are the makeup page's
//   n.pages = 10; n.openingSeconds = 3; n.holdSeconds = 0.1f; n.followAfter = 150; n.dotsZ = 20;
//   _strip = std::make_unique<ToolStrip>(*this, panel->getChildByName("page"), n, *this, *this);
//   _strip->open();                                           // onInitPage: in from the last page
//   // touch began, once the menu has had it:
//   _strip->touchBegan(touch);                                // remembers where it began
//   if (Node* tool = _strip->toolAt(touch->getLocation())) _strip->select(tool);  // + hold timer
//   // touch moved:
//   _strip->touchMoved(touch);                                // drag, first-move pick, pull, swipe
//   // touch ended:
//   _strip->snap(_strip->movedRight(p));  if (_strip->isTap(p)) _strip->jump(tool); ...
//   _strip->shadowBackAfter(tool, 0.3f);
//
// The strip works on the page's click target and drag target (GameDragMediator): selecting sets
// the click target, a pick-up makes it the drag target and begins the drag (onBegin), a move of
// a dragged tool calls onMove. The page is the strip's host: its timers and the dots live there.
#include <string>

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

class GameDragMediator;
class ToolStrip;

// Answers the strip's questions. The strip does not own it.
class ToolStripDataSource {
public:
    virtual ~ToolStripDataSource() = default;
    // What `tool` (a tool of the strip, or another node the page selected) is to the gestures:
    // ToolStrip::Trait flags.
    virtual unsigned stripToolTraits(ToolStrip* strip, const engine::Node* tool) = 0;
    // The finger's travel is divided by this before the strip follows it (the girl layout's
    // x scale on both pages).
    virtual float stripTravelScale(ToolStrip* /*strip*/) { return 1; }
};

// Hears what the finger did. The strip does not own it.
class ToolStripDelegate {
public:
    enum Pick { BY_HOLD, BY_PULL, BY_FIRST_MOVE };
    virtual ~ToolStripDelegate() = default;
    // The opening slide has ended: the strip takes touches.
    virtual void stripReady(ToolStrip* /*strip*/) {}
    // A snap ended on another page than before.
    virtual void stripPageChanged(ToolStrip* /*strip*/, int /*from*/, int /*to*/) {}
    // The selected tool was picked up: it is the drag target and its drag has begun. A hold or a
    // pull then snaps the strip (after this call).
    virtual void stripToolPicked(ToolStrip* /*strip*/, engine::Node* /*tool*/, engine::Touch* /*touch*/, Pick) {}
    // A move of the dragged tool, after its icon has followed the finger.
    virtual void stripToolDragged(ToolStrip* /*strip*/, engine::Node* /*tool*/, engine::Touch* /*touch*/) {}
    // A tap's jump has landed; the strip has shown the tool's shadow and cleared the click target.
    virtual void stripJumpEnded(ToolStrip* /*strip*/, engine::Node* /*tool*/) {}
};

class ToolStrip {
public:
    // What a tool is to the gestures, by name; 0 is a plain tool (held or pulled up, swipes
    // otherwise, no jump).
    enum Trait : unsigned {
        NO_HOLD = 1u << 0,        // holding it still picks nothing up
        NO_PULL = 1u << 1,        // a pull upward picks nothing up; the move swipes the strip
        PULL_IGNORED = 1u << 2,   // with NO_PULL: a pull upward does nothing at all
        PICK_ON_MOVE = 1u << 3,   // picked up at the first move of the touch
        JUMPS_ON_TAP = 1u << 4,   // the page's taps make it jump (see jump)
        SILENT_JUMP = 1u << 5,    // its jump plays no sound
        LANDS_AT_ONCE = 1u << 6,  // its jump ends at once, without moving
        STAYS_WHEN_DRAGGED = 1u << 7,  // a drag of it does nothing
        FIXED_SHADOW = 1u << 8,   // its shadow's visibility is never changed
    };

    // The numbers of a page; the defaults are the spa page's.
    struct Numbers {
        int pages = 5;
        // The strip slides in from the last page to the first.
        float openingSeconds = 1.0f;
        float holdSeconds = 0.2f;
        // A snap goes to the next page when the strip stands more than this many units left of a
        // page, and from the page after (after a pull to the right) back when it stands this
        // many or fewer.
        int nextPageAfter = 109;
        int previousPageUpTo = 653;
        float snapSeconds = 0.2f;
        // The strip follows the finger only once it is more than this far sideways from where
        // the touch began (0: at once).
        float followAfter = 0;
        // A pull upward: more than `pullRise` up and less than `pullAcross` sideways.
        float pullRise = 50;
        float pullAcross = 50;
        // A tap ends less than this far from where it began, in x and in y.
        float tapWithin = 20;
        // A finger's jitter: a move no further sideways than this is not yet a sideways move.
        float jitterWithin = 8;
        float jumpSeconds = 0.6f;
        float jumpHeight = 10;
        // The page dots' z-order on the host.
        int dotsZ = 0;
    };

    static constexpr float kPageWidth = 768;
    // How wide a fingertip presses, in design units: the narrowest a tool's touch area gets.
    static constexpr float kFingertip = 80;
    // The action tag of a tool's jump.
    static constexpr int kJumpTag = 1222;

    // `strip` may be null (a layout without one): the strip then only keeps its page index and
    // dots, and finds no tools.
    ToolStrip(GameDragMediator& host, engine::Node* strip, const Numbers& numbers, ToolStripDataSource& source,
              ToolStripDelegate& delegate);
    ~ToolStrip();
    ToolStrip(const ToolStrip&) = delete;
    ToolStrip& operator=(const ToolStrip&) = delete;

    engine::Node* node() const { return _strip; }
    const Numbers& numbers() const { return _numbers; }

    // --- pages -----------------------------------------------------------------------------
    // Places the strip on the last page and slides it to the first; touches are taken once it
    // arrives (at once when there is no strip). Builds the dots.
    void open();
    // Builds the dots once and lights the current page's.
    void paintDots();
    // Snaps the strip to the page it was pulled to; `movedRight` is the pull's direction.
    void snap(bool movedRight);
    // The current page as a non-positive number: 0 the first, -1 the second, ...
    int pageIndex() const { return _pageIndex; }
    // The last snap changed the page.
    bool pageChanged() const { return _pageChanged; }
    bool isReady() const { return _ready; }
    void setReady(bool ready) { _ready = ready; }

    // --- tools -----------------------------------------------------------------------------
    // The tool under `point` (world), searched from the last page to the first and the topmost
    // tool first; nodes named "noclick" never answer. A press on no tool beside a tool narrower
    // than a fingertip takes the nearest such tool within a fingertip's width. Null when none.
    engine::Node* toolAt(const engine::Vec2& point) const;
    // The tool's shadow, shown or hidden (a FIXED_SHADOW tool's keeps its state); null when
    // the tool has none.
    engine::Node* shadow(engine::Node* tool, bool visible);
    // Hides the tool's shadow and shows it again `seconds` later.
    void shadowBackAfter(engine::Node* tool, float seconds);
    // The tool jumps in place (its shadow hidden meanwhile, "jump.mp3" unless SILENT_JUMP); when
    // it lands, jumpLanded.
    void jump(engine::Node* tool);
    // The tool's shadow shows, the click target is cleared and the delegate hears it.
    void jumpLanded(engine::Node* tool);
    // A tool hidden on its page grows back from nothing over `seconds`, its shadow with it.
    void growBack(engine::Node* tool, float seconds);

    // --- the gesture -----------------------------------------------------------------------
    // A touch began: where it began and the touch itself (for the hold) are kept.
    void touchBegan(engine::Touch* touch);
    // Makes `tool` the click target and, unless it is NO_HOLD, starts the hold timer.
    void select(engine::Node* tool);
    // (Re)starts the hold timer for the click target, unless it is NO_HOLD.
    void startHold();
    // The hold timer's end: picks the click target up unless the touch moved or the tool jumps.
    void holdEnded();
    // A move: forwards a drag, picks a PICK_ON_MOVE tool up, picks up on a pull, or swipes.
    void touchMoved(engine::Touch* touch);
    // The click target is picked up now (made the drag target, its drag begun).
    void pickUp(engine::Touch* touch, ToolStripDelegate::Pick how);

    bool isTap(const engine::Vec2& end) const;
    // The finger at `p` has gone sideways from where the touch began, past its jitter.
    bool isSidewaysMove(const engine::Vec2& p) const;
    bool movedRight(const engine::Vec2& end) const { return end.x > _beganPoint.x; }
    const engine::Vec2& beganPoint() const { return _beganPoint; }
    engine::Touch* touch() const { return _touch.get(); }
    // The touch has moved sideways since it began (or the page said so): the hold picks nothing.
    bool isMoved() const { return _moved; }
    void setMoved(bool moved) { _moved = moved; }

private:
    unsigned traitsOf(const engine::Node* tool);
    void stopHold();

    GameDragMediator& _host;
    engine::Node* _strip;
    Numbers _numbers;
    ToolStripDataSource& _source;
    ToolStripDelegate& _delegate;

    int _pageIndex = 0;
    bool _pageChanged = false;
    bool _ready = false;
    engine::Node* _dots = nullptr;

    engine::Vec2 _beganPoint, _lastPoint, _movePoint;
    engine::RefPtr<engine::Touch> _touch;
    bool _moved = false;
};
