#pragma once
// An off-screen picture to draw into: RGBA8888 with no depth or stencil buffer (the renderer
// uses neither), a framebuffer object around a texture. It can be read back and writes its picture to a file as a render command, so
// the file holds what was drawn before the write was asked for. Needs a current renderer:
// create gives null without GL. The node that shows it in a scene is RenderTarget.
//
//   auto rt = RenderTexture::create(768, 1024);
//   rt->begin(); /* draw */ rt->end();
//   rt->saveToFile("/path/photo.png");
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace engine {

class Renderer;
class Texture;

class RenderTexture : public Ref {
public:
    // A target of width x height points holding `pixelScale` pixels a point (the window's own
    // pixels, for a snapshot of a frame shown larger than its points); its texture has that
    // content scale, so it shows at its points.
    static RefPtr<RenderTexture> create(int width, int height, float pixelScale = 1);

    // Binds the target; what is drawn until end() lands in it. begin() does not clear.
    void begin();
    void beginWithClear(const Color4F& color);
    void clear(const Color4F& color);
    void end();

    Texture* getTexture() const;
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    const Size& getUnits() const { return _units; }

    // Reads the pixels back (rows from the top, straight alpha).
    RefPtr<Image> newImage();
    // Reads the picture back once and keeps it as its texture's source, so it comes back after
    // a lost GL context; for a picture drawn once and shown for long (a captured face).
    void keepPicture();
    // Queues a write of the picture to a full path, whole or not at all; the format follows the
    // extension (.png is the one written). Runs when the renderer next flushes. False (and a log
    // line) at once for an unknown extension or a folder that cannot be written. `done`, when
    // given, hears the outcome either way: at once for a write refused, after the write for one
    // queued, with the reason in words when it failed.
    using SaveDone = std::function<void(bool ok, const std::string& reason)>;
    bool saveToFile(const std::string& fullPath, SaveDone done = nullptr);

    ~RenderTexture() override;

private:
    RenderTexture() = default;
    bool init(int width, int height, float pixelScale);
    // Makes the framebuffer on the texture, cleared when asked (a new target; a rebuilt one keeps
    // the picture its texture came back with); false (and a log line) when it is incomplete.
    bool makeFramebuffer(Renderer& r, bool clear);

    int _width = 0, _height = 0;
    Size _units;
    unsigned _fbo = 0;
    unsigned long long _contextId = 0;
    bool _begun = false;
    RefPtr<Texture> _texture;
};

}  // namespace engine
