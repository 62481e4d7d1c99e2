// The brow knife and the tweezers pluck the stray hairs of the brow groups, one hair a move.
#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/pages/spa/SpaToolSupport.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

// Sine and cosine of 30 degrees, the tools' tilt, with exactly these values.
constexpr float kSin30 = 0.49999997f;
constexpr float kCos30 = 0.8660254f;
// The razor's blade runs this far from its point towards the handle (its picture's units),
// down and to the right at 60 degrees.
constexpr float kBladeLength = 40;

bool isBrow(const Node& n) { return n.getName().find("brow") != std::string::npos; }

// The first whole stray hair of the face's brow groups reached at `point`, or null.
Node* strayHairAt(Node* face, const Vec2& point) {
    if (!face) return nullptr;
    for (const auto& group : face->getChildren()) {
        if (!isBrow(*group)) continue;
        for (const auto& hair : group->getChildren())
            if (hair->getOpacity() == 255 && isBrow(*hair) && GameOther::getIsClickRectNode(hair.get(), point, 30, false))
                return hair.get();
    }
    return nullptr;
}

}  // namespace

Vec2 ButtonMediator::knifeTip(Touch* touch) {
    const IconShape icon = shapeOf(getDragIcon());
    return Vec2(touch->getLocation().x - icon.w * 0.5f * kSin30 * icon.scale.x,
                touch->getLocation().y + icon.w * 0.5f * kCos30 * icon.scale.y);
}

Vec2 ButtonMediator::tweezersTip(Touch* touch) {
    const IconShape icon = shapeOf(getDragIcon());
    // The points are 50 design units above the edge of the turned picture.
    const float reach = GameOther::getDesignOffset(getDragIcon(), Vec2(0, 50)).y;
    return Vec2(touch->getLocation().x - icon.w * icon.anchor.x * kSin30 * icon.scale.x,
                touch->getLocation().y + icon.w * 0.5f * kCos30 * icon.scale.y + reach);
}

void ButtonMediator::toolsFuncNiezi(Touch* touch) {
    if (touch) decodeZaMei(tweezersTip(touch), nullptr);
}

void ButtonMediator::shaveBrows(Touch* touch) {
    if (!touch) return;
    const IconShape icon = shapeOf(getDragIcon());
    const Vec2 point = knifeTip(touch);
    // The whole blade shaves, every stray hair under it at once.
    for (float along : {0.0f, kBladeLength / 2, kBladeLength}) {
        const Vec2 at(point.x + along * kSin30 * icon.scale.x, point.y - along * kCos30 * icon.scale.y);
        while (Node* hair = strayHairAt(_readerUINode, at)) pluckHair(hair);
    }
}

void ButtonMediator::decodeZaMei(const Vec2& point, Node*) {
    if (Node* hair = strayHairAt(_readerUINode, point)) pluckHair(hair);
}

void ButtonMediator::pluckHair(Node* hair) {
    hair->setOpacity(kRemoving);
    hair->runAction(engine::Sequence::create({engine::FadeOut::create(1.0f), engine::Hide::create()}));
    auto burst = engine::ParticleSystem::create(GameOther::getPlatformPlist("eyebrow"));
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(hair->getPosition());
    if (Node* face = hair->getParent()->getParent()) face->addChild(burst);
    engine::Sprite* icon = getDragIcon();
    // A pinch still running is not started again.
    if (!icon || icon->getNumberOfRunningActions() > 0) return;
    GameSoundManager::getInstance()->playEffect("jianzi.mp3");
    icon->runAction(engine::Sequence::create(
        {engine::CallFuncN::create([](Node* n) { static_cast<engine::Sprite*>(n)->setTexture("browclipper_1.png"); }),
         engine::DelayTime::create(0.2f),
         engine::CallFuncN::create([](Node* n) { static_cast<engine::Sprite*>(n)->setTexture("browclipper1.png"); })}));
}
