#pragma once
// A picture on the GPU. Textures are uploaded with premultiplied alpha (see docs/formats.md,
// "Alpha"), so a faded or tinted sprite over a transparent edge blends without dark fringes.
// Sprites only refer to a texture; many sprites share one.
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

class Texture : public Ref {
public:
    // Uploads the image (straight alpha; premultiplied on the way). Null without a GL context.
    static RefPtr<Texture> create(const Image& image);
    // A 1x1-free placeholder: a visible magenta and white checker used for missing pictures.
    static RefPtr<Texture> createPlaceholder();

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    unsigned getName() const { return _glName; }
    bool hasPremultipliedAlpha() const { return true; }
    bool isPlaceholder() const { return _placeholder; }

    // Re-uploads a sub-rectangle (x, y from the top-left, in pixels) from a straight-alpha RGBA
    // image of the texture's size; only that rectangle crosses to the GPU.
    void updateSubImage(const Image& source, int x, int y, int width, int height);
    // Re-uploads the whole picture (the image must have the texture's size).
    void update(const Image& source);

    ~Texture() override;

private:
    Texture() = default;
    unsigned _glName = 0;
    int _width = 0, _height = 0;
    bool _placeholder = false;
};

}  // namespace engine
