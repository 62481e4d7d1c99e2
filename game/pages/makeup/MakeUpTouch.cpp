// The makeup page's touches: what a touch on each kind of tool may become (a hold, a pull, a
// swipe, a tap), the tap actions of the tools, colour boxes and list boxes, tool shadows and
// jumps, and the tap on a tool locked behind a rewarded video.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/Log.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/toolkit/GameOther.h"
#include "game/toolkit/RewardUnlock.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What the strip does with a touch on a tool, by the tool's name. The first row whose name is
// the tool's name (or, for a numbered family, the start of it) applies.
struct StripTool {
    const char* name;
    bool numbered;
    enum Kind {
        BRUSH,       // held still for 0.1 s or pulled up: picked up; a tap ends its stroke and it jumps
        PULL_ONLY,   // only a pull picks it up; a tap makes it jump
        FIXED,       // never picked up; a tap makes it jump
        COLOUR_BOX,  // a tap calls its brush forward
        LIST_BOX,    // a tap opens its list in the rack
    } kind;
    // COLOUR_BOX: the brush family it calls; LIST_BOX: the list kind.
    const char* brush;
    int list;
    // A jump without the jump sound.
    bool quietJump;
};

const StripTool kStripTools[] = {
    {"eyeliner_pencil1", false, StripTool::PULL_ONLY, nullptr, -1, true},
    {"eyeliner_bottle1", false, StripTool::FIXED, nullptr, -1, true},
    {"eyebrow_pencil", true, StripTool::BRUSH, nullptr, -1, false},
    {"eyelash_brush", true, StripTool::BRUSH, nullptr, -1, false},
    {"eyeshadow_brush", true, StripTool::BRUSH, nullptr, -1, false},
    {"blush_brush", true, StripTool::BRUSH, nullptr, -1, false},
    {"old_lipstick", true, StripTool::BRUSH, nullptr, -1, false},
    {"new_lipstick_brush", true, StripTool::BRUSH, nullptr, -1, false},
    {"eyelash_box", true, StripTool::COLOUR_BOX, "eyelash_brush%d", -1, false},
    {"new_lipstick_box", true, StripTool::COLOUR_BOX, "new_lipstick_brush%d", -1, false},
    {"eyeshadow_box", true, StripTool::COLOUR_BOX, "eyeshadow_brush%d", -1, false},
    {"blush_box", true, StripTool::COLOUR_BOX, "blush_brush%d", -1, false},
    {"hairbox", false, StripTool::LIST_BOX, nullptr, MakeUpMediator::LIST_HAIR, false},
    {"earringbox", false, StripTool::LIST_BOX, nullptr, MakeUpMediator::LIST_EARRING, false},
    {"necklacebox", false, StripTool::LIST_BOX, nullptr, MakeUpMediator::LIST_NECKLACE, false},
    {"eyebox", false, StripTool::LIST_BOX, nullptr, MakeUpMediator::LIST_EYE, false},
};

const StripTool* stripToolOf(const std::string& name) {
    for (const StripTool& t : kStripTools)
        if (t.numbered ? startsWith(name, t.name) : name == t.name) return &t;
    return nullptr;
}

bool isKind(const Node* node, StripTool::Kind kind) {
    const StripTool* t = node ? stripToolOf(node->getName()) : nullptr;
    return t && t->kind == kind;
}

// The number a colour box ends with: the one character after its stem when the name is one
// longer than the stem, else the last two.
int boxNumber(const std::string& name, const char* stem) {
    const size_t n = std::string(stem).size();
    if (name.size() <= n) return 0;
    return std::atoi(name.c_str() + (name.size() == n + 1 ? n : name.size() - 2));
}

std::string numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

}  // namespace

unsigned MakeUpMediator::stripToolTraits(ToolStrip*, const Node* tool) {
    constexpr unsigned kSwipeOnly = ToolStrip::NO_HOLD | ToolStrip::NO_PULL | ToolStrip::PULL_IGNORED;
    if (!tool || tool->getName() == "zhuomian1") return kSwipeOnly;
    // A locked tool only swipes until a tap unlocks it.
    if (GameOther::isRewardLock(const_cast<Node*>(tool))) return kSwipeOnly;
    const StripTool* row = stripToolOf(tool->getName());
    if (!row) return ToolStrip::JUMPS_ON_TAP;
    const unsigned quiet = row->quietJump ? ToolStrip::SILENT_JUMP : 0u;
    switch (row->kind) {
        case StripTool::BRUSH: return ToolStrip::JUMPS_ON_TAP | quiet;
        case StripTool::PULL_ONLY: return ToolStrip::NO_HOLD | ToolStrip::JUMPS_ON_TAP | quiet;
        case StripTool::FIXED: return kSwipeOnly | ToolStrip::JUMPS_ON_TAP | quiet;
        case StripTool::COLOUR_BOX:
        case StripTool::LIST_BOX: return kSwipeOnly;
    }
    return 0;
}

bool MakeUpMediator::jiaziMoveOut(Touch* touch) {
    if (!_jiaziNode || !_isJiaziIn || !_jiaziNode->isVisible()) return false;
    if (touch) {
        Node* box = _strip ? _strip->toolAt(touch->getLocation()) : nullptr;
        const StripTool* row = box ? stripToolOf(box->getName()) : nullptr;
        if (row && row->kind == StripTool::LIST_BOX && row->list != _curListType) {
            initListContent(row->list);
            GameOther::changeGRAYNodeToWhite(box);
            return true;
        }
    }
    if (_jiaziNode->getActionByTag(kRackSlideTag)) return true;
    _isJiaziIn = false;
    auto slide = engine::Sequence::create(
        {engine::MoveBy::create(0.2f, Vec2(_jiaziNode->getContentSize().width * 0.5f, 0)),
         engine::CallFunc::create([this] {
             if (_listArea)
                 if (Node* list = _listArea->getChildByTag(kListTag)) list->removeFromParent();
             // No list is shown any more: the icons kept for it go with it.
             RewardUnlock::forgetList();
             _jiaziNode->setVisible(false);
             _isTouchReady = true;
         })});
    slide->setTag(kRackSlideTag);
    _jiaziNode->runAction(slide);
    return true;
}

bool MakeUpMediator::onTouchBegan(Touch* touch) {
    _touch = touch;
    engine::logDebug("quyu touch");
    if (getClickTargetNode() || getDragTargetNode()) return false;
    if (!stage() || !stage()->roomReady()) return false;
    const Vec2 p = touch->getLocation();
    _beganPoint = p;
    if (_strip) _strip->touchBegan(touch);
    if (offerToMenu(touch)) return true;
    if (!_isTouchReady || !_strip) return false;
    if (_isJiaziIn && GameOther::getIsClickNode(_listArea, p)) {
        setMenuLayerTouch(touch);
        return true;
    }
    if (jiaziMoveOut(touch)) {
        setMenuLayerTouch(touch);
        return true;
    }
    if (_node && _node->getName() != "noclick" && GameOther::getIsClickNode(_node, p)) {
        setClickTargetNode(_node);
        decodeTouch();
        return true;
    }
    if (Node* tool = _strip->toolAt(p)) {
        if (tool->getName()[0] == '_') return false;
        _isMoved = false;
        // The hold timer starts only for the tools a hold picks up (the strip asks their traits).
        _strip->select(tool);
        if (!GameOther::isRewardLock(tool)) setMenuLayerTouch(touch);
        return true;
    }
    Node* table = _bottomNode ? _bottomNode->getChildByName("zhuomian1") : nullptr;
    if (GameOther::getIsClickNode(table, p)) {
        setClickTargetNode(table);
        return true;
    }
    setMenuLayerTouch(touch);
    return false;
}

void MakeUpMediator::decodeTouch() {
    Node* target = getClickTargetNode();
    if (!target || target->getName() == "zhuomian1") return;
    _isMoved = false;
    if (_strip) _strip->startHold();
}

void MakeUpMediator::decodeTouchTimer(float) {
    if (_strip) _strip->holdEnded();
}

void MakeUpMediator::onTouchMoved(Touch* touch) {
    if (!_strip) return;
    // A sideways move keeps the hold from picking the tool up, as on the spa page: a mouse
    // often drags exactly sideways, and a tool picked mid-swipe would fly off with the page.
    if (_strip->isSidewaysMove(touch->getLocation())) _isMoved = true;
    _strip->touchMoved(touch);
    _strip->setMoved(_isMoved);
}

void MakeUpMediator::onTouchEnded(Touch* touch) {
    touchEnd(touch);
    onEnd(touch);
}

void MakeUpMediator::onTouchCancelled(Touch* touch) {
    touchEnd(touch);
    onEnd(touch);
}

bool MakeUpMediator::moveJudge(Touch* touch) { return std::fabs(touch->getLocation().x - _beganPoint.x) >= 50; }

void MakeUpMediator::touchEnd(Touch* touch) {
    // A finger lifted before the hold ended picks nothing up.
    if (_strip) _strip->setMoved(true);
    const Vec2 p = touch->getLocation();
    Node* target = getClickTargetNode();
    if (!_isMoved && target && GameOther::isRewardLock(target) && makeupMediatorInstance) {
        RewardUnlock::unlockTool(target);
        setClickTargetNode(nullptr);
        return;
    }
    if (!target) return;
    decodePage(p.x > _beganPoint.x);
    const std::string n = target->getName();
    const bool listBox = isKind(target, StripTool::LIST_BOX);
    if (_strip && _strip->isTap(p)) {
        if (touchEndFunc(touch, n, -1)) {
            // The tap may have made a brush the click target; the jump's end clears it.
            if (_strip) _strip->shadowBackAfter(getClickTargetNode(), 0.6f);
            return;
        }
        if (n != "zhuomian1" && target->getNumberOfRunningActions() == 0 && !listBox) {
            onClickToJump(target);
            if (_strip) _strip->shadowBackAfter(target, 0.6f);
            return;
        }
    } else {
        if (n.find("_pink") != std::string::npos || n.find("_box") != std::string::npos)
            GameOther::changeGRAYNodeToWhite(target);
        DrawImageManager::getInstance()->onEndTouch();
    }
    if (!listBox) {
        if (_strip) _strip->shadowBackAfter(target, 0.3f);
        _isDragByMove = false;
    }
    setClickTargetNode(nullptr);
}

bool MakeUpMediator::touchEndFunc(Touch* touch, const std::string& n, int) {
    if (_isPageChanged) return false;
    Node* target = getClickTargetNode();
    const StripTool* row = stripToolOf(n);
    if (!row) return false;
    switch (row->kind) {
        case StripTool::BRUSH:
            DrawImageManager::getInstance()->onEndTouch();
            return false;
        case StripTool::FIXED:
            return moveJudge(touch);
        case StripTool::PULL_ONLY:
            return false;
        case StripTool::LIST_BOX:
            if (moveJudge(touch)) return true;
            initListContent(row->list);
            GameOther::changeGRAYNodeToWhite(target);
            return false;
        case StripTool::COLOUR_BOX: {
            const int number = boxNumber(n, row->name);
            if (row->brush == std::string("eyelash_brush%d")) {
                changeJiemao(target, number);
            } else if (row->brush == std::string("new_lipstick_brush%d")) {
                changeChuncai(target, number);
            } else {
                if (target && target->getParent())
                    onClickToJump(target->getParent()->getChildByName(numbered(row->brush, number)));
                GameOther::changeGRAYNodeToWhite(target);
            }
            return true;
        }
    }
    return false;
}

void MakeUpMediator::changeJiemao(Node* box, int n) {
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    if (box && box->getParent()) onClickToJump(box->getParent()->getChildByName(numbered("eyelash_brush%d", n)));
    GameOther::changeGRAYNodeToWhite(box);
}

void MakeUpMediator::changeChuncai(Node* box, int n) {
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    if (box && box->getParent()) onClickToJump(box->getParent()->getChildByName(numbered("new_lipstick_brush%d", n)));
    GameOther::changeGRAYNodeToWhite(box);
}

Node* MakeUpMediator::decodeYingZi(Node* node, bool visible) {
    if (!node || node->getName() == "zhuomian1" || !_strip) return nullptr;
    return _strip->shadow(node, visible);
}

void MakeUpMediator::onEndYingzi(Node* node) {
    if (node) node->setVisible(true);
}

void MakeUpMediator::onClickToJump(Node* node) {
    if (!node || !_strip) return;
    setClickTargetNode(node);
    _strip->jump(node);
}

void MakeUpMediator::onClickToJumpCallBack() {
    if (_strip) _strip->jumpLanded(getClickTargetNode());
}
