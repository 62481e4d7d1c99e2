#pragma once
// A picture as sprites draw it: its size, the part of it that is stored, and where that part is
// in GL storage (a TextureStorage of its own, or a slot of a shared atlas page). Sprites only
// refer to a texture; many sprites share one. Pixels are premultiplied on upload (see
// docs/formats.md, "Alpha"), so a faded or tinted sprite over a transparent edge blends without
// dark fringes.
//
// Without a current renderer (no GL context, as in scene-logic tests) a texture still knows its
// size, so sprites lay out the same; it simply has no storage and draws nothing.
//
// A mostly empty picture (a face layer on the shared face canvas) may be stored trimmed: only its
// visible box, with a thin transparent border, is on the GPU. The texture still has the whole
// picture's size and coordinates; the renderer maps texture coordinates into the box when it
// gathers geometry (mapU, mapV), so everything lands where it would untrimmed. A small picture
// may instead sit in a slot of a shared page (TextureCache packs them, and moves them between
// pages): sprites draw only its box, so many of them share one GL texture and one draw call.
//
//   auto tex = Texture::create(*image);
//   tex->updateSubImage(*image, 10, 20, 32, 32);   // after painting into that rectangle
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/TextureStorage.h"

namespace engine {

class Image;
class Renderer;

class Texture : public Ref {
public:
    // A part of a picture, in its pixels from the top-left.
    using Box = PixelBox;

    // Uploads the image (straight alpha; premultiplied on the way).
    static RefPtr<Texture> create(const Image& image);
    // Uploads pixels already premultiplied (RGBA rows from the top, `width` pixels a row) as
    // they are; null and a log line for a bad size.
    static RefPtr<Texture> createPremultiplied(int width, int height, const uint8_t* premultipliedRGBA);
    // The same, storing only the visible box when that is at most half of the picture.
    static RefPtr<Texture> createTrimmed(const Image& image);
    // An opaque image in 16-bit storage (TextureStorage::createOpaque16): half the bytes.
    static RefPtr<Texture> createOpaque16(const Image& image);
    // Only `box` of the image on the GPU; the texture keeps the whole picture's size and
    // coordinates, as a trimmed one does (outside the box it samples the box's edge).
    static RefPtr<Texture> createPart(const Image& image, const Box& box);
    // The picture's visible box with a transparent border, when it is at most half of the
    // picture; the whole picture otherwise; one transparent pixel when nothing is visible.
    static Box visibleBox(const Image& image);
    // The image's `box` written into a slot of `page` at (pageX, pageY), with a margin of
    // kPageMargin pixels around it; the texture has the image's size and draws through the page.
    static RefPtr<Texture> createInPage(TextureStorage& page, const Image& image, const Box& box, int pageX, int pageY);
    // Pixels around each box in a page's slot: the picture's own neighbours, or its edge
    // repeated where the box meets it, as clamping would give.
    static constexpr int kPageMargin = 2;
    // A transparent texture of the given size, for a framebuffer to draw into.
    static RefPtr<Texture> createEmpty(int width, int height);
    // A visible magenta and white checker (32 x 32) shown in place of missing pictures.
    static RefPtr<Texture> createPlaceholder();

    // The texture shows its stored box from the slot of `page` at (pageX, pageY) from now on, the
    // box at (pageX, pageY) + kPageMargin; the caller has put the slot's pixels there. Storage of
    // its own goes; one with spare copies stays where it is.
    void moveToPage(TextureStorage& page, int pageX, int pageY);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // The size the picture shows at, in points: its pixels divided by its content scale.
    Size getContentSize() const { return Size(_width / _contentScale, _height / _contentScale); }
    // Pixels of the picture in one point of its content size: 2 for a picture of the 2x set,
    // which shows at the size of its 1x twin, and for a render target holding the window's
    // own pixels. Boxes, pages and updates stay in pixels.
    float getContentScale() const { return _contentScale; }
    void setContentScale(float scale) { _contentScale = scale > 0 ? scale : 1; }
    // The GL texture name of its storage; 0 without storage.
    unsigned getName() const { return _storage ? _storage->getName() : 0; }
    // The renderer context its storage belongs to (Renderer::getContextId); a texture kept past
    // its context draws as nothing rather than as whatever reuses its name.
    unsigned long long getContextId() const { return _storage ? _storage->getContextId() : 0; }
    bool hasPremultipliedAlpha() const { return true; }
    // Every pixel it can sample has alpha 255 (known from the pixels it was made from; an
    // update clears it): drawn at full opacity it hides what is under it, so the renderer
    // draws it without blending, which gives the same pixels for less work.
    bool isOpaque() const { return _opaque; }
    // No pixel it was made from has alpha above 1 (a blank painting layer): drawn, it would move
    // nothing under it by more than one level in 255, so the renderer leaves it out. An update
    // clears it.
    bool isInvisible() const { return _invisible; }
    // Every row of what it can sample is one colour (a strip stretched sideways, as the counters
    // are; known from the pixels it was made from, cleared by an update): however it is scaled
    // or filtered along its rows, each row shows that colour.
    bool isUniformAlongRows() const { return _uniformRows; }
    bool isPlaceholder() const { return _placeholder; }
    // What the texture shows, for the list of live storage (a cached picture's file name).
    void setLabel(std::string label);
    const std::string& getLabel() const { return _label; }

    // The part of the picture a drawing of it needs: every pixel outside it is transparent (its
    // visible pixels with a transparent border, within the part stored; empty when nothing
    // shows; all of it when not known, as after an update). A sprite shades only this part.
    const Box& getDrawnBox() const { return _drawn; }

    // Whether texture coordinates of the whole picture (0..1) need mapping into its storage:
    // only part of it is stored, or it sits in a page.
    bool isTrimmed() const { return _trimmed; }
    // The part of the picture stored (all of it unless trimmed).
    const Box& getStoredBox() const { return _stored; }
    // The storage it draws from; null without GL.
    TextureStorage* getStorage() const { return _storage.get(); }
    // The shared page it sits in; null when its storage is its own.
    TextureStorage* getPage() const { return _inPage ? _storage.get() : nullptr; }
    float mapU(float u) const { return u * _uScale + _uOffset; }
    float mapV(float v) const { return v * _vScale + _vOffset; }
    // The bytes of its own storage (spare copies included); 0 in a page or without GL.
    long long getStoredBytes() const { return _storage && !_inPage ? _storage->getBytes() : 0; }

    // Re-uploads a sub-rectangle (x, y from the top-left, in pixels) from a straight-alpha RGBA
    // image of the texture's size; only that rectangle crosses to the GPU. The rectangle is
    // clipped to the picture. A trimmed texture (or one in a page) is stored whole, on its own,
    // from then on.
    void updateSubImage(const Image& source, int x, int y, int width, int height);
    // Re-uploads the whole picture (the image must have the texture's size).
    void update(const Image& source);
    // As updateSubImage, from a premultiplied picture of the texture's size (rows from the top,
    // the texture's width a row), with no pass over the pixels: where the context takes a row
    // length the rectangle goes to GL straight from the picture's rows.
    void updatePremultiplied(const uint8_t* premultipliedRGBA, int x, int y, int width, int height);

    // Spare copies of its storage (TextureStorage::setSpareCopies), for a picture that changes
    // every frame (a painting); not for trimmed pictures or those in a page. getName() follows
    // the copy shown.
    void setSpareCopies(int count);
    bool hasSpareCopies() const { return _storage && _storage->getSpareCopies() > 0; }

    // Where the picture's pixels can be had again (a file read anew, a picture its owner keeps):
    // a lost GL context takes every texture's pixels with it, and rebuildAll fills new storage
    // from the source. A texture without one comes back transparent.
    using Source = std::function<RefPtr<Image>()>;
    void setSource(Source source) { _source = std::move(source); }
    // A source holding a copy of just `box` of the image (the rest comes back transparent), for
    // pictures made in memory that nobody keeps.
    static Source keptPart(const Image& image, const Box& box);
    // The GL context was lost and a new renderer is current: every storage made on an earlier
    // context is made anew on it (TextureStorage::rebuildAll), and each texture in it writes its
    // part again from its source.
    static void rebuildAll();

    ~Texture() override;

private:
    Texture(int width, int height);
    static RefPtr<Texture> make(int width, int height, const uint8_t* rgba, bool premultiplied, const Box& box,
                                bool opaque16 = false);
    // Sets isOpaque, isInvisible, isUniformAlongRows and the drawn box from the stored box of RGBA
    // rows of the picture's width (all of the stored box, no flag, when null).
    void notePixels(const uint8_t* rgba);
    // Writes the stored box of the picture, with kPageMargin pixels of its neighbours (its edge
    // repeated where the box meets it), into its slot of its page.
    void fillSlot(const Image& image);
    // Writes the stored box again from the source (or notes it transparent without one).
    void refill();
    // The source's picture when it has the texture's size; null otherwise.
    RefPtr<Image> sourcePicture() const;
    // Maps texture coordinates to the stored box in storage of the box's size.
    void setStored(const Box& box);
    // Maps the stored box to its slot at (pageX, pageY) in the page.
    void showFrom(TextureStorage& page, int pageX, int pageY);
    void updatePixels(const uint8_t* rgba, bool premultiplied, int x, int y, int width, int height);
    // Sets isOpaque, isInvisible and isUniformAlongRows from `box` of RGBA rows `rowPixels` wide.
    void noteAlpha(const uint8_t* rgba, int rowPixels, const Box& box);
    // The pixels of `box` of RGBA rows `rowPixels` wide that are not transparent, with the
    // trimmed pictures' transparent border (as far as the box reaches), moved by (dx, dy); 0 wide
    // and high at the box's corner when all are transparent.
    static Box visiblePart(const uint8_t* rgba, int rowPixels, const Box& box, int dx, int dy);

    int _width, _height;
    float _contentScale = 1;
    bool _placeholder = false;
    std::string _label;
    RefPtr<TextureStorage> _storage;
    // Whether _storage is a shared page, and where the slot is in it.
    bool _inPage = false;
    int _pageX = 0, _pageY = 0;
    Box _stored{0, 0, 0, 0};
    bool _trimmed = false;
    Box _drawn{0, 0, 0, 0};
    bool _opaque = false, _invisible = false, _uniformRows = false;
    float _uScale = 1, _uOffset = 0, _vScale = 1, _vOffset = 0;
    Source _source;
};

}  // namespace engine
