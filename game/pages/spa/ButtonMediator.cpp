#include "game/pages/spa/ButtonMediator.h"

#include <cmath>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/core/GameReaderManager.h"
#include "game/core/GameSoundManager.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/GameOther.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

engine::Node* ButtonMediator::_node = nullptr;
ButtonMediator* ButtonMediator::buttonMediatorInstance = nullptr;

namespace {

constexpr float kPageWidth = 768;
constexpr float kHoldDelay = 0.2f;
const char* const kHoldTimer = "decodeTouchTimer";

bool isOneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

bool containsAny(const std::string& s, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (s.find(p) != std::string::npos) return true;
    return false;
}

bool isBottle(const std::string& n) { return isOneOf(n, {"bottle1", "bottle2", "bottle3", "bottle5", "bottle6"}); }

// Picked up at the first move.
bool isJewel(const std::string& n) { return containsAny(n, {"yan_shuizuan", "zui_shuizuan", "erding", "erhuan", "ershi"}); }

// A move from these swipes the strip; they are never pulled up.
bool isFixed(const std::string& n) {
    return isBottle(n) || isOneOf(n, {"zhuomian1", "ximiannai", "bottle4", "pouch_pan4", "dish1"});
}

bool jumpsOnTap(const std::string& n) {
    return isOneOf(n, {"shower1", "brush1", "brush2", "brush3", "brush5", "brush6", "puff3", "lemon_1", "lemon_2",
                       "pouch_1", "pouch_2", "browclipper1", "acne_needle"});
}

}  // namespace

bool ButtonMediator::isTape(const std::string& n) { return isOneOf(n, {"shuangyanpi_1_JQ", "shuangyanpi_2_JQ"}); }

engine::RefPtr<ButtonMediator> ButtonMediator::create() { return engine::createNode<ButtonMediator>(); }

ButtonMediator::~ButtonMediator() {
    // A stroke the page left open (the shower's never closes) must not keep the old girl alive.
    DrawImageManager::getInstance()->onEndTouch();
    if (buttonMediatorInstance == this) {
        buttonMediatorInstance = nullptr;
        _node = nullptr;
    }
}

void ButtonMediator::onEnter() {
    onRun();
    if (_isRefresh) refreshClear();
    GameDragMediator::onEnter();
    scheduleUpdate();
}

void ButtonMediator::update(float) {
    for (engine::RefPtr<engine::ParticleSystem>* p : {&_mianmoParticle, &_fenParticle, &_steamParticle})
        if (*p && !(*p)->getParent()) *p = nullptr;
}

// --- building ---------------------------------------------------------------------------------

void ButtonMediator::onRun() {
    initParticleEffect();
    refreshClear();
    _isEyeCovered = _isPageChanged = _isFenSpraying = _isShowerSpraying = _isSteaming = _isTouchReady =
        _isPuffSpraying = false;
    buttonMediatorInstance = this;
    if (GameScene::_houseIndex == 0) {
        auto bottom = GameReaderManager::getNodeReaderFile("mask_ui.csb", "bottom", 2);
        _bottomNode = bottom.get();
        addChild(bottom);
        _node = _bottomNode->getChildByName("page");
        if (!_node) engine::log("ButtonMediator: mask_ui.csb has no strip \"page\"");
        _pageIndex = 0;
        _pageFlagNode = nullptr;
        onInitPage();
        _pageCount = 5;
        initSkeleton();
    }
    ADManager::showBanner();
}

void ButtonMediator::onInitPage() {
    setPageMaxNum(5);
    if (getPageMaxNum() == 1) return;
    if (!_node) {
        // Nothing to slide in: the menu must still work.
        _isTouchReady = true;
    } else {
        const float y = _node->getPositionY();
        _node->setPosition((1 - getPageMaxNum()) * kPageWidth, y);
        _node->runAction(engine::Sequence::create(
            {engine::MoveTo::create(1.0f, Vec2(0, y)), engine::CallFunc::create([this] { _isTouchReady = true; })}));
    }
    _pageIndex = 0;
    _pageFlagNode = nullptr;
    decodePageFlag();
}

void ButtonMediator::decodePageFlag() {
    const int pages = getPageMaxNum();
    if (pages == 1) return;
    if (!_pageFlagNode) {
        auto row = engine::Layer::create();
        _pageFlagNode = row.get();
        addChild(row);
        const float k = GameOther::getWindowSmallScale();
        const float s = 1 * 0.5f + k / 2.5f + k / 15;
        float x = 0;
        for (int i = 0; i < pages; ++i) {
            auto dot = engine::Sprite::create("dotBlue.png");
            row->addChild(dot);
            dot->setAnchorPoint({0.5f, 0.5f});
            dot->setScale(s);
            dot->setPosition(x, dot->getContentSize().height * s * 0.5f);
            x += dot->getContentSize().width * s;
        }
        row->setContentSize({x, 0});
        row->setPosition((engine::Director::getInstance()->getWinSize().width - x) * 0.5f, 0);
    }
    const auto& dots = _pageFlagNode->getChildren();
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i]->setColor(static_cast<int>(i) == -_pageIndex ? engine::Color3B(255, 255, 255)
                                                               : engine::Color3B(166, 166, 166));
}

void ButtonMediator::decodePage(bool movedRight) {
    int index = _pageIndex;
    if (_node) {
        const float x = _node->getPositionX(), y = _node->getPositionY();
        const float last = -(_pageCount - 1) * kPageWidth;
        Vec2 target;
        if (x > 0) {
            target = Vec2(0, y);
        } else if (x < last) {
            target = Vec2(last, y);
        } else {
            const int t = static_cast<int>(x);
            const int r = (-t) % 768;
            int q = t / 768;
            if (r > (movedRight ? 653 : 109)) --q;
            target = Vec2(q * kPageWidth, y);
            index = q;
        }
        // A snap still running would pull against this one.
        _node->stopAllActions();
        _node->runAction(engine::MoveTo::create(0.2f, target));
    }
    _isPageChanged = index != _pageIndex;
    if (_isPageChanged) {
        pageChangeMianMoClear();
        checkLemonVisible();
    }
    _pageIndex = index;
    decodePageFlag();
}

void ButtonMediator::initSkeleton() {
    Node* holder = GameReaderManager::getNodeFromParent(_readerUINode, "bot_spine");
    if (!holder) {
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
    if (!p) return;
    p->stopSystem();
    // Stopped systems are never restarted (each drag makes its own): they go when their last
    // particle has died.
    p->setAutoRemoveOnFinish(true);
}

void ButtonMediator::replaceParticle(engine::RefPtr<engine::ParticleSystem>& field,
                                     engine::RefPtr<engine::ParticleSystem> next) {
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

Node* ButtonMediator::toolAt(const Vec2& point) {
    if (!_node) return nullptr;
    const auto& pages = _node->getChildren();
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        const auto& tools = (*page)->getChildren();
        for (auto tool = tools.rbegin(); tool != tools.rend(); ++tool) {
            if ((*tool)->getName() == "noclick") continue;
            if (GameOther::getIsClickNode(tool->get(), point)) return tool->get();
        }
    }
    return nullptr;
}

bool ButtonMediator::onTouchBegan(Touch* touch) {
    _touch = touch;
    if (getClickTargetNode() || getDragTargetNode() || !_isTouchReady) return false;
    if (offerToMenu(touch)) return true;
    const Vec2 p = touch->getLocation();
    _beganPoint = _lastPoint = _movePoint = p;
    if (!_node) return false;
    MenuLayer* menu = GameScene::gameScene ? GameScene::gameScene->menuLayer : nullptr;

    if (Node* tool = toolAt(p)) {
        const std::string& n = tool->getName();
        if (!n.empty() && n[0] == '_') return false;
        setClickTargetNode(tool);
        if (!isBottle(n)) {
            if (isTape(n)) {
                _foundLook = lookOf(XUXIAN_SHUANGYANPI);
                setBiziXuyingVisiable(XUXIAN_SHUANGYANPI, true);
                closeEyes();
            }
            // The nose outline shows where the strip goes, as the tape's does.
            if (n == "bitiehe_JQ") {
                _foundLook = lookOf(XUXIAN_BITIE);
                setBiziXuyingVisiable(XUXIAN_BITIE, true);
            }
            decodeTouch();
        }
        if (n == "mianbang_JQ") setZhiArrowPosition();
        setMenuLayerTouch(menu, touch);
        return true;
    }
    Node* table = GameReaderManager::getNodeFromParent(_bottomNode, "zhuomian1");
    if (GameOther::getIsClickNode(table, p)) {
        setClickTargetNode(table);
        return true;
    }
    setMenuLayerTouch(menu, touch);
    return false;
}

void ButtonMediator::decodeTouch() {
    Node* target = getClickTargetNode();
    if (!target || target->getName() == "zhuomian1") return;
    _isMoved = false;
    unschedule(kHoldTimer);
    schedule([this](float dt) { decodeTouchTimer(dt); }, kHoldTimer, kHoldDelay);
}

void ButtonMediator::decodeTouchTimer(float) {
    unschedule(kHoldTimer);
    Node* target = getClickTargetNode();
    if (_isMoved || !target || target->getActionByTag(kJumpTag) || getDragTargetNode() || !_touch) return;
    pickUp(_touch.get());
    decodePage(_touch->getLocation().x > _beganPoint.x);
}

void ButtonMediator::pickUp(Touch* touch) {
    // One pick-up a touch: a pull or a jewel's move must not be picked up again by the timer.
    unschedule(kHoldTimer);
    setDragTargetNode(getClickTargetNode());
    decodeYingZi(getClickTargetNode(), false);
    onBegin(touch);
}

void ButtonMediator::onTouchMoved(Touch* touch) {
    const Vec2 p = touch->getLocation();
    // Any sideways move swipes the strip, so the hold may no longer pick the tool up; a move
    // straight up or down keeps it (a pull upward picks up anyway).
    if (p.x != _beganPoint.x) _isMoved = true;
    if (Node* dragged = getDragTargetNode()) {
        if (!isOneOf(dragged->getName(), {"honeyBottle_cold", "Solution_cold", "MilkCans_suckle"})) {
            // A poke moves the icon from where it stands: the finger that moves on ends it, or
            // it would hold the icon back where it pricked.
            if (engine::Sprite* icon = getDragIcon()) icon->stopAllActionsByTag(kPokeTag);
            onMove(touch);
            decodeGameEffect(touch);
        }
        return;
    }
    Node* target = getClickTargetNode();
    if (!target) return;
    const std::string& n = target->getName();
    if (isJewel(n)) {
        pickUp(touch);
        if (engine::Sprite* icon = getDragIcon(); icon && _readerUINode)
            icon->setScale(0.5f * _readerUINode->getScaleX(), 0.5f * _readerUINode->getScaleY());
        return;
    }
    if (!isFixed(n) && std::fabs(p.x - _beganPoint.x) < 50 && p.y > _beganPoint.y + 50) {
        pickUp(touch);
        decodePage(p.x > _beganPoint.x);
        return;
    }
    if (!_node) return;
    // The finger takes the strip over from a snap still running.
    _node->stopAllActions();
    _movePoint = p;
    const float scale = _readerUINode && _readerUINode->getScaleX() != 0 ? _readerUINode->getScaleX() : 1;
    _node->setPositionX(_node->getPositionX() + (_movePoint.x - _lastPoint.x) / scale);
    _lastPoint = p;
}

void ButtonMediator::onTouchEnded(Touch* touch) { touchEnd(touch); }

void ButtonMediator::onTouchCancelled(Touch* touch) {
    touchEnd(touch);
    onEnd(touch);
}

void ButtonMediator::touchEnd(Touch* touch) {
    const Vec2 p = touch->getLocation();
    // A gesture that picked its tool up is a drop, wherever it ends: its tool's end effects run.
    const bool dropped = getDragTargetNode() != nullptr;
    if (dropped) onDragEnd(touch);
    _isMoved = true;
    decodePage(p.x > _beganPoint.x);
    Node* target = getClickTargetNode();
    if (!target) return;
    const std::string n = target->getName();
    if (!dropped && std::fabs(_beganPoint.x - p.x) < 20 && std::fabs(_beganPoint.y - p.y) < 20) {
        const bool busy = target->getNumberOfRunningActions() > 0;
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
        touchEndFunc(n, -1);
    }
    if (Node* shadow = decodeYingZi(target, false))
        shadow->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.3f), engine::CallFuncN::create([this](Node* s) { onEndYingzi(s); })}));
    setClickTargetNode(nullptr);
}

void ButtonMediator::decodeClickToJump() {
    // A tap on a tool that does not jump selects nothing: a bottle flashes and makes the tool
    // beside it (tag + 2) jump; anything else is simply let go, its shadow back in place.
    Node* tool = toolAt(_beganPoint);
    if (tool && isBottle(tool->getName())) {
        GameOther::changeGRAYNodeToWhite(tool);
        Node* partner = tool->getTag() != Node::INVALID_TAG && tool->getParent()
                            ? tool->getParent()->getChildByTag(tool->getTag() + 2)
                            : nullptr;
        if (partner && partner != tool && partner->getNumberOfRunningActions() == 0) {
            setClickTargetNode(tool);
            onClickToJump(partner);
            return;
        }
    }
    if (Node* target = getClickTargetNode()) {
        decodeYingZi(target, true);
        restoreLook(target->getName());
    }
    setClickTargetNode(nullptr);
}

Node* ButtonMediator::decodeYingZi(Node* node, bool visible) {
    if (!node || node->getName() == "zhuomian1" || !node->getParent()) return nullptr;
    Node* shadow = node->getParent()->getChildByName("_" + node->getName());
    if (shadow && !isOneOf(node->getName(), {"ximiannai", "bottle5", "bottle6"})) shadow->setVisible(visible);
    return shadow;
}

void ButtonMediator::onEndYingzi(Node* node) {
    if (node) node->setVisible(true);
}

void ButtonMediator::onClickToJump(Node* node) {
    if (!node) return;
    decodeYingZi(node, false);
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    if (node->getName() == "honeyBottle_cold") {
        onClickToJumpCallBack(node);
        return;
    }
    auto jump = engine::Sequence::create({engine::JumpTo::create(0.6f, node->getPosition(), 10, 1),
                                          engine::CallFuncN::create([this](Node* n) { onClickToJumpCallBack(n); })});
    jump->setTag(kJumpTag);
    node->runAction(jump);
}

void ButtonMediator::onClickToJumpCallBack(Node* node) {
    decodeYingZi(node, true);
    setClickTargetNode(nullptr);
}

void ButtonMediator::decodeGameEffect(Touch* touch) {
    Node* dragged = getDragTargetNode();
    if (!dragged) return;
    const std::string& n = dragged->getName();
    if (isOneOf(n, {"brush1", "brush2", "puff3"})) toolsFuncMianmo(touch);
    else if (isOneOf(n, {"shower2", "shower1"})) toolsFuncMianmopentou(touch);
    else if (n == "steamer3_mask") toolsFuncZhenglianqi(touch);
    else if (isOneOf(n, {"lemon_1", "lemon_2"})) toolsFuncYanmo(touch, false);
    else if (isOneOf(n, {"pouch_1", "pouch_2"})) toolsFuncYanmo(touch, true);
    else if (n == "xiumeidao_JQ") decodeZaMei(knifeTip(touch), dragged);
    else if (n == "bitiehe_JQ") toolsFuncBitie(touch);
    else if (isOneOf(n, {"qubanpu", "brush5"})) toolsFuncQuebanFenpu(touch);
    else if (n == "yanbujinghuashuazi_JQ") toolsFuncYanbujinghua(touch);
    else if (isTape(n)) toolsFuncShuangyanpi(touch);
    else if (n == "mianbang_JQ") toolsFuncZhi(touch);
    else if (n == "runchungao_JQ") toolsFuncRunchungao(touch);
    else if (n == "ear_mianqian_JQ") toolsFuncEarMianbang(touch);
    else if (n == "haimian_JQ") toolsFuncRunfulu(touch);
    else if (n == "acne_needle") toolsFuncAcne(touch, true);
    else if (n == "brush3") toolsFuncAcne(touch, false);
    else if (n == "browclipper1") toolsFuncNiezi(touch);
    else if (n == "brush6") toolsFuncFendi(touch);
}

void ButtonMediator::onVirtualDragEnd(Touch*) {
    Node* dragged = getDragTargetNode();
    const std::string n = dragged ? dragged->getName() : std::string();
    if (isOneOf(n, {"shower1", "shower2"})) {
        _isShowerSpraying = false;
        stopEmitting(_mianmoParticle.get());
        checkLemonVisible();
        openEyes();
    } else if (isOneOf(n, {"brush1", "brush2"})) {
        if (!_isEyeCovered) openEyes();
    } else if (n == "puff3") {
        if (!_isEyeCovered) {
            openEyes();
            _isPuffSpraying = false;
        }
        if (_steamParticle) {
            stopEmitting(_steamParticle.get());
            runAction(engine::Sequence::create(
                {engine::DelayTime::create(2.0f), engine::CallFunc::create([this] { openEyes(); })}));
        }
        stopEmitting(_mianmoParticle.get());
    } else if (isOneOf(n, {"brush5", "brush6", "qubanpu"})) {
        _isFenSpraying = false;
        stopEmitting(_fenParticle.get());
        GameSoundManager::getInstance()->stopLoopEffect("fenpu.wav");
    } else if (isOneOf(n, {"yanbujinghuashuazi_JQ", "runchungao_JQ", "haimian_JQ"})) {
        endLotion();
    }
    GameSoundManager::getInstance()->stopLoopEffect("mianmo.mp3");
    GameSoundManager::getInstance()->stopLoopEffect("penshui.mp3");
}

void ButtonMediator::touchEndFunc(const std::string& n, int) {
    if (_isPageChanged) return;
    DrawImageManager* paint = DrawImageManager::getInstance();
    if (isOneOf(n, {"brush1", "brush2", "puff3"})) {
        if (!_isEyeCovered) openEyes();
        paint->onEndTouch();
        GameSoundManager::getInstance()->stopLoopEffect("mianmo.mp3");
        if (n != "puff3") return;
        _isPuffSpraying = false;
        if (!_mianmoParticle) return;
        stopEmitting(_mianmoParticle.get());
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
        _mianmoParticle = nullptr;
    } else if (containsAny(n, {"yanyingbi_"})) {
        paint->onEndTouch();
        openEyes();
    } else if (containsAny(n, {"yanxianbi_", "jiemaoshua_"})) {
        paint->onEndTouch();
    } else if (n == "bitiehe_JQ") {
        setBiziXuyingVisiable(XUXIAN_BITIE, false);
    } else if (isOneOf(n, {"brush5", "brush6", "qubanpu"})) {
        _isFenSpraying = false;
        stopEmitting(_fenParticle.get());
        GameSoundManager::getInstance()->stopLoopEffect("fenpu.wav");
    } else if (containsAny(n, {"saihongshua_", "meibi_", "chungaobishua_", "chunbuliangpian_", "erbuhuawenshua_",
                               "chuncaicun_", "chungaobishua", "chuncaituan_"})) {
        paint->onEndTouch();
    } else if (n == "steamer3_mask") {
        if (Node* dull = GameReaderManager::getNodeFromParent(_readerUINode, "mianmo3"))
            dull->runAction(engine::Sequence::create({engine::DelayTime::create(2.0f), engine::FadeOut::create(1.0f)}));
        _isSteaming = false;
        stopEmitting(_steamParticle.get());
    }
}

void ButtonMediator::openEyes() {
    if (GameMain::gameMainInstance) GameMain::gameMainInstance->Renwuzhengyan();
}

void ButtonMediator::closeEyes() {
    if (GameMain::gameMainInstance) GameMain::gameMainInstance->RenwuBiyan();
}
