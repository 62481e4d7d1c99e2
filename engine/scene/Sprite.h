#pragma once
// A node that shows a picture: a rectangle of a texture drawn as one quad, tinted by its
// displayed colour and faded by its displayed opacity. Its content size is the picture's size
// in pixels; its anchor starts at the centre.
//
//   auto s = Sprite::create("lemon1.png");
//   s->setFlippedX(true);
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    // A missing or bad picture gives a sprite showing the placeholder (never null).
    static RefPtr<Sprite> create(const std::string& fileName);
    static RefPtr<Sprite> createWithTexture(Texture* texture);
    static RefPtr<Sprite> createWithTexture(Texture* texture, const Rect& rectInPoints);
    // A sprite with no picture (draws nothing until given one).
    static RefPtr<Sprite> create();
    bool init() override;
    const char* typeName() const override { return "sprite"; }

    // Changes the picture; the content size follows it.
    void setTexture(const std::string& fileName);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return _texture.get(); }
    // The file the picture came from ("" for a texture given directly).
    const std::string& getFileName() const { return _fileName; }
    // Rectangle of the texture in points (its content size: pixels over its content scale),
    // origin at the top-left of the picture.
    void setTextureRect(const Rect& rectInPoints);
    const Rect& getTextureRect() const { return _rect; }

    void setFlippedX(bool f) { _flipX = f; }
    void setFlippedY(bool f) { _flipY = f; }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }

    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

private:
    RefPtr<Texture> _texture;
    std::string _fileName;
    Rect _rect;
    bool _flipX = false, _flipY = false;
    BlendFunc _blend = BlendFunc::premultiplied();
};

}  // namespace engine
