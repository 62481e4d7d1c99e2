#include "engine/scene/RenderTarget.h"

#include "engine/render/Texture.h"

namespace engine {

RefPtr<RenderTarget> RenderTarget::create(int width, int height) { return createNode<RenderTarget>(width, height); }

bool RenderTarget::init(int width, int height) {
    _target = RenderTexture::create(width, height);
    if (!_target) return false;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(_target->getTexture()->getContentSize());
    _sprite = Sprite::createWithTexture(_target->getTexture());
    // Framebuffer rows run bottom-up, the other way round from pictures loaded from files.
    _sprite->setFlippedY(true);
    _sprite->setPosition(width * 0.5f, height * 0.5f);
    addChild(_sprite);
    return true;
}

}  // namespace engine
