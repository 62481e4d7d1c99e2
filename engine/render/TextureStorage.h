#pragma once
// One GL texture object and the pixels in it: a shared atlas page that many pictures are packed
// into, or the storage of one picture of its own (see Texture, a region of a storage). It knows
// nothing of the pictures it holds: it takes rectangles of pixel rows, counts the bytes it takes,
// and after a lost GL context takes new, transparent storage on the new one, which the pictures
// in it then fill again (Texture::rebuildAll).
//
// Pixels are stored premultiplied (see docs/formats.md, "Alpha"); rows run from the top, so
// storage row y is picture row y.
//
// Storage is only made while a renderer is current, and belongs to that renderer's context.
//
//   RefPtr<TextureStorage> page = TextureStorage::create(nullptr, 0, false, {0, 0, 1024, 1024});
//   page->write(image.getData(), image.getWidth(), false, {0, 0, 32, 32}, 100, 200);
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A rectangle of pixels, from the top-left.
struct PixelBox {
    int x, y, width, height;
};

class TextureStorage : public Ref {
public:
    // Storage of `box`'s size holding that rectangle of RGBA rows `rowPixels` wide: straight
    // alpha is premultiplied on the way, premultiplied rows go as they are. Null `rows` leaves it
    // transparent. Null without a current renderer.
    static RefPtr<TextureStorage> create(const uint8_t* rows, int rowPixels, bool premultiplied, const PixelBox& box);
    // The same at 16 bits a pixel (red 5, green 6, blue 5, no alpha), for an opaque picture: half
    // the bytes. Every write is dithered by its place in the storage, so a soft gradient shows no
    // bands where 5 bits of a channel step by more than one of 8.
    static RefPtr<TextureStorage> createOpaque16(const uint8_t* rows, int rowPixels, const PixelBox& box);
    bool isOpaque16() const { return _opaque16; }

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // The GL texture name: the copy shown when it keeps spare copies.
    unsigned getName() const { return _name; }
    // The renderer context it belongs to (Renderer::getContextId).
    unsigned long long getContextId() const { return _contextId; }
    // What it holds, for the list of live storage ("shared page", a picture's file name).
    void setLabel(std::string label) { _label = std::move(label); }
    const std::string& getLabel() const { return _label; }
    // The bytes it takes on the GPU, 4 a pixel (2 when 16-bit), spare copies included.
    long long getBytes() const;

    // Hands the rectangle `from` of RGBA rows `rowPixels` wide to the storage at (x, y), straight
    // alpha premultiplied on the way. Geometry already gathered is drawn first, with the pixels
    // it was gathered with. Nothing happens outside the storage's context.
    void write(const uint8_t* rows, int rowPixels, bool premultiplied, const PixelBox& from, int x, int y);
    // The same for a picture of the storage's own size whose rectangle `changed` is new. With
    // spare copies, premultiplied rows go to the copy written longest ago (with whatever else it
    // lacks), which is shown from then on.
    void update(const uint8_t* rows, bool premultiplied, const PixelBox& changed);

    // Keeps `count` more GL copies of the pixels (up to 4; 0 lets them go): a premultiplied
    // update then never writes into a copy that frames already handed to the driver draw from,
    // which would make the driver wait for those frames to finish. For a picture that changes
    // every frame (a painting); not for 16-bit storage.
    void setSpareCopies(int count);
    int getSpareCopies() const { return static_cast<int>(_spares.size()); }

    // Premultiplies straight-alpha RGBA pixels into `out` (which may be the input itself), as
    // every write of straight rows does.
    static void premultiply(const uint8_t* straightRGBA, uint8_t* out, size_t pixels);
    // Lets writes of part of a row use the context's unpack row length where it has one (the
    // default); off, they go through a tight copy as on contexts without it.
    static void setRowLengthUploads(bool allowed);

    // The GL context was lost and a new renderer is current: every storage made on an earlier
    // context takes new, transparent storage of its size (and spare copies) on it. Its old GL
    // names are forgotten, not deleted: they died with the context.
    static void rebuildAll();

    // Storage alive now, and the bytes it takes.
    static int getLiveCount();
    static long long getLiveBytes();
    // That storage itself, in no particular order.
    static const std::vector<const TextureStorage*>& getLive();
    // Bytes of pixels handed to GL by writes since the process began.
    static unsigned long long getUploadedBytes();
    // Storage made since the process began.
    static unsigned long long getMadeCount();

    ~TextureStorage() override;

private:
    TextureStorage(int width, int height, unsigned long long contextId, bool opaque16);
    int bytesPerPixel() const { return _opaque16 ? 2 : 4; }
    // A GL texture of the storage's size with the engine's filtering and clamping, holding
    // `tight` premultiplied rows of its width (transparent when null).
    unsigned makeGLTexture(const uint8_t* tight) const;
    // The rectangle `from` of RGBA rows as tight 16-bit rows, dithered as the pixels that land at
    // (x, y) of the storage.
    static const uint8_t* opaque16Block(const uint8_t* rows, int rowPixels, const PixelBox& from, int x, int y);
    // Writes the rectangle `from` of premultiplied rows `rowPixels` wide to GL texture `name` at
    // (x, y).
    void writeRows(unsigned name, const uint8_t* rows, int rowPixels, const PixelBox& from, int x, int y);
    // Stops counting its GL objects live and forgets their names, without a GL call.
    void forget();

    int _width, _height;
    unsigned long long _contextId;
    bool _opaque16;
    unsigned _name = 0;
    std::string _label;
    // Copies not shown, with the part of the picture each still lacks (none when 0 wide).
    struct Spare {
        unsigned name;
        PixelBox stale;
    };
    std::vector<Spare> _spares;
};

}  // namespace engine
