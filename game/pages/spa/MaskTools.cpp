// The spa page's face-mask tools: two brushes and a spray paint the mask sprite
// "mianmo_kongbai" of the girl layout, the shower washes it off, the steamer steams the face.
#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "engine/base/Log.h"
#include "game/core/GameReaderManager.h"
#include "game/pages/spa/ButtonMediator.h"
#include "game/pages/spa/SpaToolSupport.h"
#include "game/toolkit/DrawImageManager.h"
#include "game/toolkit/GameOther.h"

using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {

// The node name is looked up in the layout; the file name below is both the blank's texture and
// the key initDrawImage compares with each kept picture's name, so it must match the base file
// exactly.
const char* const kMask = "mianmo_kongbai";
const char* const kMaskBlank = "mianmo_kongbai.png";

}  // namespace

// Looked up afresh on each call, and callers test the result before using it.
engine::Sprite* ButtonMediator::maskSprite() { return GameReaderManager::getSpriteFromParent(_readerUINode, kMask); }

// The spray becomes a child of this node, so callers convert world points with convertToNodeSpace
// before placing it.
engine::RefPtr<engine::ParticleSystem> ButtonMediator::addSpray(const char* name) {
    auto spray = engine::ParticleSystem::create(GameOther::getPlatformPlist(name));
    spray->setScale(GameOther::getWindwoWidthScale());
    addChild(spray);
    spray->resetSystem();
    return spray;
}

// Picks the tip by the clicked tool's name, in world coordinates, then hands it to the painter in
// the mask's own space. A tool with another name paints nothing.
void ButtonMediator::toolsFuncMianmo(Touch* touch) {
    Node* target = getClickTargetNode();
    engine::Sprite* mask = maskSprite();
    if (!target || !touch) return;
    const IconShape icon = shapeOf(getDragIcon());
    const float x = touch->getLocation().x, y = touch->getLocation().y;
    const std::string& n = target->getName();
    Vec2 tip;
    if (n == "brush1") {
        // The brush leans at 45 degrees, so its length is split by sin 45. With the icon 100 high
        // at scale 1, the tip lies 70.7 left of the touch and 70.7 above it; for brush2 it is 35.4
        // left and 49.5 above.
        tip = Vec2(x - icon.h * 0.70710677f * icon.scale.x, y + icon.h * 0.70710677f * icon.scale.y);
    } else if (n == "brush2") {
        tip = Vec2(x - icon.h * 0.5f * 0.70710677f * icon.scale.x, y + icon.h * 0.7f * 0.70710677f * icon.scale.y);
    } else if (n == "puff3") {
        // This runs at every move: the flag keeps one spray going, and later moves only reposition
        // it.
        if (!_isPuffSpraying) {
            _isPuffSpraying = true;
            replaceParticle(_mianmoParticle, addSpray("penyao"));
        }
        // The nozzle, and the mist a little left of where it lands.
        const Vec2 mist = GameOther::getDesignOffset(getDragIcon(), Vec2(23, icon.h * 0.5f - 20));
        const Vec2 lands = GameOther::getDesignOffset(getDragIcon(), Vec2(12, icon.h * 0.5f - 20));
        if (_mianmoParticle) _mianmoParticle->setPosition(convertToNodeSpace(Vec2(x - mist.x, y + mist.y)));
        tip = Vec2(x - lands.x, y + lands.y);
        closeEyes();
    } else {
        return;
    }
    if (mask) DrawImageManager::getInstance()->onMovedTouch(mask->convertToNodeSpace(tip));
}

void ButtonMediator::toolsFuncMianmopentou(Touch* touch) {
    if (!touch) return;
    // Sine and cosine of 20 degrees, the shower's tilt.
    const float s20 = 0.34202012f, c20 = 0.9396926f;
    const IconShape icon = shapeOf(getDragIcon());
    const float x = touch->getLocation().x, y = touch->getLocation().y;
    const float ax = icon.anchor.x, ay = icon.anchor.y, sx = icon.scale.x, sy = icon.scale.y;
    // The head of the tilted shower.
    const Vec2 back = GameOther::getDesignOffset(getDragIcon(), Vec2(20, 20));
    // For a 100 x 200 icon with a centred anchor at scale 1, the head is 34.2 + 17.1 = 51.3 left
    // and 94.0 - 17.1 = 76.9 up, before `back` pulls it towards the touch on both axes.
    const Vec2 head(x - (icon.h * (1 - ay) * s20 * sx + icon.w * ax * s20 * sx - back.x),
                    y + (icon.h * (1 - ay) * c20 * sy - icon.w * ax * s20 * sx - back.y));
    // Same call as for the brushes: whether the stroke paints or washes depends on the pictures
    // given to setDrawImage, not on this method.
    if (engine::Sprite* mask = maskSprite()) DrawImageManager::getInstance()->onMovedTouch(mask->convertToNodeSpace(head));
    if (!_isShowerSpraying) {
        _isShowerSpraying = true;
        replaceParticle(_mianmoParticle, addSpray("penshui"));
    }
    // The spray leaves the middle of the head.
    const Vec2 spray = GameOther::getDesignOffset(getDragIcon(), Vec2(40, 70));
    // The way from the icon's anchor to its middle; zero when the anchor is already (0.5, 0.5).
    const Vec2 middle = GameOther::getDesignOffset(getDragIcon(), Vec2((0.5f - ax) * icon.w, (0.5f - ay) * icon.h));
    if (_mianmoParticle)
        _mianmoParticle->setPosition(convertToNodeSpace(Vec2(x - spray.x + middle.x, y + spray.y + middle.y)));
}

void ButtonMediator::toolsFuncZhenglianqi(Touch* touch) {
    if (!touch) return;
    if (!_isSteaming) {
        _isSteaming = true;
        replaceParticle(_steamParticle, addSpray("zhenglianqi"));
        if (Node* glow = GameReaderManager::getNodeFromParent(_readerUINode, "mianmo3_mask")) {
            // Starts from clear only when no action is running, so a glow caught in mid-fade does
            // not jump back to 0.
            if (glow->getNumberOfRunningActions() == 0) glow->setOpacity(0);
            glow->setVisible(true);
            glow->runAction(engine::FadeIn::create(2.0f));
        }
    }
    const float above = GameOther::getDesignOffset(getDragIcon(), Vec2(0, 100)).y;
    if (_steamParticle)
        _steamParticle->setPosition(convertToNodeSpace(Vec2(touch->getLocation().x, touch->getLocation().y + above)));
}

// Both the sprite's texture and the painter's kept picture are reset; with the texture alone, the
// next painting would start from the old pixels.
void ButtonMediator::clearMianMo() {
    stopEmitting(_steamParticle.get());
    if (engine::Sprite* mask = maskSprite()) mask->setTexture(kMaskBlank);
    DrawImageManager::getInstance()->initDrawImage(kMaskBlank);
}

void ButtonMediator::pageChangeMianMoClear() {
    stopEmitting(_steamParticle.get());
    if (engine::Sprite* mask = maskSprite()) {
        // The blank is swapped in once the mask has faded out, so the change isn't seen; the
        // zero-length fade then restores the opacity for the next use.
        mask->runAction(engine::Sequence::create({engine::FadeOut::create(1.0f), engine::CallFuncN::create([](Node* n) {
                                                      static_cast<engine::Sprite*>(n)->setTexture(kMaskBlank);
                                                      n->runAction(engine::FadeIn::create(0));
                                                  })}));
    }
    // Runs at once, without waiting for the one-second fade.
    DrawImageManager::getInstance()->initDrawImage(kMaskBlank);
}

void ButtonMediator::addBaoShiClearEffect() {
    engine::Sprite* mask = maskSprite();
    if (!mask) return;
    // Held in the steamer's own field, so clearMianMo and pageChangeMianMoClear stop this steam
    // too.
    replaceParticle(_steamParticle, engine::ParticleSystem::create(GameOther::getPlatformPlist("zhenglianqi")));
    mask->addChild(_steamParticle);
    // A child of the mask, unlike addSpray's particles, so the position is in the mask's units: a
    // 300 x 400 mask gives (150, 200).
    _steamParticle->setPosition(mask->getContentSize().width / 2, mask->getContentSize().height / 2);
}
