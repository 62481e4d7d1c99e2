#include "engine/scene/Sprite.h"

#include <algorithm>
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

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rectInPoints) {
    RefPtr<Sprite> s = create();
    if (!s) return s;
    s->_texture = texture;
    s->setTextureRect(rectInPoints);
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Sprite::setTexture(const std::string& fileName) {
    setTexture(TextureCache::getInstance().addSpriteImage(fileName));
    _fileName = fileName;
}

void Sprite::setTexture(Texture* texture) {
    _texture = texture;
    _fileName.clear();
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rectInPoints) {
    _rect = rectInPoints;
    setContentSize(rectInPoints.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& t) {
    if (!_texture || getDisplayedOpacity() == 0) return;
    const float w = _rect.size.width, h = _rect.size.height;
    if (w <= 0 || h <= 0) return;
    // The part of the picture drawn, in its points from the top-left: of the rectangle only what
    // is not transparent, within what a trimmed or packed picture stores (shading transparent
    // pixels costs as much as any, and a packed picture's neighbours must not show). The drawn
    // box is in pixels: a picture of content scale k has k pixels a point.
    const float k = _texture->getContentScale();
    float left = _rect.getMinX(), right = _rect.getMaxX(), top = _rect.getMinY(), bottom = _rect.getMaxY();
    const Texture::Box& b = _texture->getDrawnBox();
    left = std::max(left, b.x / k);
    right = std::min(right, (b.x + b.width) / k);
    top = std::max(top, b.y / k);
    bottom = std::min(bottom, (b.y + b.height) / k);
    if (left >= right || top >= bottom) return;
    // Picture pixels to node space: x from the rectangle's left (right when flipped), y up from
    // its bottom (down from its top when flipped).
    auto nodeX = [&](float px) { return _flipX ? _rect.getMaxX() - px : px - _rect.getMinX(); };
    auto nodeY = [&](float py) { return _flipY ? py - _rect.getMinY() : _rect.getMaxY() - py; };
    const float texW = _texture->getPixelsWide() / k;
    const float texH = _texture->getPixelsHigh() / k;
    // Texture rows run from the top of the picture, so the top edge has the smaller v.
    // Corners in node space (bottom-left, bottom-right, top-left, top-right), then through the
    // world transform.
    float x0 = nodeX(left), x1 = nodeX(right), u0 = left / texW, u1 = right / texW;
    if (x0 > x1) std::swap(x0, x1), std::swap(u0, u1);
    float y0 = nodeY(bottom), y1 = nodeY(top), vBottom = bottom / texH, vTop = top / texH;
    if (y0 > y1) std::swap(y0, y1), std::swap(vBottom, vTop);
    const Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    auto corner = [&](float x, float y, float u, float v) {
        return Vertex{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, u, v, color};
    };
    const Vertex quad[4] = {corner(x0, y0, u0, vBottom), corner(x1, y0, u1, vBottom), corner(x0, y1, u0, vTop),
                            corner(x1, y1, u1, vTop)};
    renderer.drawQuad(_texture.get(), quad, _blend);
}

}  // namespace engine
