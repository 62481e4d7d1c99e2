#pragma once
// A render texture shown as a node: its sprite, centred on the node's anchor like a sprite of
// the same size. Drawing into it, reading it back and writing it to a file go to the texture
// (RenderTexture); the node adds only the showing. Needs a current renderer: create gives null
// without GL.
//
//   auto rt = RenderTarget::create(768, 1024);
//   rt->begin(); scene->visit(Renderer::current(), AffineTransform::identity()); rt->end();
//   layer->addChild(rt);
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace engine {

class RenderTarget : public Node {
public:
    // width x height points holding `pixelScale` pixels a point (see RenderTexture); it shows
    // at its points.
    static RefPtr<RenderTarget> create(int width, int height, float pixelScale = 1);
    bool init(int width, int height, float pixelScale = 1);
    const char* typeName() const override { return "rendertarget"; }

    RenderTexture& getRenderTexture() const { return *_target; }
    void begin() { _target->begin(); }
    void beginWithClear(const Color4F& color) { _target->beginWithClear(color); }
    void clear(const Color4F& color) { _target->clear(color); }
    void end() { _target->end(); }
    RefPtr<Image> newImage() { return _target->newImage(); }
    void keepPicture() { _target->keepPicture(); }
    bool saveToFile(const std::string& fullPath, RenderTexture::SaveDone done = nullptr) {
        return _target->saveToFile(fullPath, std::move(done));
    }

    // The picture as a sprite (a child of this node; also usable on its own).
    Sprite* getSprite() const { return _sprite.get(); }
    Texture* getTexture() const { return _target->getTexture(); }
    int getPixelsWide() const { return _target->getPixelsWide(); }
    int getPixelsHigh() const { return _target->getPixelsHigh(); }
    const Size& getUnits() const { return _target->getUnits(); }

private:
    // A target always has a size; the plain node init stays out of reach.
    using Node::init;

    RefPtr<RenderTexture> _target;
    RefPtr<Sprite> _sprite;
};

}  // namespace engine
