#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<Sprite> Sprite::create() { return createNode<Sprite>(); }

RefPtr<Sprite> Sprite::create(const std::string& fileName) {
    RefPtr<Sprite> s = create();
    if (s) s->setTexture(fileName);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    RefPtr<Sprite> s = create();
    if (s) s->setTexture(texture);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rectInPixels) {
    RefPtr<Sprite> s = create();
    if (!s) return s;
    s->_texture = texture;
    s->setTextureRect(rectInPixels);
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Sprite::setTexture(const std::string& fileName) {
    setTexture(TextureCache::getInstance().addImage(fileName));
    _fileName = fileName;
}

void Sprite::setTexture(Texture* texture) {
    _texture = texture;
    _fileName.clear();
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rectInPixels) {
    _rect = rectInPixels;
    setContentSize(rectInPixels.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& t) {
    if (!_texture || getDisplayedOpacity() == 0) return;
    const float w = _rect.size.width, h = _rect.size.height;
    if (w <= 0 || h <= 0) return;
    const float texW = static_cast<float>(_texture->getPixelsWide());
    const float texH = static_cast<float>(_texture->getPixelsHigh());
    // Texture rows run from the top of the picture, so the top edge has the smaller v.
    float u0 = _rect.getMinX() / texW, u1 = _rect.getMaxX() / texW;
    float vTop = _rect.getMinY() / texH, vBottom = _rect.getMaxY() / texH;
    if (_flipX) std::swap(u0, u1);
    if (_flipY) std::swap(vTop, vBottom);
    const Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    // Corners in node space, then through the world transform.
    const Vertex quad[4] = {
        {t.tx, t.ty, u0, vBottom, color},
        {t.a * w + t.tx, t.b * w + t.ty, u1, vBottom, color},
        {t.c * h + t.tx, t.d * h + t.ty, u0, vTop, color},
        {t.a * w + t.c * h + t.tx, t.b * w + t.d * h + t.ty, u1, vTop, color},
    };
    renderer.drawQuad(_texture.get(), quad, _blend);
}

}  // namespace engine
