/*
 * Turns touches on the spa strip into treatments on the girl's face. A touch start selects a tool,
 * the ToolStrip decides whether it is picked up and calls back here, and each drag move is sent
 * through the kSpaTools table to the handler for the tool's name. The touch end runs the drop
 * steps first, then snaps the strip, then treats the click target as a tap, a swipe or a drop. The
 * click and drag targets are the shared state that lets one gesture run at a time, and the static
 * instance lets delayed actions find the page of the moment.
 */
#include "game/pages/spa/ButtonMediator.h"

#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/Log.h"
#include "game/core/GameReaderManager.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/spa/SpaToolSupport.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/FaceJewels.h"
#include "game/toolkit/GameOther.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

// Static like the instance below it: onRun sets both for the page being built, and the destructor
// clears them together.
engine::Node* ButtonMediator::_node = nullptr;
ButtonMediator* ButtonMediator::buttonMediatorInstance = nullptr;

namespace {

// bottle4 is left out on purpose of the test: isFixed names it separately, so it cannot be pulled,
// but it gets no NO_HOLD and does not pass its tap on to a neighbour.
bool isBottle(const std::string& n) { return isOneOf(n, {"bottle1", "bottle2", "bottle3", "bottle5", "bottle6"}); }

// Picked up at the first move.
bool isJewel(const std::string& n) { return containsAny(n, {"yan_shuizuan", "zui_shuizuan", "erding", "erhuan", "ershi"}); }

// A move from these swipes the strip; they are never pulled up.
bool isFixed(const std::string& n) {
    return isBottle(n) || isOneOf(n, {"zhuomian1", "ximiannai", "bottle4", "pouch_pan4", "dish1"});
}

// Read in two places that must agree: stripToolTraits tells the strip about the jump, and touchEnd
// uses it to choose between a jump and decodeClickToJump.
bool jumpsOnTap(const std::string& n) {
    return isOneOf(n, {"shower1", "brush1", "brush2", "brush3", "brush5", "brush6", "puff3", "lemon_1", "lemon_2",
                       "pouch_1", "pouch_2", "browclipper1", "acne_needle"});
}

// The spa strip: five pages sliding in over 1 s, a 0.2 s hold, and the strip following the
// finger from its first move.
ToolStrip::Numbers spaStrip() {
    ToolStrip::Numbers n;
    n.pages = 5;
    n.openingSeconds = 1.0f;
    n.holdSeconds = 0.2f;
    n.followAfter = 0;
    return n;
}

}  // namespace

bool ButtonMediator::isTape(const std::string& n) { return isOneOf(n, {"shuangyanpi_1_JQ", "shuangyanpi_2_JQ"}); }

engine::RefPtr<ButtonMediator> ButtonMediator::create() { return engine::createNode<ButtonMediator>(); }

ButtonMediator::~ButtonMediator() {
    // A stroke the page left open (the shower's never closes) must not keep the old girl alive.
    DrawImageManager::getInstance()->onEndTouch();
    // A newer page may have registered itself in onRun before this one is destroyed. Clearing
    // without the test would wipe the newer page's pointers.
    if (buttonMediatorInstance == this) {
        buttonMediatorInstance = nullptr;
        _node = nullptr;
    }
}

void ButtonMediator::onEnter() {
    // The room is entered first, so the jewels go on a face that is already set up. onRun resets
    // the effect flags, _isEyeCovered among them, so whatever settles the kept covers has to come
    // after it.
    const bool kept = _room.enter(_readerUINode, 0, _isRefresh);
    FaceJewels::show(spaPart(_readerUINode, "face"), _readerUINode);
    onRun();
    // A refresh wins over a kept look: when both hold, the masks and lotions are cleared and the
    // kept covers are not settled.
    if (_isRefresh)
        refreshClear();
    else if (kept)
        settleKeptCovers();
    GameDragMediator::onEnter();
    scheduleUpdate();
}

void ButtonMediator::keepLook() {
    // A slice on its way off the eye is recorded gone, as it will be.
    for (int eye = 1; eye <= 2; ++eye) {
        // Slice names count from 1 and _sliceHome from 0, so lemon_2 goes back to _sliceHome[1].
        Node* slice = GameReaderManager::getNodeFromParent(_readerUINode, "lemon_" + std::to_string(eye));
        if (!slice || !slice->getActionByTag(kSlideOffTag)) continue;
        // Stopping the slide leaves the slice wherever it had got to and drops any steps still
        // due, so hiding it and putting it back home are done by hand. This must be finished
        // before the room is kept.
        slice->stopActionByTag(kSlideOffTag);
        slice->setVisible(false);
        slice->setPosition(_sliceHome[eye - 1]);
    }
    _room.keep();
}

// The fields hold references, so a system that has removed itself from the scene would live on
// here. Letting go of it also keeps a set field meaning that its particles are still in the scene,
// which sprayDropped relies on for the steam.
void ButtonMediator::update(float) {
    for (engine::RefPtr<engine::ParticleSystem>* p : {&_mianmoParticle, &_fenParticle, &_steamParticle})
        if (*p && !(*p)->getParent()) *p = nullptr;
}

// --- building ---------------------------------------------------------------------------------

void ButtonMediator::onRun() {
    initParticleEffect();
    _isEyeCovered = _isFenSpraying = _isShowerSpraying = _isSteaming = _isPuffSpraying = false;
    buttonMediatorInstance = this;
    // Only house 0 builds a strip. In any other house onRun leaves _strip alone, so the touch
    // methods have to test it before use.
    if (stage() && stage()->houseIndex() == 0) {
        auto bottom = GameReaderManager::getNodeReaderFile("mask_ui.csb", "bottom", 2);
        _bottomNode = bottom.get();
        addChild(bottom);
        _node = _bottomNode->getChildByName("page");
        // A missing page node is logged and the build goes on; onTouchBegan then refuses touches
        // because _node is null.
        if (!_node) engine::log("ButtonMediator: mask_ui.csb has no strip \"page\"");
        _strip = std::make_unique<ToolStrip>(*this, _node, spaStrip(), static_cast<ToolStripDataSource&>(*this),
                                             static_cast<ToolStripDelegate&>(*this));
        onInitPage();
        initSkeleton();
    }
    ADManager::showBanner();
}

void ButtonMediator::onInitPage() {
    if (_strip) _strip->open();
}

void ButtonMediator::decodePageFlag() {
    if (_strip) _strip->paintDots();
}

void ButtonMediator::decodePage(bool movedRight) {
    if (_strip) _strip->snap(movedRight);
}

// Called by the strip when its page changes. The direction and page numbers do not matter here, as
// the same clearing is done for any change.
void ButtonMediator::stripPageChanged(ToolStrip*, int, int) {
    pageChangeMianMoClear();
    checkLemonVisible();
}

void ButtonMediator::initSkeleton() {
    Node* holder = GameReaderManager::getNodeFromParent(_readerUINode, "bot_spine");
    if (!holder) {
        // Without the holder only the skeleton is missing; the strip has been opened by then and
        // works without it.
        engine::log("ButtonMediator: the girl layout has no \"bot_spine\"");
        return;
    }
    _lowerSkeleton = SpineNode::createWithFile("huazhuang_xiaceng.json", "huazhuang_xiaceng.atlas", 1.0f);
    if (!_lowerSkeleton) return;
    _lowerSkeleton->setAnimation(0, "daiji", true);
    _lowerSkeleton->setAnchorPoint({0.5f, 0.5f});
    holder->addChild(_lowerSkeleton, 0);
}

void ButtonMediator::stopEmitting(engine::ParticleSystem* p) {
    // Callers pass their particle fields unchecked, so null has to be accepted.
    if (!p) return;
    p->stopSystem();
    // Stopped systems are never restarted (each drag makes its own): they go when their last
    // particle has died.
    p->setAutoRemoveOnFinish(true);
}

void ButtonMediator::replaceParticle(engine::RefPtr<engine::ParticleSystem>& field,
                                     engine::RefPtr<engine::ParticleSystem> next) {
    // The old system is told to stop before its reference is dropped. It stays in the scene as a
    // child while its last particles die, so old and new may show together for a moment.
    stopEmitting(field.get());
    field = std::move(next);
}

void ButtonMediator::initParticleEffect() {
    _mianmoParticle = nullptr;
    _fenParticle = nullptr;
    _steamParticle = nullptr;
}

void ButtonMediator::refreshClear() {
    clearMianMo();
    clearLotions();
}

void ButtonMediator::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::BACK) ADManager::showAlert();
}

// --- touch routing ----------------------------------------------------------------------------

unsigned ButtonMediator::stripToolTraits(ToolStrip*, const Node* tool) {
    // The tool must not be null. Traits add up: bottle5 is a bottle, is fixed and has a fixed
    // shadow, so it gets NO_HOLD, NO_PULL and FIXED_SHADOW, while dish1 gets NO_PULL alone.
    const std::string& n = tool->getName();
    unsigned traits = 0;
    if (isBottle(n) || n == "zhuomian1") traits |= ToolStrip::NO_HOLD;
    if (isFixed(n)) traits |= ToolStrip::NO_PULL;
    if (isJewel(n)) traits |= ToolStrip::PICK_ON_MOVE;
    if (jumpsOnTap(n)) traits |= ToolStrip::JUMPS_ON_TAP;
    if (n == "honeyBottle_cold") traits |= ToolStrip::LANDS_AT_ONCE;
    if (isOneOf(n, {"honeyBottle_cold", "Solution_cold", "MilkCans_suckle"})) traits |= ToolStrip::STAYS_WHEN_DRAGGED;
    if (isOneOf(n, {"ximiannai", "bottle5", "bottle6"})) traits |= ToolStrip::FIXED_SHADOW;
    return traits;
}

float ButtonMediator::stripTravelScale(ToolStrip*) { return _readerUINode ? _readerUINode->getScaleX() : 1; }

bool ButtonMediator::onTouchBegan(Touch* touch) {
    if (!_strip) return false;
    // A target left set makes the page refuse the next touch, so each path through the touch end
    // must either clear the click target or leave that to the end of a jump.
    if (getClickTargetNode() || getDragTargetNode() || !_strip->isReady()) return false;
    if (offerToMenu(touch)) return true;
    // The strip has to learn of the touch before the tool is looked up, even if none is hit: the
    // touch end asks it for the starting point, the direction and whether this was a tap.
    _strip->touchBegan(touch);
    if (!_node) return false;

    const Vec2 p = touch->getLocation();
    if (Node* tool = _strip->toolAt(p)) {
        const std::string& n = tool->getName();
        // A leading underscore takes a node out of play. The touch is refused before anything is
        // selected, so no target is left behind to block the next one.
        if (!n.empty() && n[0] == '_') return false;
        if (isTape(n)) {
            // The look is noted before the outline appears and the eyes close. If the touch proves
            // to be a mere tap, decodeClickToJump calls restoreLook; noting it later would record
            // the changed face.
            _foundLook = lookOf(XUXIAN_SHUANGYANPI);
            // Once a tape is on there is nowhere left to show: the outline would blink on.
            if (!isTapeOn()) {
                setBiziXuyingVisiable(XUXIAN_SHUANGYANPI, true);
                closeEyes();
            }
        }
        // The nose outline shows where the strip goes, as the tape's does.
        if (n == "bitiehe_JQ") {
            // Noted before the outline is shown, for the same reason as with the tape. After a
            // swipe or a drop it is noseStripEnded that hides the outline.
            _foundLook = lookOf(XUXIAN_BITIE);
            setBiziXuyingVisiable(XUXIAN_BITIE, true);
        }
        _strip->select(tool);
        if (n == "mianbang_JQ") setZhiArrowPosition();
        setMenuLayerTouch(touch);
        return true;
    }
    Node* table = GameReaderManager::getNodeFromParent(_bottomNode, "zhuomian1");
    if (GameOther::getIsClickNode(table, p)) {
        // The table is selected like a tool so that a swipe begun between the tools takes the same
        // path to its end. Its NO_HOLD and NO_PULL traits keep it from being picked up.
        _strip->select(table);
        return true;
    }
    setMenuLayerTouch(touch);
    return false;
}

void ButtonMediator::decodeTouch() {
    if (_strip) _strip->startHold();
}

void ButtonMediator::decodeTouchTimer(float) {
    if (_strip) _strip->holdEnded();
}

void ButtonMediator::stripToolPicked(ToolStrip*, Node* tool, Touch*, Pick how) {
    // A jewel is carried at half the girl's scale.
    if (how != BY_FIRST_MOVE || !isJewel(tool->getName())) return;
    // Each axis is halved on its own, so with the girl at 0.8 by 0.6 the icon gets 0.4 by 0.3.
    if (engine::Sprite* icon = getDragIcon(); icon && _readerUINode)
        icon->setScale(0.5f * _readerUINode->getScaleX(), 0.5f * _readerUINode->getScaleY());
}

void ButtonMediator::onTouchMoved(Touch* touch) {
    if (!_strip) return;
    // A poke moves the icon from where it stands: the finger that moves on ends it, or it would
    // hold the icon back where it pricked.
    if (engine::Sprite* icon = getDragIcon()) icon->stopAllActionsByTag(kPokeTag);
    _strip->touchMoved(touch);
}

// The strip's call for each drag move; it leads to the moved handler in the tool's table row.
void ButtonMediator::stripToolDragged(ToolStrip*, Node*, Touch* touch) { decodeGameEffect(touch); }

void ButtonMediator::onTouchEnded(Touch* touch) { touchEnd(touch); }

void ButtonMediator::onTouchCancelled(Touch* touch) {
    touchEnd(touch);
    onEnd(touch);
}

void ButtonMediator::touchEnd(Touch* touch) {
    if (!_strip) return;
    const Vec2 p = touch->getLocation();
    // A gesture that picked its tool up is a drop, wherever it ends: its tool's end effects run.
    Node* dragged = getDragTargetNode();
    // Stored now because ending the drag may clear the drag target, and the choice between tap and
    // drop further down still needs the answer.
    const bool dropped = dragged != nullptr;
    // A jewel let go over her face stays there; its tool is back on the strip at once.
    if (dropped && isJewel(dragged->getName()) &&
        FaceJewels::lay(dynamic_cast<engine::Sprite*>(spaPart(_readerUINode, "face")), _readerUINode,
                        dynamic_cast<engine::Sprite*>(dragged), getDragIcon())) {
        // Laying the jewel is the last part of the test because it does the work itself. If it
        // reports false, the jewel takes the ordinary way through onDragEnd.
        GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
        endDragAtOnce(false);
    } else if (dropped) {
        onDragEnd(touch);
    }
    // Marks the gesture as moved so that a hold timer still running does not pick a tool up after
    // the finger has gone.
    _strip->setMoved(true);
    // Done before the target is tested, so the strip settles on a page even when the touch
    // selected nothing.
    decodePage(_strip->movedRight(p));
    Node* target = getClickTargetNode();
    if (!target) return;
    const std::string n = target->getName();
    if (!dropped && _strip->isTap(p)) {
        const bool busy = target->getNumberOfRunningActions() > 0;
        // An idle brush1 jumps and returns with the click target still set, which holds off new
        // touches meanwhile. A busy tool or the table falls through to be let go below. An idle
        // tool that does not jump, such as bottle1, goes to decodeClickToJump.
        if (n == "zhuomian1" || busy || jumpsOnTap(n)) {
            GameOther::arrowRemoveFunc();
            if (n != "zhuomian1" && !busy) {
                onClickToJump(target);
                return;
            }
        } else {
            decodeClickToJump();
            return;
        }
    } else {
        // Reached by swipes as well as drops, so a tool's ended step can run although the tool was
        // never picked up, and it has to cope with that.
        touchEndFunc(target);
    }
    _strip->shadowBackAfter(target, 0.3f);
    setClickTargetNode(nullptr);
}

void ButtonMediator::decodeClickToJump() {
    // A tap on a tool that does not jump selects nothing: a bottle flashes and makes the tool
    // beside it (tag + 2) jump; anything else is simply let go, its shadow back in place.
    Node* tool = _strip ? _strip->toolAt(_strip->beganPoint()) : nullptr;
    if (tool && isBottle(tool->getName())) {
        GameOther::changeGRAYNodeToWhite(tool);
        // A bottle tagged 5 makes the child tagged 7 of the same parent jump. An untagged bottle
        // is ruled out first, since INVALID_TAG plus 2 could match an unrelated child.
        Node* partner = tool->getTag() != Node::INVALID_TAG && tool->getParent()
                            ? tool->getParent()->getChildByTag(tool->getTag() + 2)
                            : nullptr;
        if (partner && partner != tool && partner->getNumberOfRunningActions() == 0) {
            // onClickToJump does not set the click target here, so it is set first; the bottle
            // then holds off other touches while its partner jumps.
            setClickTargetNode(tool);
            onClickToJump(partner);
            return;
        }
    }
    if (Node* target = getClickTargetNode()) {
        decodeYingZi(target, true);
        // Takes back what onTouchBegan changed on the face for a tape or the nose strip.
        restoreLook(target->getName());
    }
    setClickTargetNode(nullptr);
}

Node* ButtonMediator::decodeYingZi(Node* node, bool visible) {
    // The table gets no shadow, so callers must expect null for it as well as for a missing node
    // or strip.
    if (!node || node->getName() == "zhuomian1" || !_strip) return nullptr;
    return _strip->shadow(node, visible);
}

void ButtonMediator::onEndYingzi(Node* node) {
    if (node) node->setVisible(true);
}

void ButtonMediator::onClickToJump(Node* node) {
    if (_strip) _strip->jump(node);
}

void ButtonMediator::onClickToJumpCallBack(Node* node) {
    if (_strip) _strip->jumpLanded(node);
}

// Each row gives a tool's name, its paint and four optional steps: began when the drag starts,
// moved at each drag move, dropped from onVirtualDragEnd, and ended from touchEndFunc. A null step
// does nothing. A row that begins with beginMask must name a paint, because it is passed on
// untested.
const ButtonMediator::SpaTool ButtonMediator::kSpaTools[] = {
    // the face mask: two brushes and the spray paint it on, the showers wash it off, the steamer
    {"brush1", "mask1.png", &ButtonMediator::beginMask, &ButtonMediator::toolsFuncMianmo,
     &ButtonMediator::maskBrushDropped, &ButtonMediator::maskStrokeEnded},
    {"brush2", "mask2.png", &ButtonMediator::beginMask, &ButtonMediator::toolsFuncMianmo,
     &ButtonMediator::maskBrushDropped, &ButtonMediator::maskStrokeEnded},
    {"puff3", "mask3.png", &ButtonMediator::beginMask, &ButtonMediator::toolsFuncMianmo,
     &ButtonMediator::sprayDropped, &ButtonMediator::sprayEnded},
    {"shower1", nullptr, &ButtonMediator::beginShower, &ButtonMediator::toolsFuncMianmopentou,
     &ButtonMediator::showerDropped, nullptr},
    {"shower2", nullptr, &ButtonMediator::beginShower, &ButtonMediator::toolsFuncMianmopentou,
     &ButtonMediator::showerDropped, nullptr},
    {"steamer3_mask", nullptr, nullptr, &ButtonMediator::toolsFuncZhenglianqi, nullptr, &ButtonMediator::steamerEnded},
    // the eyes
    {"lemon_1", nullptr, nullptr, &ButtonMediator::layLemon, nullptr, nullptr},
    {"lemon_2", nullptr, nullptr, &ButtonMediator::layLemon, nullptr, nullptr},
    {"pouch_1", nullptr, nullptr, &ButtonMediator::layPouch, nullptr, nullptr},
    {"pouch_2", nullptr, nullptr, &ButtonMediator::layPouch, nullptr, nullptr},
    {"yanbujinghuashuazi_JQ", nullptr, nullptr, &ButtonMediator::toolsFuncYanbujinghua,
     &ButtonMediator::endLotion, nullptr},
    {"shuangyanpi_1_JQ", nullptr, nullptr, &ButtonMediator::toolsFuncShuangyanpi, nullptr, nullptr},
    {"shuangyanpi_2_JQ", nullptr, nullptr, &ButtonMediator::toolsFuncShuangyanpi, nullptr, nullptr},
    // the skin
    {"qubanpu", nullptr, nullptr, &ButtonMediator::toolsFuncQuebanFenpu,
     &ButtonMediator::powderDropped, &ButtonMediator::stopPowder},
    {"brush5", nullptr, nullptr, &ButtonMediator::toolsFuncQuebanFenpu,
     &ButtonMediator::powderDropped, &ButtonMediator::stopPowder},
    {"brush6", nullptr, nullptr, &ButtonMediator::toolsFuncFendi,
     &ButtonMediator::powderDropped, &ButtonMediator::stopPowder},
    {"acne_needle", nullptr, nullptr, &ButtonMediator::prickPimples, nullptr, nullptr},
    {"brush3", nullptr, nullptr, &ButtonMediator::cleanPimpleMarks, nullptr, nullptr},
    // the brows and the nose strip
    {"xiumeidao_JQ", nullptr, nullptr, &ButtonMediator::shaveBrows, nullptr, nullptr},
    {"browclipper1", nullptr, nullptr, &ButtonMediator::toolsFuncNiezi, nullptr, nullptr},
    {"bitiehe_JQ", nullptr, nullptr, &ButtonMediator::toolsFuncBitie, nullptr, &ButtonMediator::noseStripEnded},
    // the lips and the ears
    {"mianbang_JQ", nullptr, nullptr, &ButtonMediator::toolsFuncZhi, nullptr, nullptr},
    {"runchungao_JQ", nullptr, nullptr, &ButtonMediator::toolsFuncRunchungao, &ButtonMediator::endLotion, nullptr},
    {"ear_mianqian_JQ", nullptr, nullptr, &ButtonMediator::toolsFuncEarMianbang, nullptr, nullptr},
    {"haimian_JQ", nullptr, nullptr, &ButtonMediator::toolsFuncRunfulu, &ButtonMediator::endLotion, nullptr},
};

// The whole name must match. Tools without a row, the jewels for instance, give null, which the
// callers take as having no effect to run.
const ButtonMediator::SpaTool* ButtonMediator::spaToolOf(const Node* tool) {
    if (!tool) return nullptr;
    for (const SpaTool& row : kSpaTools)
        if (tool->getName() == row.name) return &row;
    return nullptr;
}

void ButtonMediator::onMakeBegin(Touch* touch) {
    const SpaTool* tool = spaToolOf(getDragTargetNode());
    if (tool && tool->began) (this->*tool->began)(touch);
}

void ButtonMediator::decodeGameEffect(Touch* touch) {
    const SpaTool* tool = spaToolOf(getDragTargetNode());
    if (tool && tool->moved) (this->*tool->moved)(touch);
}

void ButtonMediator::onVirtualDragEnd(Touch*) {
    // Looked up through the drag target, so this has to run while that is still set.
    const SpaTool* tool = spaToolOf(getDragTargetNode());
    if (tool && tool->dropped) (this->*tool->dropped)();
    // Both loops are stopped whatever tool was held, even one without a row. The powder's own loop
    // is left to stopPowder.
    GameSoundManager::getInstance()->stopLoopEffect("mianmo.mp3");
    GameSoundManager::getInstance()->stopLoopEffect("penshui.mp3");
}

void ButtonMediator::beginMask(Touch* touch) {
    // Not tested for null: this is called only through the row that onMakeBegin has just found for
    // the same drag target.
    const SpaTool* tool = spaToolOf(getDragTargetNode());
    initMianmo("mianmo_kongbai", "mianmo_kongbai.png", tool->paint, DRAWTYPE_COPY, 20, true, "mianmo.mp3", touch);
}

void ButtonMediator::beginShower(Touch* touch) {
    // Washing is the same kind of stroke as painting, with the blank mask picture as the paint and
    // blending instead of copying. That is why the shower rows name no paint.
    initMianmo("mianmo_kongbai", "mianmo_kongbai.png", "mianmo_kongbai.png", DRAWTYPE_BLEND, 30, false, "penshui.mp3",
               touch);
}

// Table handlers take nothing but the touch, so this and the next three each fix the flag that
// tells apart two tools sharing one routine.
void ButtonMediator::layLemon(Touch* touch) { toolsFuncYanmo(touch, false); }

void ButtonMediator::layPouch(Touch* touch) { toolsFuncYanmo(touch, true); }

void ButtonMediator::prickPimples(Touch* touch) { toolsFuncAcne(touch, true); }

void ButtonMediator::cleanPimpleMarks(Touch* touch) { toolsFuncAcne(touch, false); }

void ButtonMediator::maskBrushDropped() {
    // Covered eyes stay shut when the brush is put down.
    if (!_isEyeCovered) openEyes();
}

void ButtonMediator::sprayDropped() {
    if (!_isEyeCovered) {
        openEyes();
        _isPuffSpraying = false;
    }
    if (_steamParticle) {
        stopEmitting(_steamParticle.get());
        // Run on the page itself, so capturing this is fine here, unlike the steps sprayEnded
        // hangs on the mask.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(2.0f), engine::CallFunc::create([this] { openEyes(); })}));
    }
    // The field stays set although the spray has stopped: sprayEnded runs later in the same touch
    // end and takes a set field as the sign that there is a mask to fade.
    stopEmitting(_mianmoParticle.get());
}

void ButtonMediator::showerDropped() {
    _isShowerSpraying = false;
    stopEmitting(_mianmoParticle.get());
    checkLemonVisible();
    openEyes();
}

// Serves as the ended step and, through powderDropped, as part of the dropped step, so it can run
// twice for one gesture and must bear repeating.
void ButtonMediator::stopPowder() {
    _isFenSpraying = false;
    stopEmitting(_fenParticle.get());
    GameSoundManager::getInstance()->stopLoopEffect("fenpu.wav");
}

void ButtonMediator::powderDropped() {
    stopPowder();
    endLotion();
}

void ButtonMediator::touchEndFunc(Node* target) {
    // The strip has been snapped by now. If that turned the page, the ended step is skipped, as
    // stripPageChanged does the clearing for a page change.
    if (isPageChanged()) return;
    const SpaTool* tool = spaToolOf(target);
    if (tool && tool->ended) (this->*tool->ended)();
}

void ButtonMediator::maskStrokeEnded() {
    if (!_isEyeCovered) openEyes();
    DrawImageManager::getInstance()->onEndTouch();
    GameSoundManager::getInstance()->stopLoopEffect("mianmo.mp3");
}

void ButtonMediator::sprayEnded() {
    maskStrokeEnded();
    _isPuffSpraying = false;
    // A swipe that began on the spray without picking it up made no particles, so there is no mask
    // to fade and the method stops here.
    if (!_mianmoParticle) return;
    stopEmitting(_mianmoParticle.get());
    // After 0.2 s the clear effect is added, the fade ends at 0.7 s and the mask is then cleared
    // while invisible. The fade-in of zero length restores its opacity at once; without it the
    // next mask would be painted on a sprite nobody can see.
    if (engine::Sprite* mask = maskSprite()) {
        // The page may be gone when the steps come due; they act on the page of the moment.
        mask->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.2f), engine::CallFunc::create([] {
                 if (buttonMediatorInstance) buttonMediatorInstance->addBaoShiClearEffect();
             }),
             engine::FadeOut::create(0.5f), engine::CallFunc::create([] {
                 if (buttonMediatorInstance) buttonMediatorInstance->clearMianMo();
             }),
             engine::FadeIn::create(0)}));
    }
    openEyes();
    // Dropped now so that a later swipe over the spray does not start the fade again. The scene
    // keeps the system until its particles are gone.
    _mianmoParticle = nullptr;
}

void ButtonMediator::noseStripEnded() { setBiziXuyingVisiable(XUXIAN_BITIE, false); }

void ButtonMediator::steamerEnded() {
    // The dull layer waits 2 s and fades for 1 s, so it is gone 3 s after the steamer is let go.
    if (Node* dull = GameReaderManager::getNodeFromParent(_readerUINode, "mianmo3"))
        dull->runAction(engine::Sequence::create({engine::DelayTime::create(2.0f), engine::FadeOut::create(1.0f)}));
    _isSteaming = false;
    // The field is not cleared here; update lets go of it once the last steam has left the scene.
    stopEmitting(_steamParticle.get());
}

void ButtonMediator::openEyes() {
    if (stage()) stage()->openEyes();
}

void ButtonMediator::closeEyes() {
    if (stage()) stage()->closeEyes();
}

