#pragma once
// A picture on the GPU. Textures are uploaded with premultiplied alpha (see docs/formats.md,
// "Alpha"), so a faded or tinted sprite over a transparent edge blends without dark fringes.
// Sprites only refer to a texture; many sprites share one.
//
// Without a current renderer (no GL context, as in scene-logic tests) a texture still knows its
// size, so sprites lay out the same; it simply has no GL object and draws nothing.
//
// A mostly empty picture (a face layer on the shared face canvas) may be stored trimmed: only its
// visible box, with a thin transparent border, is on the GPU. The texture still has the whole
// picture's size and coordinates; the renderer maps texture coordinates into the box when it
// gathers geometry, so everything lands where it would untrimmed. Small pictures for sprites may
// also be packed into a shared atlas page (see TextureCache): such a texture is a view of the
// page, and sprites draw only its box, so many of them share one GL texture and one draw call.
//
//   auto tex = Texture::create(*image);
//   tex->updateSubImage(*image, 10, 20, 32, 32);   // after painting into that rectangle
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;
class Renderer;

class Texture : public Ref {
public:
    // A part of a picture, in its pixels from the top-left.
    struct Box {
        int x, y, width, height;
    };

    // Uploads the image (straight alpha; premultiplied on the way).
    static RefPtr<Texture> create(const Image& image);
    // Uploads pixels already premultiplied (RGBA rows from the top, `width` pixels a row) as
    // they are; null and a log line for a bad size.
    static RefPtr<Texture> createPremultiplied(int width, int height, const uint8_t* premultipliedRGBA);
    // The same, storing only the visible box when that is at most half of the picture.
    static RefPtr<Texture> createTrimmed(const Image& image);
    // Only `box` of the image on the GPU; the texture keeps the whole picture's size and
    // coordinates, as a trimmed one does (outside the box it samples the box's edge).
    static RefPtr<Texture> createPart(const Image& image, const Box& box);
    // The picture's visible box with a transparent border, when it is at most half of the
    // picture; the whole picture otherwise; one transparent pixel when nothing is visible.
    static Box visibleBox(const Image& image);
    // The image's `box` packed into `page` with its border of kPageMargin pixels at
    // (pageX, pageY); the view has the image's size and draws through the page.
    static RefPtr<Texture> createInPage(Texture& page, const Image& image, const Box& box, int pageX, int pageY);
    // A view of a page shows its picture from another page now, its slot (box and margin)
    // at (pageX, pageY) there; the caller has copied the slot's pixels. A texture that is no
    // view (any more) stays as it is.
    void moveToPage(Texture& page, int pageX, int pageY);
    // A texture with storage of its own (and no spare copies) shows its stored box from a slot
    // of a page at (pageX, pageY) from now on, its box at (pageX, pageY) + kPageMargin, and lets
    // its own storage go; the caller has copied the pixels.
    void becomeView(Texture& page, int pageX, int pageY);
    // Pixels around each box packed into a page: the picture's own neighbours, or its edge
    // repeated where the box meets it, as clamping would give.
    static constexpr int kPageMargin = 2;
    // A transparent texture of the given size, for a framebuffer to draw into.
    static RefPtr<Texture> createEmpty(int width, int height);
    // A visible magenta and white checker (32 x 32) shown in place of missing pictures.
    static RefPtr<Texture> createPlaceholder();

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // The size the picture shows at, in points: its pixels divided by its content scale.
    Size getContentSize() const { return Size(_width / _contentScale, _height / _contentScale); }
    // Pixels of the picture in one point of its content size: 2 for a picture of the 2x set,
    // which shows at the size of its 1x twin, and for a render target holding the window's
    // own pixels. Boxes, pages and updates stay in pixels.
    float getContentScale() const { return _contentScale; }
    void setContentScale(float scale) { _contentScale = scale > 0 ? scale : 1; }
    // The GL texture name; 0 when no GL context was current at creation.
    unsigned getName() const { return _glName; }
    // The renderer context the name belongs to (Renderer::getContextId); a texture kept past
    // its context draws as nothing rather than as whatever reuses its name.
    unsigned long long getContextId() const { return _contextId; }
    bool hasPremultipliedAlpha() const { return true; }
    // Every pixel it can sample has alpha 255 (known from the pixels it was made from; an
    // update clears it): drawn at full opacity it hides what is under it, so the renderer
    // draws it without blending, which gives the same pixels for less work.
    bool isOpaque() const { return _opaque; }
    // No pixel it was made from has alpha above 1 (a blank painting layer): drawn, it would move
    // nothing under it by more than one level in 255, so the renderer leaves it out. An update
    // clears it.
    bool isInvisible() const { return _invisible; }
    bool isPlaceholder() const { return _placeholder; }
    // What the texture shows, for the list of live textures (a cached picture's file name).
    void setLabel(std::string label) { _label = std::move(label); }
    const std::string& getLabel() const { return _label; }

    // The part of the picture a drawing of it needs: every pixel outside it is transparent (its
    // visible pixels with a transparent border, within the part stored; empty when nothing
    // shows; all of it when not known, as after an update). A sprite shades only this part.
    const Box& getDrawnBox() const { return _drawn; }

    // Whether only part of the picture is stored, and the mapping of a texture coordinate of
    // the whole picture (0..1) to the stored part.
    bool isTrimmed() const { return _trimmed; }
    // The part of the picture stored (all of it unless trimmed).
    const Box& getStoredBox() const { return _stored; }
    // The atlas page this texture is a view of; null when it has its own storage.
    Texture* getPage() const { return _page.get(); }
    float mapU(float u) const { return u * _uScale + _uOffset; }
    float mapV(float v) const { return v * _vScale + _vOffset; }

    // Re-uploads a sub-rectangle (x, y from the top-left, in pixels) from a straight-alpha RGBA
    // image of the texture's size; only that rectangle crosses to the GPU. The rectangle is
    // clipped to the picture. A trimmed texture (or a view of a page) is stored whole, on its
    // own, from then on.
    void updateSubImage(const Image& source, int x, int y, int width, int height);
    // Re-uploads the whole picture (the image must have the texture's size).
    void update(const Image& source);
    // As updateSubImage, from a premultiplied picture of the texture's size (rows from the top,
    // the texture's width a row), with no pass over the pixels: where the context takes a row
    // length the rectangle goes to GL straight from the picture's rows.
    void updatePremultiplied(const uint8_t* premultipliedRGBA, int x, int y, int width, int height);

    // Keeps `count` more GL copies of the picture (up to 4; 0 lets them go), and shows the next
    // one at every premultiplied update, after bringing it up to date: an update then never
    // writes into a copy that frames already handed to the driver draw from, which makes a
    // driver wait for those frames to finish. For a picture that changes every frame (a
    // painting); not for trimmed pictures or views of a page. getName() follows the copy shown.
    void setSpareCopies(int count);
    bool hasSpareCopies() const { return !_spares.empty(); }

    // Premultiplies straight-alpha RGBA pixels into `out` (which may be the input itself), as
    // every upload of a straight picture does.
    static void premultiply(const uint8_t* straightRGBA, uint8_t* out, size_t pixels);
    // Lets uploads of part of a picture use the context's unpack row length where it has one
    // (the default); off, they go through a tight copy as on contexts without it.
    static void setRowLengthUploads(bool allowed);

    // Where the picture's pixels can be had again (a file read anew, a picture its owner keeps):
    // a lost GL context takes every texture's pixels with it, and rebuildAll fills new storage
    // from the source. A texture without one comes back transparent.
    using Source = std::function<RefPtr<Image>()>;
    void setSource(Source source) { _source = std::move(source); }
    // A source holding a copy of just `box` of the image (the rest comes back transparent), for
    // pictures made in memory that nobody keeps.
    static Source keptPart(const Image& image, const Box& box);
    // The GL context was lost and a new renderer is current: every texture made on an earlier
    // context takes new storage on it, filled from its source (its old GL names are forgotten,
    // not deleted: they died with the context), and views of a page go back into their slots.
    static void rebuildAll();

    ~Texture() override;

    // Textures that hold a GL object right now, and the bytes their stored pixels take (4 a
    // pixel; a trimmed texture counts its box).
    static int getLiveCount();
    static long long getLiveBytes();
    // Those textures themselves, in no particular order (views of a page are not among them:
    // the page is).
    static std::vector<const Texture*> getLiveTextures();
    // The bytes this texture's own GL storage takes; 0 for a view of a page or without GL.
    long long getStoredBytes() const;
    // Bytes of pixels handed to GL by uploads since the process began.
    static unsigned long long getUploadedBytes();

private:
    Texture();
    // Stops counting the GL storage live and forgets its names, without a GL call.
    void forgetStorage();
    // Uploads a view's stored box of the picture, with kPageMargin pixels of its neighbours (its
    // edge repeated where the box meets it), into its slot of its page.
    void fillSlot(Renderer& r, const Image& image);
    // The source's picture when it has the texture's size; null otherwise.
    RefPtr<Image> sourcePicture() const;
    static RefPtr<Texture> make(int width, int height, const uint8_t* rgba, bool premultiplied, const Box& box);
    // Makes the GL object with the engine's filtering and clamping, and counts it live.
    void makeStorage();
    // Deletes the texture's own GL object and spare copies and stops counting them live.
    void releaseStorage();
    static unsigned makeGLTexture();
    void setStored(const Box& box);
    // Maps the stored box to its slot at (pageX, pageY) in the page and draws through the page.
    void showFrom(Texture& page, int pageX, int pageY);
    // Uploads the stored box of a whole picture, straight alpha premultiplied on the way or
    // premultiplied already (null: transparent storage).
    void storePixels(const uint8_t* rgba, bool premultiplied);
    void updatePixels(const uint8_t* rgba, bool premultiplied, int x, int y, int width, int height);
    // Sets isOpaque and isInvisible from the alpha of `box` of RGBA rows `rowPixels` wide.
    void noteAlpha(const uint8_t* rgba, int rowPixels, const Box& box);
    // The pixels of `box` of RGBA rows `rowPixels` wide that are not transparent, with the
    // trimmed pictures' transparent border (as far as the box reaches), moved by (dx, dy); 0 wide
    // and high at the box's corner when all are transparent.
    static Box visiblePart(const uint8_t* rgba, int rowPixels, const Box& box, int dx, int dy);

    unsigned _glName = 0;
    unsigned long long _contextId = 0;
    int _width = 0, _height = 0;
    bool _placeholder = false;
    std::string _label;
    Box _stored{0, 0, 0, 0};
    RefPtr<Texture> _page;
    bool _trimmed = false;
    bool _opaque = false, _invisible = false;
    Box _drawn{0, 0, 0, 0};
    // Copies not shown, with the part of the picture each still lacks (none when 0 wide).
    struct Spare {
        unsigned name;
        Box stale;
    };
    std::vector<Spare> _spares;
    float _uScale = 1, _uOffset = 0, _vScale = 1, _vOffset = 0;
    float _contentScale = 1;
    // Where a view's slot is in its page.
    int _pageX = 0, _pageY = 0;
    Source _source;
};

}  // namespace engine
