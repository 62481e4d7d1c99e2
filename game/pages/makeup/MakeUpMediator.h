#pragma once
// The makeup page (house 1). The girl sits at the mirror; below her a bottom panel holds a strip
// of ten tool pages (pencils, brushes, lipsticks, colour boxes and the four list boxes) with its
// page dots and a table zone; a rack slides in from the right with an item list (hair styles,
// earrings, necklaces, eye colours). Her hair, earrings and necklace are parts of two skeletons
// fitted into the girl layout, one behind her face and one in front; a changed part dims and
// brightens back over 23 frames.
//
// A touch on a painting tool selects it; holding it still for 0.1 s or pulling it upward picks
// it up and it follows the finger; a sideways move swipes the strip; a tap makes a tool jump, a
// colour box call its brush forward and a list box open its list in the rack.
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "game/toolkit/GameDragMediator.h"
#include "game/toolkit/KeptRoom.h"
#include "game/toolkit/ListMediator.h"
#include "game/toolkit/SpineNode.h"
#include "game/toolkit/ToolStrip.h"

class MakeUpMediator : public GameDragMediator,
                       public ListClickReceiver,
                       private ToolStripDataSource,
                       private ToolStripDelegate {
public:
    static engine::RefPtr<MakeUpMediator> create();
    ~MakeUpMediator() override;

    void onEnter() override;
    void onExit() override;
    void keepLook() override;
    // The brightening of changed skeleton parts; runs only while `_fadeQueue` holds an entry.
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onKeyReleased(engine::KeyCode key) override;
    bool pageReady() override { return _isTouchReady; }
    // A makeup tool paints its layer of the face from where it first touches.
    void onMakeBegin(engine::Touch* touch) override;

    // The player node is kept for the page's callers; the page never uses it.
    virtual engine::Node* getPlayerNode() { return _playerNode; }
    virtual void setPlayerNode(engine::Node* n) { _playerNode = n; }

    // --- building -------------------------------------------------------------------------
    void onRun();
    // The part names of each item kind.
    void initData();
    // Runs initUpdate once, next frame.
    void initUI();
    // The girl slides in, the skeletons and the saved choices go on, the menu buttons pop up.
    void initUpdate(float dt);
    void initSkeleton();
    // Shows skin `skinName` in each slot of `partNames`.
    void replacementParts(SpineNode* skeleton, const std::string& skinName, const std::vector<std::string>& partNames);

    // --- the strip ------------------------------------------------------------------------
    // Ten pages; the strip scrolls in from the last page over 3 s, and takes no tool touch
    // until it has arrived.
    void onInitPage();
    // Builds the page dots once and lights the current one.
    void decodePageFlag();
    // Snaps the strip to the page it was pulled to; `movedRight` is the direction of the pull.
    void decodePage(bool movedRight);

    // --- the rack -------------------------------------------------------------------------
    void jiaziMoveIn();
    // With a touch on another list's box: builds that list and keeps the rack in. Otherwise the
    // rack leaves (its list is removed when it arrives). False when the rack is not in.
    bool jiaziMoveOut(engine::Touch* touch);
    // Dims the slots of item kind `kind` (0 hair, 1 earring, 2 necklace) to 166/255 and starts
    // their brightening; a brightening still running stops where it is.
    void brighten(int kind);

    // --- item lists and rewards (MakeUpLists.cpp) -------------------------------------------
    // Builds the list of a kind into the rack and slides the rack in; nothing while the list
    // shown is still sliding in.
    void initListContent(int kind);
    // An icon of the list shown was tapped: a badged item is unlocked (and the video starts),
    // any other is put on the girl.
    void onListClick(engine::Node* iconImage, int index) override;
    // Puts the saved hair, earrings and necklace back on the skeletons.
    void addJewel();
    // Registers the strip tools a rewarded video unlocks.
    void initRewardNode();
    // Badges on the lockable tools not yet unlocked, and on the lockable items of the list
    // shown; both do nothing while no makeup page is shown.
    static void addRewardIcon();
    static void listRewardIconRefresh();

    // --- touch handling -------------------------------------------------------------------
    // True when the touch has gone 50 px or more sideways from where it began.
    bool moveJudge(engine::Touch* touch);
    // Starts the 0.1 s hold timer for the click target.
    void decodeTouch();
    void decodeTouchTimer(float dt);
    // Sends one move of the dragged tool to what it paints.
    void decodeGameEffect(engine::Touch* touch);
    void touchEnd(engine::Touch* touch);
    // The tap action of the tool or box `name`; true when it took over the click target (a
    // colour box called its brush) or the touch moved sideways from a list box. `flag` is
    // unused.
    bool touchEndFunc(engine::Touch* touch, const std::string& name, int flag);
    // Shows or hides a tool's shadow; the shadow, or null when the tool has none.
    engine::Node* decodeYingZi(engine::Node* node, bool visible);
    void onEndYingzi(engine::Node* node);
    void onClickToJump(engine::Node* node);
    void onClickToJumpCallBack();
    // Calls eyelash brush `n` or new lipstick brush `n` forward from its colour box.
    void changeJiemao(engine::Node* box, int n);
    void changeChuncai(engine::Node* box, int n);

    // --- painting the face ----------------------------------------------------------------
    // One move of a picked brush: its tip, worked out from the finger and the drag icon, paints
    // the brush's layer of the face (the pick-up started the stroke under the finger).
    void toolsFuncYanxian(engine::Touch* touch);
    void toolsFuncYanmei(engine::Touch* touch);
    void toolsFuncJiemao(engine::Touch* touch);
    void toolsFuncYanying(engine::Touch* touch);
    void toolsFuncYanying2(engine::Touch* touch);
    void toolsFuncSaihong(engine::Touch* touch);
    void toolsFuncChuncai(engine::Touch* touch);
    void toolsFuncNewChuncai(engine::Touch* touch);
    // Every painted layer back to its blank: blush, eyes (liner, shadow, lashes), brows, lips.
    // The eye colour stays.
    void refresh();
    void clearSaihong();
    void clearEye();
    void clearMeimao();
    void cleaMouth();
    // Captures the made-up face for the dress-up page (GameData's makeup render); the menu's
    // next arrow calls it before the page goes.
    void decodePrintScreenFace();

    // The list kind of each box: hair, earring, necklace, eye colour.
    enum listType { LIST_HAIR = 0, LIST_EARRING = 1, LIST_NECKLACE = 2, LIST_EYE = 3 };

    static constexpr int kBottomTag = 666;
    static constexpr int kListTag = 100;
    static constexpr int kRackSlideTag = 99;
    static constexpr int kJumpTag = ToolStrip::kJumpTag;
    static constexpr int kListBadgeTag = 121;

    // The tool-page strip of the page built last, and that page; null once it is gone.
    static engine::Node* _node;
    static MakeUpMediator* makeupMediatorInstance;

    SpineNode* _upperSkeleton = nullptr;
    SpineNode* _lowerSkeleton = nullptr;
    engine::Node* _listArea = nullptr;
    engine::Vec2 _beganPoint;
    int _pageIndex = 0;
    int _pageCount = 0;
    // The touch that began last, kept alive for the hold timer.
    engine::RefPtr<engine::Touch> _touch;
    bool _isMoved = false;
    bool _isListSliding = false;
    bool _isJiaziIn = false;
    bool _isTouchReady = false;
    bool _isPageChanged = false;
    std::vector<std::string> _hairParts, _hairBackParts, _earringParts, _necklaceParts;
    std::vector<int> _fadeQueue;
    engine::Node* _bottomNode = nullptr;
    engine::Node* _jiaziNode = nullptr;
    bool _isDragByMove = false;
    std::vector<int> _hairLockIndexes, _eyeLockIndexes, _jewelLockIndexes;

private:
    // What the player left on her face here, kept across page changes.
    KeptRoom _room;
    engine::Node* _playerNode = nullptr;

    // The slots of an item kind, looked up in the lower skeleton first.
    std::vector<engine::Slot*> fadeSlots(int kind);
    // The strip's gestures, dots and snaps, with this page's numbers.
    std::unique_ptr<ToolStrip> _strip;
    unsigned stripToolTraits(ToolStrip* strip, const engine::Node* tool) override;
    float stripTravelScale(ToolStrip* strip) override;
    void stripReady(ToolStrip* strip) override;
    void stripPageChanged(ToolStrip* strip, int from, int to) override;
    void stripToolPicked(ToolStrip* strip, engine::Node* tool, engine::Touch* touch, Pick how) override;
    void stripToolDragged(ToolStrip* strip, engine::Node* tool, engine::Touch* touch) override;
    void stripJumpEnded(ToolStrip* strip, engine::Node* tool) override;
};
