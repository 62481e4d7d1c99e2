#include "game/toolkit/DrawImageManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

using engine::Image;
using engine::RefPtr;
using engine::Sprite;
using engine::Texture;
using engine::TextureStorage;
using engine::Vec2;

namespace {

// Bars are 2 * 5 + 1 pixels thick at 1x (the half thickness counts the painting's pixels).
constexpr int kBarHalfThickness = 5;
// Touch points further out than this are pulled in: they paint nothing either way, and the bars
// between two points must stay a bounded number.
constexpr float kFarAway = 65536;
// Keeps the disc arithmetic inside 64 bits whatever radius a caller passes.
constexpr int kMaxRadius = 16384;

// Largest h with h * h <= n.
long long isqrt(long long n) {
    long long h = static_cast<long long>(std::sqrt(static_cast<double>(n)));
    while (h * h > n) --h;
    while ((h + 1) * (h + 1) <= n) ++h;
    return h;
}

// A span of one row of the painted picture, at the same offset in the picture, its shown
// (premultiplied) twin, the colour picture and the colour's premultiplied twin.
struct Span {
    uint8_t* target;
    uint8_t* shown;
    const uint8_t* colour;
    const uint8_t* colourShown;
    size_t bytes;
};

// Stamped pixels become the colour picture's, in both forms.
void copySpan(const Span& s) {
    std::memcpy(s.target, s.colour, s.bytes);
    std::memcpy(s.shown, s.colourShown, s.bytes);
}

void blendSpan(const Span& s) {
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, with the same single-precision multiplies, add and truncation as
    // one byte at a time below, so both give the same bytes.
    const __m128 keep = _mm_set1_ps(0.6f), move = _mm_set1_ps(0.4f);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= s.bytes; i += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.target + i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.colour + i));
        __m128i quarters[4];
        const __m128i t16[2] = {_mm_unpacklo_epi8(t, zero), _mm_unpackhi_epi8(t, zero)};
        const __m128i c16[2] = {_mm_unpacklo_epi8(c, zero), _mm_unpackhi_epi8(c, zero)};
        for (int h = 0; h < 2; ++h) {
            const __m128i t32[2] = {_mm_unpacklo_epi16(t16[h], zero), _mm_unpackhi_epi16(t16[h], zero)};
            const __m128i c32[2] = {_mm_unpacklo_epi16(c16[h], zero), _mm_unpackhi_epi16(c16[h], zero)};
            for (int q = 0; q < 2; ++q) {
                const __m128 kept = _mm_mul_ps(_mm_cvtepi32_ps(t32[q]), keep);
                const __m128 moved = _mm_mul_ps(_mm_cvtepi32_ps(c32[q]), move);
                quarters[h * 2 + q] = _mm_cvttps_epi32(_mm_add_ps(kept, moved));
            }
        }
        const __m128i lo = _mm_packs_epi32(quarters[0], quarters[1]), hi = _mm_packs_epi32(quarters[2], quarters[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s.target + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < s.bytes; ++i) {
        // Two statements, so no compiler fuses them into one multiply-add and rounds differently.
        const float kept = static_cast<float>(s.target[i]) * 0.6f;
        const float moved = static_cast<float>(s.colour[i]) * 0.4f;
        s.target[i] = static_cast<uint8_t>(kept + moved);
    }
    TextureStorage::premultiply(s.target, s.shown, s.bytes / 4);
}

bool sameSize(const Image& a, const Image& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
}

// A side of `pixels` at `from` pixels a unit, counted at `to`.
int sideAt(int pixels, float from, float to) { return static_cast<int>(std::lround(pixels * to / from)); }

}  // namespace

void DrawImageManager::PixelBox::add(const PixelBox& o) {
    if (o.empty()) return;
    if (empty()) {
        *this = o;
        return;
    }
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
}

DrawImageManager* DrawImageManager::getInstance() {
    static DrawImageManager* instance = new DrawImageManager();
    return instance;
}

void DrawImageManager::setDrawImage(Sprite* sprite, const std::string& baseFile, const std::string& colourFile,
                                    DRAWTYPE drawType, int radius, bool lineMode) {
    if (isPainting()) onEndTouch();
    abandon();
    _idleReported = false;
    _scale = paintingScale();
    _radius = std::clamp(static_cast<int>(std::lround(std::clamp(radius, 0, kMaxRadius) * _scale)), 0, kMaxRadius);
    _barHalf = static_cast<int>(std::lround(kBarHalfThickness * _scale));
    _lineMode = lineMode;
    _drawType = drawType;
    _baseFile = baseFile;
    if (!sprite) {
        engine::log("DrawImageManager: no sprite to paint \"%s\" on", baseFile.c_str());
        return;
    }
    // Load failures are logged by the image loader with the file's name.
    RefPtr<Image> colour = pictureAt(colourFile, _scale);
    if (!colour) return;
    DrawImageIcon* kept = keptIcon(baseFile, _scale);
    RefPtr<Image> target = drawType == DRAWTYPE_LAYER ? pictureAt(baseFile, _scale)
                                                      : RefPtr<Image>(kept ? kept->image.get() : nullptr);
    if (!target) return;
    // The colour picture is read at the painted pixel's own offset.
    if (!sameSize(*colour, *target)) {
        engine::log("DrawImageManager: colour picture \"%s\" is %d x %d but \"%s\" is %d x %d; not painting",
                    colourFile.c_str(), colour->getWidth(), colour->getHeight(), baseFile.c_str(),
                    target->getWidth(), target->getHeight());
        return;
    }
    _colourImage = colour;
    _targetImage = target;
    _paintedSprite = sprite;
    if (kept) {
        kept->painted = true;
        kept->layer = sprite->getName();
    }
    if (drawType == DRAWTYPE_LAYER) {
        RefPtr<Sprite> overlay = Sprite::create(baseFile);
        overlay->setAnchorPoint({0, 0});
        overlay->setPosition(0, 0);
        sprite->addChild(overlay);
        _drawSprite = overlay;
    } else {
        _drawSprite = sprite;
    }
    // What the texture shows, kept premultiplied beside the pictures, so a stroke reaches the
    // texture with no pass over its pixels.
    _shown.resize(target->getDataLen());
    TextureStorage::premultiply(target->getData(), _shown.data(), _shown.size() / 4);
    _colourShown.resize(colour->getDataLen());
    TextureStorage::premultiply(colour->getData(), _colourShown.data(), _colourShown.size() / 4);
    _discHalf.resize(static_cast<size_t>(_radius) + 1);
    const long long r2 = static_cast<long long>(_radius) * _radius;
    for (int dy = 0; dy <= _radius; ++dy) _discHalf[dy] = static_cast<int>(isqrt(r2 - static_cast<long long>(dy) * dy));
    _dirty = true;
    _changed = {0, 0, target->getWidth() - 1, target->getHeight() - 1};
    addSpriteTexture();
}

bool DrawImageManager::acceptPoint(const Vec2& point, Vec2& accepted) {
    if (!isPainting()) {
        if (!_idleReported) engine::log("DrawImageManager: touch with no painting running; ignored");
        _idleReported = true;
        return false;
    }
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        engine::log("DrawImageManager: touch point (%g, %g) ignored", point.x, point.y);
        return false;
    }
    accepted = {std::clamp(point.x * _scale, -kFarAway, kFarAway), std::clamp(point.y * _scale, -kFarAway, kFarAway)};
    return true;
}

void DrawImageManager::onBeganTouch(const Vec2& point) {
    Vec2 p;
    if (!acceptPoint(point, p)) return;
    _lastPoint = p;
    _strokeBegun = true;
    decodePointVector(p);
    pass();
    addSpriteTexture();
}

void DrawImageManager::onMovedTouch(const Vec2& point) {
    Vec2 p;
    if (!acceptPoint(point, p)) return;
    if (!_strokeBegun) {
        onBeganTouch(p);
        return;
    }
    decodePointVector(p);
    if (_lineMode) {
        // A copy gives the same pixels however often a pixel is stamped, so the bars go in as
        // the rows they cover together; blending stamps every bar, as each one moves the pixel
        // again.
        const size_t firstBar = _pending.size();
        // Bars one pixel apart along the longer axis, from the last point up to one short of p.
        const float dx = p.x - _lastPoint.x, dy = p.y - _lastPoint.y;
        const int ax = std::abs(static_cast<int>(dx)), ay = std::abs(static_cast<int>(dy));
        if (ax > ay) {
            const float slope = dy / dx;
            for (int i = 0; i < ax; ++i) {
                const float s = static_cast<float>(dx > 0 ? i : -i);
                decodeLineVector({_lastPoint.x + s, _lastPoint.y + s * slope}, false);
            }
        } else {
            // A vertical move keeps every bar on the last point's x.
            const float slope = dx != 0 ? dy / dx : 0;
            for (int i = 0; i < ay; ++i) {
                const float s = static_cast<float>(dy > 0 ? i : -i);
                const float along = dx != 0 ? s / slope : 0;
                decodeLineVector({_lastPoint.x + along, _lastPoint.y + s}, true);
            }
        }
        if (_drawType != DRAWTYPE_BLEND) mergeBarsIntoRows(firstBar);
    }
    pass();
    _lastPoint = p;
    addSpriteTexture();
}

void DrawImageManager::mergeBarsIntoRows(size_t firstBar) {
    const size_t n = _pending.size() - firstBar;
    if (n == 0) return;
    // Bars one pixel apart overlap their neighbours, and both their ends move the same way along
    // the line, so on each row the bars that reach it form one unbroken span.
    const DrawRect* bars = &_pending[firstBar];
    // The bars in the order their rows go up; each of their four edges moves one way only.
    const bool ascending = bars[n - 1].minY >= bars[0].minY;
    auto bar = [&](size_t k) -> const DrawRect& { return bars[ascending ? k : n - 1 - k]; };
    bool xUp = true, xDown = true, ordered = true;
    for (size_t k = 1; k < n; ++k) {
        const DrawRect &a = bar(k - 1), &b = bar(k);
        ordered = ordered && a.minY <= b.minY && a.maxY <= b.maxY;
        xUp = xUp && a.minX <= b.minX && a.maxX <= b.maxX;
        xDown = xDown && a.minX >= b.minX && a.maxX >= b.maxX;
    }
    if (!ordered || !(xUp || xDown)) return;
    const int top = bar(0).minY, bottom = bar(n - 1).maxY;
    const size_t rows = static_cast<size_t>(static_cast<long long>(bottom) - top + 1);
    _rowFrom.assign(rows, std::numeric_limits<int>::max());
    _rowTo.assign(rows, std::numeric_limits<int>::min());
    // The bars reaching row y are those from the first whose top is not below it to the last
    // whose bottom is not above it; their span runs between the two ends' edges.
    size_t first = 0, last = 0;
    for (size_t row = 0; row < rows; ++row) {
        const int y = top + static_cast<int>(row);
        while (last < n && bar(last).minY <= y) ++last;
        while (first < last && bar(first).maxY < y) ++first;
        if (first >= last) continue;
        const DrawRect &a = bar(first), &b = bar(last - 1);
        _rowFrom[row] = std::min(a.minX, b.minX);
        _rowTo[row] = std::max(a.maxX, b.maxX);
    }
    // The disc at the new point goes in with the rows it meets, so no pixel is copied twice; it
    // stays a stamp of its own if some row of it does not meet the bars' span there.
    const bool hasDisc = firstBar > 0 && _pending[firstBar - 1].isRound;
    bool discFolds = hasDisc;
    for (int pass = 0; pass < 2 && discFolds; ++pass) {
        const DrawRect& disc = _pending[firstBar - 1];
        const long long cx = static_cast<long long>(disc.maxX) - _radius;
        const long long cy = static_cast<long long>(disc.maxY) - _radius;
        for (int y = disc.minY; y <= disc.maxY && discFolds; ++y) {
            const long long dy = std::abs(y - cy);
            if (dy > _radius) continue;
            const int half = _discHalf[static_cast<size_t>(dy)];
            const int from = static_cast<int>(std::max<long long>(disc.minX, cx - half));
            const int to = static_cast<int>(std::min<long long>(disc.maxX, cx + half));
            if (from > to) continue;
            const long long row = static_cast<long long>(y) - top;
            const bool meets = row >= 0 && row < static_cast<long long>(rows) && _rowFrom[row] <= _rowTo[row] &&
                               from <= _rowTo[row] + 1 && _rowFrom[row] <= to + 1;
            if (pass == 0) {
                discFolds = meets;
            } else {
                _rowFrom[row] = std::min(_rowFrom[row], from);
                _rowTo[row] = std::max(_rowTo[row], to);
            }
        }
    }
    _pending.resize(discFolds ? firstBar - 1 : firstBar);
    _rowTop = top;
}

void DrawImageManager::onEndTouch() {
    if (_drawType == DRAWTYPE_LAYER && isPainting()) decodeConsolidation();
    settle();
    abandon();
}

void DrawImageManager::settle() {
    if (!_paintedSprite || !_texture || _paintedSprite->getTexture() != _texture.get()) return;
    Image* kept = getDrawImageIcon(_baseFile);
    if (!kept || kept->getWidth() != _texture->getPixelsWide() || kept->getHeight() != _texture->getPixelsHigh()) return;
    // Until the next stroke the painting is a picture like any other: its visible part goes
    // into a shared page and draws in one call with the face around it.
    if (Texture* still = engine::TextureCache::getInstance().replaceSpriteImage("painted " + _baseFile, *kept, _scale))
        _paintedSprite->setTexture(still);
}

void DrawImageManager::abandon() {
    _colourImage = nullptr;
    if (_texture) _texture->setSpareCopies(0);
    _texture = nullptr;
    _pending.clear();
    _targetImage = nullptr;
    _drawSprite = nullptr;
    _paintedSprite = nullptr;
    _changed = {};
    _strokeBegun = false;
    std::vector<uint8_t>().swap(_shown);
    std::vector<uint8_t>().swap(_colourShown);
}

void DrawImageManager::initDrawImage(const std::string& baseFile) {
    for (DrawImageIcon& icon : _imageCache) {
        if (icon.name != baseFile) continue;
        RefPtr<Image> fresh = pictureAt(baseFile, icon.scale);
        if (!fresh) continue;
        // In place, so a painting running on this picture goes on from the blank.
        *icon.image = *fresh;
        icon.painted = false;
        if (icon.image != _targetImage.get()) continue;
        _shown.resize(icon.image->getDataLen());
        TextureStorage::premultiply(icon.image->getData(), _shown.data(), _shown.size() / 4);
        _changed = {0, 0, fresh->getWidth() - 1, fresh->getHeight() - 1};
    }
}

Image* DrawImageManager::getDrawImageIcon(const std::string& baseFile) {
    DrawImageIcon* icon = keptIcon(baseFile);
    return icon ? icon->image.get() : nullptr;
}

float DrawImageManager::paintingScale() { return engine::TextureCache::getInstance().usesLargerSet() ? 2 : 1; }

RefPtr<Image> DrawImageManager::pictureAt(const std::string& file, float scale) {
    float loaded = 1;
    RefPtr<Image> image = engine::TextureCache::getInstance().loadPicture(file, loaded);
    if (!image || loaded == scale) return image;
    return image->resampled(sideAt(image->getWidth(), loaded, scale), sideAt(image->getHeight(), loaded, scale));
}

DrawImageIcon* DrawImageManager::keptIcon(const std::string& baseFile) {
    const float scale = paintingScale();
    for (DrawImageIcon& icon : _imageCache) {
        if (icon.name != baseFile) continue;
        // A blank follows the set in use; a painting keeps its pixels until it is painted or shown.
        if (!icon.painted) rescale(icon, scale);
        return &icon;
    }
    RefPtr<Image> image = pictureAt(baseFile, scale);
    if (!image) return nullptr;
    _imageCache.push_back({baseFile, image, scale, false, ""});
    return &_imageCache.back();
}

DrawImageIcon* DrawImageManager::keptIcon(const std::string& baseFile, float scale) {
    DrawImageIcon* icon = keptIcon(baseFile);
    if (icon) rescale(*icon, scale);
    return icon;
}

void DrawImageManager::rescale(DrawImageIcon& icon, float scale) {
    if (icon.scale == scale) return;
    // A blank is drawn afresh from its file; painted pixels are all there is of a painting.
    RefPtr<Image> now = icon.painted ? icon.image->resampled(sideAt(icon.image->getWidth(), icon.scale, scale),
                                                             sideAt(icon.image->getHeight(), icon.scale, scale))
                                     : pictureAt(icon.name, scale);
    if (!now) return;
    *icon.image = *now;
    icon.scale = scale;
}

void DrawImageManager::showKept(engine::Node* root) {
    if (!root) return;
    for (const RefPtr<engine::Node>& child : root->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        for (DrawImageIcon& icon : _imageCache) {
            if (!sprite || !icon.painted || icon.layer != sprite->getName()) continue;
            rescale(icon, paintingScale());
            if (Texture* kept =
                    engine::TextureCache::getInstance().replaceSpriteImage("painted " + icon.name, *icon.image, icon.scale))
                sprite->setTexture(kept);
        }
        showKept(child.get());
    }
}

std::vector<const DrawImageIcon*> DrawImageManager::paintedPictures() const {
    std::vector<const DrawImageIcon*> painted;
    for (const DrawImageIcon& icon : _imageCache)
        if (icon.painted) painted.push_back(&icon);
    return painted;
}

bool DrawImageManager::keepPainted(const std::string& baseFile, const std::string& layer, const Image& image,
                                   float scale) {
    DrawImageIcon* icon = keptIcon(baseFile);
    if (!icon || !std::isfinite(scale) || scale <= 0 || image.getWidth() != sideAt(icon->image->getWidth(), icon->scale, scale) ||
        image.getHeight() != sideAt(icon->image->getHeight(), icon->scale, scale))
        return false;
    *icon->image = image;
    icon->scale = scale;
    icon->painted = true;
    icon->layer = layer;
    return true;
}

uint64_t DrawImageManager::getHeldBytes() const {
    uint64_t bytes = _shown.size() + _colourShown.size();
    for (const DrawImageIcon& icon : _imageCache) bytes += icon.image->getDataLen();
    if (_colourImage) bytes += _colourImage->getDataLen();
    // In LAYER mode the painting runs on an overlay of its own beside the kept picture.
    if (_targetImage && _drawType == DRAWTYPE_LAYER) bytes += _targetImage->getDataLen();
    return bytes;
}

void DrawImageManager::forgetPaintings() {
    // A stroke still running belongs to a page that is going: its sprite is let go, not kept.
    abandon();
    for (DrawImageIcon& icon : _imageCache)
        if (icon.painted) initDrawImage(icon.name);
}

void DrawImageManager::upload(Texture& texture, const Image& image, const PixelBox& box) {
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    texture.updateSubImage(image, box.left, box.top, w, h);
    _uploadedBytes += static_cast<uint64_t>(w) * h * 4;
}

void DrawImageManager::addSpriteTexture() {
    if (!_dirty || !_targetImage || !_drawSprite) return;
    if (!_texture) {
        _texture = Texture::createPremultiplied(_targetImage->getWidth(), _targetImage->getHeight(), _shown.data());
        if (!_texture) return;
        _texture->setContentScale(_scale);
        _texture->setLabel("painting " + _baseFile);
        // The picture painted is the game's own; a lost GL context comes back with it.
        _texture->setSource([image = _targetImage] { return image; });
        _uploadedBytes += _targetImage->getDataLen();
        // A move then writes a copy no frame still with the driver draws from: the two frames a
        // host may have in flight show the other two.
        _texture->setSpareCopies(2);
    } else if (!_changed.empty()) {
        const int w = _changed.right - _changed.left + 1, h = _changed.bottom - _changed.top + 1;
        _texture->updatePremultiplied(_shown.data(), _changed.left, _changed.top, w, h);
        _uploadedBytes += static_cast<uint64_t>(w) * h * 4;
    }
    _changed = {};
    if (_drawSprite->getTexture() != _texture.get()) _drawSprite->setTexture(_texture.get());
}

void DrawImageManager::queue(const Vec2& point, float halfWidth, float halfHeight, bool isRound) {
    DrawRect& r = _pending.emplace_back();
    r.minX = static_cast<int>(point.x - halfWidth);
    r.maxX = static_cast<int>(point.x + halfWidth);
    r.minY = static_cast<int>(point.y - halfHeight);
    r.maxY = static_cast<int>(point.y + halfHeight);
    r.isRound = isRound;
}

void DrawImageManager::decodePointVector(const Vec2& point) {
    const float r = static_cast<float>(_radius);
    queue(point, r, r, true);
}

void DrawImageManager::decodeLineVector(const Vec2& point, bool horizontal) {
    const float r = static_cast<float>(_radius), thin = static_cast<float>(_barHalf);
    if (horizontal)
        queue(point, r, thin, false);
    else
        queue(point, thin, r, false);
}

void DrawImageManager::pass() {
    if (_drawType == DRAWTYPE_BLEND)
        decodeImageClearData();
    else
        decodeImageCopyData();
}

void DrawImageManager::decodeImageCopyData() { applyPending(copySpan); }

void DrawImageManager::decodeImageClearData() { applyPending(blendSpan); }

template <class PixelOp>
void DrawImageManager::applyPending(PixelOp op) {
    _dirty = false;
    if (isPainting()) {
        Image& target = *_targetImage;
        const Image& colour = *_colourImage;
        const int w = target.getWidth(), h = target.getHeight();
        for (const DrawRect& s : _pending) {
            // Height y addresses picture row h - y: y = h is the top row, y = 0 lies past the bottom.
            const int x0 = std::max(s.minX, 0), x1 = std::min(s.maxX, w - 1);
            const int y0 = std::max(s.minY, 1), y1 = std::min(s.maxY, h);
            if (x0 > x1 || y0 > y1) continue;
            const long long cx = static_cast<long long>(s.maxX) - _radius;
            const long long cy = static_cast<long long>(s.maxY) - _radius;
            PixelBox touched;
            for (int y = y0; y <= y1; ++y) {
                long long from = x0, to = x1;
                if (s.isRound) {
                    const long long dy = std::abs(y - cy);
                    if (dy > _radius) continue;
                    const int half = _discHalf[static_cast<size_t>(dy)];
                    from = std::max(from, cx - half);
                    to = std::min(to, cx + half);
                    if (from > to) continue;
                }
                const int row = h - y;
                const size_t offset = (static_cast<size_t>(row) * w + static_cast<size_t>(from)) * 4;
                op(Span{target.getData() + offset, _shown.data() + offset, colour.getData() + offset,
                        _colourShown.data() + offset, static_cast<size_t>(to - from + 1) * 4});
                touched.add({static_cast<int>(from), row, static_cast<int>(to), row});
            }
            if (touched.empty()) continue;
            _dirty = true;
            _changed.add(touched);
        }
        // Rows from mergeBarsIntoRows: one span each, from height _rowTop up.
        int left = w, right = -1, top = h, bottom = -1;
        const int firstY = std::max(_rowTop, 1);
        const long long lastY = std::min<long long>(static_cast<long long>(_rowTop) + static_cast<long long>(_rowFrom.size()) - 1, h);
        for (long long y = firstY; y <= lastY; ++y) {
            const size_t i = static_cast<size_t>(y - _rowTop);
            const int from = std::max(_rowFrom[i], 0), to = std::min(_rowTo[i], w - 1);
            if (from > to) continue;
            const int row = h - static_cast<int>(y);
            const size_t offset = (static_cast<size_t>(row) * w + static_cast<size_t>(from)) * 4;
            op(Span{target.getData() + offset, _shown.data() + offset, colour.getData() + offset,
                    _colourShown.data() + offset, static_cast<size_t>(to - from + 1) * 4});
            left = std::min(left, from);
            right = std::max(right, to);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
        if (right >= left) {
            _dirty = true;
            _changed.add({left, top, right, bottom});
        }
    }
    _pending.clear();
    _rowFrom.clear();
    _rowTo.clear();
}

void DrawImageManager::decodeConsolidation() {
    if (_drawType != DRAWTYPE_LAYER || !_targetImage || !_drawSprite) return;
    const Image& overlay = *_targetImage;
    Image* kept = getDrawImageIcon(_baseFile);
    if (kept && sameSize(*kept, overlay)) {
        uint8_t* b = kept->getData();
        const uint8_t* t = overlay.getData();
        for (size_t i = 0; i < overlay.getDataLen(); i += 4) {
            const unsigned a = t[i + 3], n = 255 - a;
            for (size_t c = 0; c < 3; ++c) b[i + c] = static_cast<uint8_t>((n * b[i + c] + a * t[i + c]) / 255);
            b[i + 3] = static_cast<uint8_t>((n * b[i + 3] + a * a) / 255);
        }
        if (_texture && _texture->getPixelsWide() == kept->getWidth() &&
            _texture->getPixelsHigh() == kept->getHeight()) {
            upload(*_texture, *kept, {0, 0, kept->getWidth() - 1, kept->getHeight() - 1});
        } else {
            _texture = Texture::create(*kept);
            _texture->setContentScale(_scale);
            _texture->setLabel("painted " + _baseFile);
            _uploadedBytes += kept->getDataLen();
        }
        _texture->setSource([image = RefPtr<Image>(kept)] { return image; });
        if (_paintedSprite) _paintedSprite->setTexture(_texture.get());
    } else if (kept) {
        engine::log("DrawImageManager: kept picture \"%s\" is %d x %d, its overlay %d x %d; overlay dropped",
                    _baseFile.c_str(), kept->getWidth(), kept->getHeight(), overlay.getWidth(), overlay.getHeight());
    }
    _drawSprite->removeFromParent();
    _drawSprite = nullptr;
    _targetImage = nullptr;
}
