#pragma once
// The dress-up page (house 2) and, hidden, the handler of the girl during the show (house 3).
//
// The girl stands as two skeletons in the girl layout: the back one ("huanzhuang_houceng": body,
// dress, shoes, back hair, necklace, plain face) and the front one ("huanzhuang_qianceng": front
// hair, earrings). Both play "daiji" or "donghua", drawn afresh at every completed loop. The face
// captured on the makeup page is a child of the back skeleton, pinned to its head-centre bone
// every frame.
//
// A bar of five buttons on the left ("dressup_ui.csb") opens the hair, earring, necklace, dress
// and shoes lists in a rack that slides in from the right ("dressup_jiazi.csb"); a click on an
// item puts it on at once by swapping skeleton slots to the item's skin, and the changed slots
// brighten back from grey over 23 frames. Buttons act when a touch begins; no tool is dragged
// on this page.
//
// In the show the page stays alive behind the stage: a touch on the girl drags her about, a
// short tap mirrors her, and the menu's refresh puts her back.
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "game/toolkit/GameDragMediator.h"
#include "game/toolkit/ListMediator.h"
#include "game/toolkit/SpineNode.h"

class DressUpMediator : public GameDragMediator, public ListClickReceiver {
public:
    // The list kinds, also the index of the button that opens them.
    enum dressupListType { HAIR = 0, EARRING = 1, NECKLACE = 2, DRESS = 3, SHOES = 4 };
    static constexpr int kListKinds = 5;
    // The list inside the list area, and the rack's slide.
    static constexpr int kListTag = 100;
    static constexpr int kRackSlideTag = 99;
    // A list icon's picture and its badge.
    static constexpr int kIconPictureTag = 111;
    static constexpr int kBadgeTag = 121;

    static engine::RefPtr<DressUpMediator> create();
    ~DressUpMediator() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onKeyReleased(engine::KeyCode key) override;
    // Ready once the girl has slid in.
    bool pageReady() override { return _isOpened; }
    // The brightening of changed slots, while scheduled.
    void update(float dt) override;

    engine::Node* getPlayerNode() { return _playerNode; }
    void setPlayerNode(engine::Node* n) { _playerNode = n; }

    // --- building -------------------------------------------------------------------------
    void onRun();
    void initData();
    // Schedules initUpdate for the next frame.
    void initUI();
    void initUpdate(float dt);
    void initSkeleton();
    // Pins the captured face on the head, when there is one.
    void addFace();
    void updateFaceToSkeleton(float dt);
    static void replacementParts(SpineNode* skeleton, const std::string& skinName,
                                 const std::vector<std::string>& partNames);

    // --- the button bar and the rack --------------------------------------------------------
    // Slides every button in from the left edge, a pressed one to its pressed place.
    void funcButtonShow();
    // Moves the buttons to their places in 0.2 s; `reset` first returns all of them to rest.
    void refreshButton(bool reset);
    void touchDownButton(engine::Node* button);
    // The button under `point` acts; `keepRack` when the rack is in and a button that opens no
    // list must not act. True when a button was hit.
    bool buttonTouch(const engine::Vec2& point, bool keepRack);
    // True while the list slides in or the rack moves.
    bool judgeListMove();
    void jiaziMoveIn();
    // Sends the rack away for a touch outside it (a button hit switches the list instead).
    // False when the rack is not in.
    bool jiaziMoveOut(engine::Touch* touch);
    void touchEnd(engine::Touch* touch);
    engine::Node* decodeYingZi(engine::Node* node, bool visible);
    void onEndYingzi(engine::Node* node);
    // Undoes every drag and mirror of the show.
    void resetShowPos();

    // --- the item lists ---------------------------------------------------------------------
    void initListContent(int kind);
    // A click on the icon whose picture is `iconImage`, at list position `index`.
    void onListClick(engine::Node* iconImage, int index) override;
    // Puts the saved hair, necklace and earring back on.
    void addJewel();
    // Badges on the lockable icons of the list shown, after a rewarded video has been cached.
    static void listRewardIconRefresh();

    // The skin of item `index` of a kind: "pifu%d" with index + 1, dresses index + 2.
    static std::string skinFor(int kind, int index);
    // The slots a choice of the kind changes (hair: back skeleton's first, then the front's).
    const std::vector<std::string>& partsOf(int kind) const;
    const std::vector<int>& lockIndexesOf(int kind) const;
    // The kind's lock flags in GameData (entry = list position for every kind).
    static std::vector<bool>& lockListOf(int kind);

    SpineNode* getFrontSkeleton() const { return _frontSkeleton.get(); }
    SpineNode* getBackSkeleton() const { return _backSkeleton.get(); }
    // The pinned face, or null.
    engine::Node* getFace() const { return _face; }
    engine::Node* getLeftNode() const { return _leftNode; }
    engine::Node* getJiaziNode() const { return _jiaziNode; }
    engine::Node* getListArea() const { return _listArea; }
    bool isJiaziIn() const { return _isJiaziIn; }
    const std::vector<int>& fadeQueue() const { return _fadeQueue; }

    static DressUpMediator* dressupMediatorInstance;
    static bool isShowTime;

private:
    // The five buttons, children of the bar's "weidianji", in the order of _buttonNames.
    engine::Node* button(int k) const;
    // The slot of that name, in the back skeleton first; null when neither has it.
    engine::Slot* findSlot(const std::string& name) const;
    void startFade(int kind);
    void stopFade();
    engine::Node* girl() const { return _readerUINode; }

    bool showTouchBegan(engine::Touch* touch);
    static bool listIsSliding(engine::Node* list);

    // Held by the girl layout too; the page keeps them for as long as it hands them out.
    engine::RefPtr<SpineNode> _frontSkeleton;
    engine::RefPtr<SpineNode> _backSkeleton;
    engine::Node* _playerNode = nullptr;
    // The face as pinned; null when the makeup page was skipped.
    engine::Node* _face = nullptr;
    int _isDonghua = 0;
    float _headRotation = 0;
    float _girlScaleX = 1;
    engine::Vec2 _showBeganPoint, _showMovePoint;
    engine::Vec2 _beganPoint;
    engine::Node* _listArea = nullptr;
    engine::Node* _leftNode = nullptr;
    engine::Node* _jiaziNode = nullptr;
    engine::Vec2 _jiaziPoint;
    engine::Vec2 _restPoint;
    engine::Vec2 _pressPoint;
    std::vector<std::string> _buttonNames;
    std::vector<std::string> _buttonImages;
    bool _isJiaziIn = false;
    bool _isOpened = false;
    bool _isListSliding = false;
    bool _isFading = false;
    std::vector<int> _fadeQueue;

    std::vector<std::string> _hairParts, _hairBackParts, _earringParts, _necklaceParts, _dressParts, _shoesParts;
    std::vector<int> _hairLockIndexes, _earringLockIndexes, _necklaceLockIndexes, _dressLockIndexes,
        _shoesLockIndexes;
};
