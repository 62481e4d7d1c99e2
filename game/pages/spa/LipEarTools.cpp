// The cotton swab wipes the mark off the lips and the cotton bud cleans three spots in the ear,
// a little at every move; a cleaned spot goes with a star burst.
#include <algorithm>

#include "engine/action/Actions.h"
#include "game/core/GameSoundManager.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/pages/spa/SpaToolSupport.h"
#include "game/toolkit/GameOther.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

// Each wiping move takes this much opacity; below kGone the spot is clean.
constexpr int kWipe = 5;
constexpr int kGone = 20;

}  // namespace

void ButtonMediator::starBurst(Node* spot) {
    if (!_readerUINode || !spot) return;
    auto burst = engine::ParticleSystem::create(GameOther::getPlatformPlist("bigstar"));
    burst->setScale(burst->getScale() * 0.5f);
    burst->setTag(kStarTag);
    burst->setPosition(spot->getPosition());
    burst->setAutoRemoveOnFinish(true);
    _readerUINode->addChild(burst);
    GameSoundManager::getInstance()->playEffect("buttonclothes.mp3");
}

void ButtonMediator::toolsFuncZhi(Touch* touch) {
    Node* swab = getDragTargetNode();
    if (!touch || !swab) return;
    const IconShape icon = shapeOf(getDragIcon());
    const Vec2 tip(touch->getLocation().x - icon.h * icon.anchor.x * 0.70710677f * icon.scale.x,
                   touch->getLocation().y + icon.h * (1 - icon.anchor.y) * 0.70710677f * icon.scale.y);
    Node* mark = spaPart(spaPart(_readerUINode, "zuichun"), "zhi_lxy");
    if (!GameOther::getIsClickRectNode(mark, tip, static_cast<int>(swab->getContentSize().width), false)) return;
    GameOther::arrowRemoveFunc();
    mark->setOpacity(static_cast<uint8_t>(std::max(0, mark->getOpacity() - kWipe)));
    if (mark->getOpacity() >= kGone) return;
    mark->setVisible(false);
    starBurst(mark);
}

void ButtonMediator::setZhiArrowPosition() {
    Node* mark = spaPart(spaPart(_readerUINode, "zuichun"), "zhi_lxy");
    if (!mark || !mark->isVisible() || !mark->getParent()) return;
    const Vec2 world = mark->getParent()->convertToWorldSpace(mark->getPosition());
    GameOther::arrowFunc(this, convertToNodeSpace(world), 0);
}

void ButtonMediator::toolsFuncEarMianbang(Touch* touch) {
    Node* bud = getDragTargetNode();
    if (!touch || !bud) return;
    const IconShape icon = shapeOf(getDragIcon());
    const Vec2 tip(touch->getLocation().x - icon.h * icon.anchor.x * 0.8660254f * icon.scale.x,
                   touch->getLocation().y + icon.h * icon.anchor.y * 0.49999997f * icon.scale.y);
    const int side = static_cast<int>(bud->getContentSize().width);
    Node* ear = spaPart(_readerUINode, "erduo");
    for (const char* name : {"erbuwugou1_lxy", "erbuwugou2_lxy", "erbuwugou3_lxy"}) {
        Node* spot = spaPart(ear, name);
        if (!GameOther::getIsClickRectNode(spot, tip, side, false)) continue;
        // The wipe lands at the next step; this move judges the opacity it found.
        spot->runAction(engine::CallFuncN::create(
            [](Node* n) { n->setOpacity(static_cast<uint8_t>(std::max(0, n->getOpacity() - kWipe))); }));
        if (spot->getOpacity() >= kGone) continue;
        spot->setVisible(false);
        starBurst(spot);
    }
}
