#pragma once
// Finger painting at pixel level. A painted sprite starts as a blank picture (the base file); a
// colour picture of the same size holds the finished look. Every touch point stamps a disc of the
// brush radius, and in line mode the gap to the previous point is filled with thin bars; under
// the stamps the painted picture takes (or blends towards) the colour picture's pixels. Painted
// pictures are kept per base file name for the whole process, so later strokes add to earlier
// ones until initDrawImage resets them.
//
// Points are in the painted sprite's space: origin at its lower-left corner, in the layout's
// units. A painting has the pixels of the picture set in use when it starts (TextureCache): with
// the 2x set its pictures are the 2x blank and colour pictures, twice the pixels each way, and a
// point, the brush radius and the bars' thickness count twice the pixels, so a stroke covers the
// same part of the face either way. A kept picture painted at one scale is resampled when it is
// next painted or shown at the other, so nothing painted is lost when the window's scale changes.
// Each painting owns one texture, updated in place with only the rectangle a touch changed, so a
// stroke costs in proportion to the brush, not to the picture. The painted pictures stay straight
// alpha for whoever reads them; a premultiplied twin of the running painting is what reaches
// the texture. Once the painting ends, the sprite shows the finished picture through the
// texture cache like any other sprite.
//
//   auto* paint = DrawImageManager::getInstance();
//   paint->setDrawImage(mask, "mianmo_kongbai.png", "mask1.png", DRAWTYPE_COPY, 20, true);
//   paint->onBeganTouch(p0);  paint->onMovedTouch(p1);  paint->onEndTouch();
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

enum DRAWTYPE {
    // Stamped pixels become the colour picture's pixels.
    DRAWTYPE_COPY = 0,
    // As COPY, onto an overlay sprite merged into the kept picture when the touch ends.
    DRAWTYPE_LAYER = 1,
    // Stamped pixels move 40 % of the way towards the colour picture's on every pass.
    DRAWTYPE_BLEND = 2,
};

// One pending stamp, in pixels of the painted picture, bounds inclusive.
struct DrawRect {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Clip to the brush disc around the rectangle's centre.
    bool isRound = false;
};

// One kept picture, found by its base file name (compared exactly).
struct DrawImageIcon {
    std::string name;
    engine::RefPtr<engine::Image> image;
    // Its pixels a layout unit: 1 for the 1x set's size, 2 for the 2x set's.
    float scale = 1;
    // A painting has started on it since it was loaded or reset: it may differ from its file.
    bool painted = false;
    // The name of the sprite it was last painted on (the lips' picture shows on a layer of
    // another name), which shows it again when the page is built anew.
    std::string layer;
};

class DrawImageManager {
public:
    // The process-wide painter, created on first use and never destroyed.
    static DrawImageManager* getInstance();

    // Starts a painting on `sprite`. A painting still running is ended first. A null sprite, a
    // missing picture or a colour picture of another size than the base is reported in the log
    // and leaves no painting running (touches are then ignored).
    void setDrawImage(engine::Sprite* sprite, const std::string& baseFile, const std::string& colourFile,
                      DRAWTYPE drawType, int radius, bool lineMode);
    void onBeganTouch(const engine::Vec2& point);
    // A move of a painting whose stroke has not begun begins it there: the first stamp is
    // joined to nothing.
    void onMovedTouch(const engine::Vec2& point);
    // Ends the painting: merges the overlay in LAYER mode, gives the painted sprite the finished
    // picture as an ordinary sprite texture, and lets go of the colour picture, the painting's
    // texture, the sprites and any pending stamps.
    void onEndTouch();

    // Reloads the kept picture of that name from its file; a name never painted changes nothing.
    // The painted sprite keeps its texture: the caller gives it the base file's picture.
    void initDrawImage(const std::string& baseFile);
    // The kept picture of that name, loaded and kept on first use; null when it cannot be
    // loaded. A blank one is at the scale of the set in use, a painted one at the scale it was
    // painted at (its icon's, paintedPictures) until it is next painted or shown.
    engine::Image* getDrawImageIcon(const std::string& baseFile);
    // Pixels a layout unit of the pictures painted from now on: 2 while the texture cache loads
    // the 2x set, else 1.
    static float paintingScale();

    // Every sprite below `root` named as the layer of a painted kept picture shows that picture:
    // a page built again shows the layers painted before.
    void showKept(engine::Node* root);
    // The kept pictures painted since they were loaded or reset, in order of first use.
    std::vector<const DrawImageIcon*> paintedPictures() const;
    // Keeps `image`, of `scale` pixels a layout unit, as the picture of `baseFile` painted on the
    // sprite named `layer` (a look read back from a file); false, keeping nothing, when its size
    // is not the file's at that scale.
    bool keepPainted(const std::string& baseFile, const std::string& layer, const engine::Image& image,
                     float scale = 1);
    // Every kept picture back to its file, and a stroke still running stopped (a new game).
    void forgetPaintings();

    // When some pixel changed, brings the texture up to date and shows it on the draw sprite.
    void addSpriteTexture();
    // Queue a disc stamp, or a bar 11 pixels thick at 1x, 21 at 2x (horizontal: 2r + 1 wide), at
    // the point (in the painting's pixels).
    void decodePointVector(const engine::Vec2& point);
    void decodeLineVector(const engine::Vec2& point, bool horizontal);
    // Apply and empty the pending stamps: copy, or blend towards the colour picture.
    void decodeImageCopyData();
    void decodeImageClearData();
    // LAYER mode: blend the overlay into the kept picture by the overlay's alpha.
    void decodeConsolidation();

    // Bytes of picture handed to textures since the process began (what a stroke costs the GPU).
    uint64_t getUploadedBytes() const { return _uploadedBytes; }
    // Bytes of pixels the painter holds in memory: the kept pictures, and while a painting runs
    // its colour picture, an overlay and the premultiplied twins.
    uint64_t getHeldBytes() const;

private:
    DrawImageManager() = default;

    // A rectangle of the target picture in rows from the top, bounds inclusive.
    struct PixelBox {
        int left = 0, top = 0, right = -1, bottom = -1;
        bool empty() const { return right < left || bottom < top; }
        void add(const PixelBox& o);
    };

    bool isPainting() const { return _targetImage && _colourImage && _drawSprite; }
    // Touch points are used only when finite; far ones are pulled in so loops stay bounded.
    bool acceptPoint(const engine::Vec2& point, engine::Vec2& accepted);
    void pass();
    template <class PixelOp>
    void applyPending(PixelOp op);
    void queue(const engine::Vec2& point, float halfWidth, float halfHeight, bool isRound);
    // Replaces the bars queued from `firstBar` on, and the disc queued just before them, by one
    // span a row (for painting that copies, where stamping a pixel twice changes nothing).
    void mergeBarsIntoRows(size_t firstBar);
    void upload(engine::Texture& texture, const engine::Image& image, const PixelBox& box);
    // At a painting's end the painted sprite takes the finished picture as a sprite texture
    // (packed with the pictures around it) in place of the painting's own texture.
    void settle();
    void abandon();
    DrawImageIcon* keptIcon(const std::string& baseFile);
    // The kept icon brought to `scale`: a blank one read again from that set, a painted one
    // resampled.
    DrawImageIcon* keptIcon(const std::string& baseFile, float scale);
    void rescale(DrawImageIcon& icon, float scale);
    // The file's picture at `scale` pixels a layout unit: from the set in use, resampled when
    // that set's picture has another scale.
    static engine::RefPtr<engine::Image> pictureAt(const std::string& file, float scale);

    engine::RefPtr<engine::Image> _targetImage;
    engine::RefPtr<engine::Image> _colourImage;
    engine::Vec2 _lastPoint;
    std::vector<DrawRect> _pending;
    std::string _baseFile;
    DRAWTYPE _drawType = DRAWTYPE_COPY;
    engine::RefPtr<engine::Sprite> _drawSprite;
    std::vector<DrawImageIcon> _imageCache;
    // Pixels a layout unit of the running painting; the radius and the bars are in its pixels.
    float _scale = 1;
    int _radius = 0;
    int _barHalf = 0;
    bool _lineMode = false;
    bool _dirty = false;
    engine::RefPtr<engine::Texture> _texture;

    // The sprite the page handed over (the overlay's parent in LAYER mode).
    engine::RefPtr<engine::Sprite> _paintedSprite;
    // Pixels changed since the texture was last brought up to date.
    PixelBox _changed;
    uint64_t _uploadedBytes = 0;
    bool _idleReported = false;
    // Spans merged from a move's bars, one a row from height _rowTop up, for the next pass to
    // copy (empty otherwise); their storage is kept between moves.
    std::vector<int> _rowFrom, _rowTo;
    int _rowTop = 0;
    // The painted and the colour picture premultiplied, as the texture holds them: a stroke
    // writes both forms of each pixel it changes, and the texture takes its rectangle of the
    // premultiplied one as it stands. Kept while a painting runs.
    std::vector<uint8_t> _shown, _colourShown;
    // Half the width of the brush disc's row dy rows from its centre, for dy = 0 .. radius.
    std::vector<int> _discHalf;
    // The stroke has a first point for line mode to go on from.
    bool _strokeBegun = false;
};
