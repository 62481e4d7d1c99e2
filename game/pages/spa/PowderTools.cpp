// The powder puffs and the foundation brush puff a cloud over the face (the puffs also fade the
// freckles, the foundation paints her skin); the acne needle pricks six pimples and the cleansing brush fades the marks left.
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/pages/spa/SpaToolSupport.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

constexpr float kSin45 = 0.70710677f;
// The cleansing brush's round head on its picture, as fractions of the picture's size (y up):
// its middle and its radius (of the width). The head is what scrubs, not a point of its rim.
constexpr float kCleanserHeadX = 0.335f, kCleanserHeadY = 0.700f, kCleanserHeadRadius = 0.2f;

}  // namespace

// While the flag is set, a call does nothing, even with another name: the running cloud stays and
// the callers only move it.
void ButtonMediator::fenCloud(const char* name) {
    if (_isFenSpraying) return;
    _isFenSpraying = true;
    _fenParticle = addSpray(name);
}

void ButtonMediator::toolsFuncQuebanFenpu(Touch* touch) {
    Node* tool = getDragTargetNode();
    if (!touch || !tool) return;
    const float x = touch->getLocation().x, y = touch->getLocation().y;
    const float w = tool->getContentSize().width, h = tool->getContentSize().height;
    fenCloud("fenshua");
    const Vec2 cloud = GameOther::getDesignOffset(getDragIcon(), Vec2((w + w) / 3, (h + h) / 3));
    if (_fenParticle) _fenParticle->setPosition(convertToNodeSpace(Vec2(x - cloud.x, y + cloud.y)));
    GameSoundManager::getInstance()->playLoopEffect("fenpu.wav", true);
    Node* freckles = spaPart(_readerUINode, "freckles");
    // Only the first touch that reaches them starts the fade: they are gone 2 s after it.
    if (freckles && freckles->getNumberOfRunningActions() == 0 &&
        GameOther::getIsClickRectNode(freckles, Vec2(x, y), static_cast<int>(w / 10), false))
        freckles->runAction(engine::FadeTo::create(2.0f, 0));
}

void ButtonMediator::toolsFuncFendi(Touch* touch) {
    Node* tool = getDragTargetNode();
    if (!touch || !tool) return;
    const IconShape icon = shapeOf(getDragIcon());
    const float x = touch->getLocation().x, y = touch->getLocation().y;
    const Vec2 tip(x - icon.h * (1 - icon.anchor.x) * kSin45 * icon.scale.x,
                   y + icon.h * (1 - icon.anchor.y) * kSin45 * icon.scale.y);
    fenCloud("fendi");
    const float w = tool->getContentSize().width, h = tool->getContentSize().height;
    const Vec2 cloud = GameOther::getDesignOffset(getDragIcon(), Vec2((w + w) / 3, 3 * h));
    if (_fenParticle) _fenParticle->setPosition(convertToNodeSpace(Vec2(tip.x - cloud.x, tip.y + cloud.y)));
    GameSoundManager::getInstance()->playLoopEffect("fenpu.wav", true);
    // The cloud alone would leave her face as it was: the brush lays the foundation where its
    // head goes.
    paintLotion(touch, tip);
}

ButtonMediator::AcneReach ButtonMediator::acneReach(Touch* touch, bool isNeedle, Node* acne) {
    const IconShape icon = shapeOf(getDragIcon());
    const float x = touch->getLocation().x, y = touch->getLocation().y;
    const float ax = icon.anchor.x, ay = icon.anchor.y, sx = icon.scale.x, sy = icon.scale.y;
    engine::Sprite* held = getDragIcon();
    // The pimples' boxes are tested in their own units, which follow the layout's scale: the
    // needle's point is 10 of them wide on every window, the brush's head as wide as it shows.
    AcneReach reach = {Vec2(x - icon.w * ax * kSin45 * sx, y + icon.w * ay * kSin45 * sy), 10};
    if (!isNeedle && held) {
        reach.tip = held->convertToWorldSpace(Vec2(icon.w * kCleanserHeadX, icon.h * kCleanserHeadY));
        const float spotScale = std::fabs(GameOther::getNodeToParentScale(acne).x);
        reach.side = static_cast<int>(2 * icon.w * kCleanserHeadRadius * std::fabs(sx) / spotScale);
    }
    return reach;
}

void ButtonMediator::toolsFuncAcne(Touch* touch, bool isNeedle) {
    if (!touch) return;
    Node* acne = spaPart(_readerUINode, "acne");
    if (!acne) return;
    const AcneReach reach = acneReach(touch, isNeedle, acne);
    const Vec2 tip = reach.tip;
    const int side = reach.side;
    for (int i = 1; i <= 6; ++i) {
        Node* group = spaPart(acne, "acne" + std::to_string(i));
        Node* pimple = spaPart(group, "acne");
        if (!pimple) continue;
        if (isNeedle) {
            if (pimple->getOpacity() != 255 || !GameOther::getIsClickRectNode(pimple, tip, side, false)) continue;
            if (engine::Sprite* needle = getDragIcon()) {
                auto poke = engine::Sequence::create({engine::MoveBy::create(0.1f, Vec2(10, 10)),
                                                      engine::DelayTime::create(0.01f),
                                                      engine::MoveBy::create(0.1f, Vec2(-10, -10))});
                auto pokes = engine::Repeat::create(poke, 3);
                pokes->setTag(kPokeTag);
                needle->runAction(pokes);
            }
            pimple->setOpacity(kRemoving);
            pimple->runAction(engine::FadeOut::create(1.0f));
        } else {
            // A mark is brushed away only once its pimple has been pricked.
            if (pimple->getOpacity() == 255) continue;
            Node* mark = spaPart(group, "_acne");
            if (!mark || mark->getOpacity() != 255 || !GameOther::getIsClickRectNode(mark, tip, side, false)) continue;
            mark->setOpacity(kRemoving);
            mark->runAction(engine::FadeOut::create(1.0f));
        }
    }
}
