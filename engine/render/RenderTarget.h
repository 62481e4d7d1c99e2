#pragma once
// An off-screen picture to draw node trees into: RGBA8888 with depth 24 and stencil 8. It shows
// as a node (its sprite, centred on the node's anchor like a sprite of the same size), can be
// read back, and writes its picture to a file as a render command, so the file holds what was
// drawn before the write was asked for. Needs a current renderer: create gives null without GL.
//
//   auto rt = RenderTarget::create(768, 1024);
//   rt->begin(); scene->visit(Renderer::current(), AffineTransform::identity()); rt->end();
//   rt->saveToFile("/path/photo.png");
#include <functional>
#include <string>

#include "engine/render/DepthStencilBuffer.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"

namespace engine {

class RenderTarget : public Node {
public:
    static RefPtr<RenderTarget> create(int width, int height);
    bool init(int width, int height);
    const char* typeName() const override { return "rendertarget"; }

    // Binds the target; what is drawn until end() lands in it. begin() does not clear.
    void begin();
    void beginWithClear(const Color4F& color);
    void clear(const Color4F& color);
    void end();

    // The picture as a sprite (a child of this node; also usable on its own).
    Sprite* getSprite() const { return _sprite.get(); }
    Texture* getTexture() const;
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }

    // Reads the pixels back (rows from the top, straight alpha).
    RefPtr<Image> newImage();
    // Queues a write of the picture to a full path; the format follows the extension (.png is
    // the one written). Runs when the renderer next flushes. False (and a log line) at once for
    // an unknown extension or a folder that cannot be written; `done` receives the outcome of
    // the write itself when given.
    bool saveToFile(const std::string& fullPath, std::function<void(bool ok)> done = nullptr);

    ~RenderTarget() override;

private:
    // A target always has a size; the plain node init stays out of reach.
    using Node::init;

    int _width = 0, _height = 0;
    unsigned _fbo = 0;
    DepthStencilBuffer _depthStencil;
    unsigned long long _contextId = 0;
    bool _begun = false;
    RefPtr<Texture> _texture;
    RefPtr<Sprite> _sprite;
};

}  // namespace engine
