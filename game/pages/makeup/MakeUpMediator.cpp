/*
 * Sets up the makeup page and animates its rack and its list choices. onRun loads the tool strip
 * and the rack as the page enters; initUpdate then puts the skeletons into the girl layout,
 * dresses them with the saved pieces and slides the girl in. brighten greys the slots of a chosen
 * kind and starts the frame updates, which raise the colour until the queue is empty. The
 * skeletons and the two loaded nodes are kept as plain pointers, while their parents in the scene
 * hold them.
 */
#include "game/pages/makeup/MakeUpMediator.h"

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/action/Ease.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/core/GameReaderManager.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/FaceJewels.h"
#include "game/toolkit/RewardUnlock.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

// Static like the instance pointer below: onRun points it at the strip of the page that entered
// last.
engine::Node* MakeUpMediator::_node = nullptr;
MakeUpMediator* MakeUpMediator::makeupMediatorInstance = nullptr;

namespace {

constexpr float kPageWidth = 768;
// A list choice dims the changed parts to this and they brighten by kFadeStep a frame.
constexpr float kFadeStep = 4.0f / 255;

}  // namespace

engine::RefPtr<MakeUpMediator> MakeUpMediator::create() { return engine::createNode<MakeUpMediator>(); }

MakeUpMediator::~MakeUpMediator() {
    if (makeupMediatorInstance == this) makeupMediatorInstance = nullptr;
    // Cleared only when the strip hangs under the bottom node of this page, so that the strip of a
    // newer page stays set.
    if (_bottomNode && _node && _node->getParent() == _bottomNode) _node = nullptr;
}

void MakeUpMediator::onEnter() {
    // The state of an earlier visit must not carry over: with _isJiaziIn still true, jiaziMoveIn
    // would refuse to bring the rack in.
    _isJiaziIn = _isTouchReady = _isPageChanged = _isDragByMove = false;
    _room.enter(_readerUINode, 1, _isRefresh);
    Node* face = GameReaderManager::getNodeFromParent(_readerUINode, "face_kongbai");
    FaceJewels::show(face, face);
    onRun();
    // Comes after onRun, so the strip and the rack already exist when a refresh is applied.
    if (_isRefresh) refresh();
    GameDragMediator::onEnter();
}

void MakeUpMediator::keepLook() { _room.keep(); }

void MakeUpMediator::onExit() {
    RewardUnlock::forgetTools();
    RewardUnlock::forgetList();
    if (makeupMediatorInstance == this) makeupMediatorInstance = nullptr;
    if (_bottomNode && _node && _node->getParent() == _bottomNode) _node = nullptr;
    GameDragMediator::onExit();
}

// --- building ---------------------------------------------------------------------------------

void MakeUpMediator::onRun() {
    auto bottom = GameReaderManager::getNodeReaderFile("makeup_ui.csb", "bottom", 2);
    _bottomNode = bottom.get();
    _bottomNode->setTag(kBottomTag);
    addChild(bottom);
    _node = _bottomNode->getChildByName("page");
    if (!_node) engine::log("MakeUpMediator: makeup_ui.csb has no strip \"page\"");

    auto rack = GameReaderManager::getNodeReaderFile("makeup_ui2.csb", "right_center", 2);
    _jiaziNode = rack.get();
    addChild(rack);
    // The rack starts half its width to the right of its place. jiaziMoveIn moves it back by the
    // same half: with a width of 300 that is +150 here and -150 there.
    _jiaziNode->setPositionX(_jiaziNode->getPositionX() + _jiaziNode->getContentSize().width * 0.5f);

    _pageIndex = 0;
    onInitPage();
    decodePageFlag();
    _pageCount = 10;
    _listArea = _jiaziNode->getChildByName("quyu_zhuomian2");
    if (!_listArea) engine::log("MakeUpMediator: makeup_ui2.csb has no list area \"quyu_zhuomian2\"");

    makeupMediatorInstance = this;
    _hairLockIndexes = {4, 9};
    _eyeLockIndexes = {3, 7, 11};
    _jewelLockIndexes = {4, 8, 12};
    initData();
    initUI();
    initRewardNode();
    addRewardIcon();
    ADManager::showBanner();
    // Runs as an action of the page, one second after it was built, so the page can show before
    // the advert does.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::CallFunc::create([] { ADManager::showCBInterstial(); })}));
}

void MakeUpMediator::initData() {
    _hairParts = {"hair_makeup"};
    _hairBackParts = {"_hair_makeup"};
    _earringParts = {"earring_makeup"};
    _necklaceParts = {"necklace_makeup"};
}

void MakeUpMediator::initUI() {
    scheduleOnce([this](float dt) { initUpdate(dt); }, 0, "initUpdate");
}

void MakeUpMediator::initUpdate(float) {
    if (stage()) stage()->showMenu();
    // Must come before addJewel, which needs the skeletons to put the saved pieces on.
    initSkeleton();
    addJewel();
    if (_readerUINode) {
        // The girl comes in from the right after half a second.
        const Vec2 home = _readerUINode->getPosition();
        _readerUINode->setPositionX(home.x + kPageWidth * _readerUINode->getScaleX());
        _readerUINode->setVisible(true);
        _readerUINode->runAction(
            engine::Sequence::create({engine::DelayTime::create(0.5f), engine::MoveTo::create(0.5f, home)}));
    }
    if (_bottomNode) _bottomNode->setVisible(true);
    if (stage()) stage()->popInMenuButtons(true);
}

// Goes through a table of layers: each skeleton is hung under its named holder in the girl layout.
// `kept` names the member that remembers it, and is null for the first one, which is not needed
// again. A missing holder or file skips only that layer, so users of the two members check them
// for null.
void MakeUpMediator::initSkeleton() {
    struct Layer {
        const char* name;
        const char* holder;
        int zOrder;
        SpineNode** kept;
    };
    const Layer layers[] = {
        {"huazhuangbeijing_pengjing", "penjing", 0, nullptr},
        {"huazhuang_xiaceng", "_hair", 0, &_lowerSkeleton},
        {"huazhuang_shangceng", "hair", 10, &_upperSkeleton},
    };
    for (const Layer& layer : layers) {
        Node* holder = GameReaderManager::getNodeFromParent(_readerUINode, layer.holder);
        if (!holder) {
            engine::log("MakeUpMediator: the girl layout has no \"%s\"", layer.holder);
            continue;
        }
        const std::string name = layer.name;
        auto skeleton = SpineNode::createWithFile(name + ".json", name + ".atlas", 1.0f);
        if (!skeleton) continue;
        skeleton->setAnimation(0, "daiji", true);
        skeleton->setAnchorPoint({0.5f, 0.5f});
        holder->addChild(skeleton, layer.zOrder);
        // The member does not own the skeleton; once the local reference ends, the holder is what
        // keeps it.
        if (layer.kept) *layer.kept = skeleton.get();
    }
}

void MakeUpMediator::replacementParts(SpineNode* skeleton, const std::string& skinName,
                                      const std::vector<std::string>& partNames) {
    if (!skeleton) return;
    for (const std::string& part : partNames) skeleton->replacementParts(skinName, part);
}

void MakeUpMediator::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::BACK) ADManager::showAlert();
}

// --- the rack ---------------------------------------------------------------------------------

void MakeUpMediator::jiaziMoveIn() {
    // The move below is relative, so a second call during the slide or after it would push the
    // rack another half width too far. Both cases end here.
    if (!_jiaziNode || _jiaziNode->getActionByTag(kRackSlideTag) || _isJiaziIn) return;
    _jiaziNode->setVisible(true);
    _isJiaziIn = true;
    _jiaziNode->stopAllActions();
    auto slide = engine::MoveBy::create(0.2f, Vec2(-_jiaziNode->getContentSize().width * 0.5f, 0));
    slide->setTag(kRackSlideTag);
    _jiaziNode->runAction(slide);
}

// --- brightening ------------------------------------------------------------------------------

std::vector<engine::Slot*> MakeUpMediator::fadeSlots(int kind) {
    std::vector<std::string> names;
    if (kind == LIST_HAIR) names = {"_hair_makeup", "hair_makeup"};
    else if (kind == LIST_EARRING) names = _earringParts;
    else if (kind == LIST_NECKLACE) names = _necklaceParts;
    std::vector<engine::Slot*> slots;
    for (const std::string& name : names) {
        engine::Slot* slot = _lowerSkeleton ? _lowerSkeleton->findSlot(name) : nullptr;
        if (!slot && _upperSkeleton) slot = _upperSkeleton->findSlot(name);
        if (slot) slots.push_back(slot);
    }
    return slots;
}

void MakeUpMediator::brighten(int kind) {
    if (!_fadeQueue.empty()) {
        _fadeQueue.clear();
        unscheduleUpdate();
    }
    _fadeQueue.push_back(kind);
    // Each kind dims only the skeleton that carries it.
    std::vector<engine::Slot*> slots;
    if (kind == LIST_HAIR) slots = fadeSlots(kind);
    else if (kind == LIST_EARRING && _upperSkeleton) slots = {_upperSkeleton->findSlot("earring_makeup")};
    else if (kind == LIST_NECKLACE && _lowerSkeleton) slots = {_lowerSkeleton->findSlot("necklace_makeup")};
    for (engine::Slot* slot : slots) {
        // findSlot gives null when the skeleton has no such slot, and the two jewel branches above
        // pass that on unchecked.
        if (!slot) continue;
        engine::Color4F c = slot->getColor();
        c.r = c.g = c.b = 166.0f / 255;
        slot->setColor(c);
    }
    scheduleUpdate();
}

void MakeUpMediator::update(float) {
    engine::logDebug("update");
    // The index is unsigned, so it is tested before it is lowered: with two entries i takes 1,
    // then 0, and the loop ends. Counting down also means that an erase shifts only entries
    // already handled.
    for (size_t i = _fadeQueue.size(); i-- > 0;) {
        bool bright = true;
        for (engine::Slot* slot : fadeSlots(_fadeQueue[i])) {
            engine::Color4F c = slot->getColor();
            if (c.r < 1.0f) {
                c.r += kFadeStep;
                c.g += kFadeStep;
                c.b += kFadeStep;
                // The steps run 166, 170 and so on to 254; the 23rd would pass 255, so all three
                // parts are set to exactly 1.
                if (c.r >= 1.0f) c.r = c.g = c.b = 1.0f;
                slot->setColor(c);
                // Set even in the frame that reaches full brightness, so the entry leaves the
                // queue one frame later.
                bright = false;
            }
        }
        if (bright) _fadeQueue.erase(_fadeQueue.begin() + static_cast<long>(i));
    }
    // With nothing left to brighten the frame updates stop, until brighten schedules them again.
    if (_fadeQueue.empty()) unscheduleUpdate();
}
