// The nose strip and the double-eyelid tape: each is brought to its dashed outline on the face,
// where it sticks, and after a while comes off again, taking the blackheads with it or leaving
// a double eyelid.
#include <functional>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/pages/spa/SpaToolSupport.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

const char* outlineName(int kind) {
    return kind == ButtonMediator::XUXIAN_BITIE ? "_bitie_xuxian_sqj" : "_shuangyanpitie_xuxian_sqj";
}

// The strip fades in, stays 3 s, then `lift` runs and the strip fades away.
void stickFor3s(Node* strip, std::function<void()> lift) {
    ButtonMediator::setNodeOpacity(strip, 0);
    strip->runAction(engine::Sequence::create({engine::FadeTo::create(0.5f, 255), engine::DelayTime::create(3.0f),
                                               engine::CallFunc::create(std::move(lift)),
                                               engine::FadeTo::create(0.5f, 0)}));
}

}  // namespace

void ButtonMediator::setNodeOpacity(Node* node, int opacity) {
    if (!node) return;
    node->setVisible(true);
    node->setOpacity(static_cast<uint8_t>(opacity));
}

void ButtonMediator::setBiziXuyingVisiable(int kind, bool visible) {
    Node* outline = seekSpaPart(_readerUINode, outlineName(kind));
    if (!outline) return;
    // A blink already running is replaced, so touching the tool again keeps one blink.
    outline->stopAllActions();
    if (!visible) {
        outline->setVisible(false);
        return;
    }
    if (Node* parent = outline->getParent()) parent->setVisible(true);
    outline->setVisible(true);
    outline->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeTo::create(0.5f, 0), engine::FadeTo::create(0.5f, 255)})));
}

ButtonMediator::Look ButtonMediator::lookOf(int kind) {
    Node* outline = GameOther::seekNodeByName(_readerUINode, outlineName(kind));
    return {stage() && stage()->eyesClosed(), outline && outline->isVisible(),
            outline && outline->getNumberOfRunningActions() > 0};
}

void ButtonMediator::restoreLook(const std::string& tool) {
    const bool tape = isTape(tool);
    if (!tape && tool != "bitiehe_JQ") return;
    Node* outline = GameOther::seekNodeByName(_readerUINode, outlineName(tape ? XUXIAN_SHUANGYANPI : XUXIAN_BITIE));
    if (outline && !_foundLook.outlineBlinking) {
        outline->stopAllActions();
        outline->setOpacity(255);
        outline->setVisible(_foundLook.outlineShown);
    }
    if (tape && !_foundLook.eyesClosed) openEyes();
}

bool ButtonMediator::isTapeOn() {
    Node* tape = GameOther::seekNodeByName(_readerUINode, "_shuangyanpitie_sqj");
    Node* lid = GameOther::seekNodeByName(_readerUINode, "shuangyanpi_zb");
    return (tape && tape->isVisible() && tape->getNumberOfRunningActions() > 0) || (lid && lid->isVisible());
}

void ButtonMediator::endDragAtOnce(bool keepHidden) {
    Node* tool = getDragTargetNode();
    if (keepHidden) {
        onEndCallBackManural();
    } else {
        onEndCallBack();
        // The tool is back on its page: so is its shadow.
        decodeYingZi(tool, true);
    }
    setClickTargetNode(nullptr);
}

void ButtonMediator::toolsFuncBitie(Touch* touch) {
    Node* box = getDragTargetNode();
    if (!touch || !box) return;
    Node* outline = spaPart(_readerUINode, outlineName(XUXIAN_BITIE));
    if (!GameOther::getIsClickRectNode(outline, touch->getLocation(), static_cast<int>(box->getContentSize().width / 10),
                                       false))
        return;
    endDragAtOnce(false);
    GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
    setBiziXuyingVisiable(XUXIAN_BITIE, false);
    Node* strip = spaPart(_readerUINode, "_bitie_sqj");
    if (!strip) return;
    Node* blackheads = spaPart(_readerUINode, "biziheitou_lxy");
    // The strip and the blackheads are parts of one layout and go together.
    stickFor3s(strip, [blackheads] {
        if (blackheads) blackheads->runAction(engine::FadeTo::create(0.5f, 0));
    });
}

void ButtonMediator::toolsFuncShuangyanpi(Touch* touch) {
    Node* tape = getDragTargetNode();
    if (!touch || !tape) return;
    Node* outline = seekSpaPart(_readerUINode, outlineName(XUXIAN_SHUANGYANPI));
    if (!GameOther::getIsClickRectNode(outline, touch->getLocation(),
                                       static_cast<int>(tape->getContentSize().width / 10), false))
        return;
    GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
    openEyes();
    setBiziXuyingVisiable(XUXIAN_SHUANGYANPI, false);
    endDragAtOnce(false);
    Node* strip = seekSpaPart(_readerUINode, "_shuangyanpitie_sqj");
    if (!strip) return;
    Node* lid = seekSpaPart(_readerUINode, "shuangyanpi_zb");
    stickFor3s(strip, [lid] {
        if (lid) lid->setVisible(true);
    });
}
