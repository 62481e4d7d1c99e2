/*
 * Makes the render texture first, then takes the node's size from it and adds a flipped child
 * sprite that shows it.
 */
#include "engine/scene/RenderTarget.h"

#include "engine/render/Texture.h"

namespace engine {

RefPtr<RenderTarget> RenderTarget::create(int width, int height, float pixelScale) {
    return createNode<RenderTarget>(width, height, pixelScale);
}

bool RenderTarget::init(int width, int height, float pixelScale) {
    _target = RenderTexture::create(width, height, pixelScale);
    // createNode turns this into a null pointer for the caller.
    if (!_target) return false;
    const Size& units = _target->getUnits();
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(units);
    _sprite = Sprite::createWithTexture(_target->getTexture(), Rect(Vec2(), units));
    // Framebuffer rows run bottom-up, the other way round from pictures loaded from files.
    _sprite->setFlippedY(true);
    // The sprite's centre anchor lands mid-node: units of 768 x 1024 put it at (384, 512).
    _sprite->setPosition(units.width * 0.5f, units.height * 0.5f);
    addChild(_sprite);
    return true;
}

}  // namespace engine
