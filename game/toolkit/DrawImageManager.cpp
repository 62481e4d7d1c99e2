#include "game/toolkit/DrawImageManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"

using engine::Image;
using engine::RefPtr;
using engine::Sprite;
using engine::Texture;
using engine::Vec2;

namespace {

// Bars are 2 * 5 + 1 pixels thick.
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

void copySpan(uint8_t* target, const uint8_t* colour, size_t bytes) { std::memcpy(target, colour, bytes); }

void blendSpan(uint8_t* target, const uint8_t* colour, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        // Two statements, so no compiler fuses them into one multiply-add and rounds differently.
        const float kept = static_cast<float>(target[i]) * 0.6f;
        const float moved = static_cast<float>(colour[i]) * 0.4f;
        target[i] = static_cast<uint8_t>(kept + moved);
    }
}

bool sameSize(const Image& a, const Image& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
}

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
    _radius = std::clamp(radius, 0, kMaxRadius);
    _lineMode = lineMode;
    _drawType = drawType;
    _baseFile = baseFile;
    if (!sprite) {
        engine::log("DrawImageManager: no sprite to paint \"%s\" on", baseFile.c_str());
        return;
    }
    // Load failures are logged by the image loader with the file's name.
    RefPtr<Image> colour = Image::createFromFile(colourFile);
    if (!colour) return;
    RefPtr<Image> target = drawType == DRAWTYPE_LAYER ? Image::createFromFile(baseFile)
                                                      : RefPtr<Image>(getDrawImageIcon(baseFile));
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
    if (drawType == DRAWTYPE_LAYER) {
        RefPtr<Sprite> overlay = Sprite::create(baseFile);
        overlay->setAnchorPoint({0, 0});
        overlay->setPosition(0, 0);
        sprite->addChild(overlay);
        _drawSprite = overlay;
    } else {
        _drawSprite = sprite;
    }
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
    accepted = {std::clamp(point.x, -kFarAway, kFarAway), std::clamp(point.y, -kFarAway, kFarAway)};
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
    if (_pending.size() - firstBar < 2) return;
    // Bars one pixel apart overlap their neighbours, and both their ends move the same way along
    // the line, so on each row the bars that reach it form one unbroken span.
    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    for (size_t i = firstBar; i < _pending.size(); ++i) {
        top = std::min(top, _pending[i].minY);
        bottom = std::max(bottom, _pending[i].maxY);
    }
    const size_t rows = static_cast<size_t>(static_cast<long long>(bottom) - top + 1);
    _rowFrom.assign(rows, std::numeric_limits<int>::max());
    _rowTo.assign(rows, std::numeric_limits<int>::min());
    for (size_t i = firstBar; i < _pending.size(); ++i) {
        const DrawRect& bar = _pending[i];
        for (int y = bar.minY; y <= bar.maxY; ++y) {
            const size_t row = static_cast<size_t>(y - top);
            _rowFrom[row] = std::min(_rowFrom[row], bar.minX);
            _rowTo[row] = std::max(_rowTo[row], bar.maxX);
        }
    }
    _pending.resize(firstBar);
    for (size_t row = 0; row < rows; ++row) {
        if (_rowFrom[row] > _rowTo[row]) continue;
        DrawRect span;
        span.minX = _rowFrom[row];
        span.maxX = _rowTo[row];
        span.minY = span.maxY = top + static_cast<int>(row);
        _pending.push_back(span);
    }
}

void DrawImageManager::onEndTouch() {
    if (_drawType == DRAWTYPE_LAYER && isPainting()) decodeConsolidation();
    abandon();
}

void DrawImageManager::abandon() {
    _colourImage = nullptr;
    _texture = nullptr;
    _pending.clear();
    _targetImage = nullptr;
    _drawSprite = nullptr;
    _paintedSprite = nullptr;
    _changed = {};
    _strokeBegun = false;
}

void DrawImageManager::initDrawImage(const std::string& baseFile) {
    for (DrawImageIcon& icon : _imageCache) {
        if (icon.name != baseFile) continue;
        RefPtr<Image> fresh = Image::createFromFile(baseFile);
        if (!fresh) continue;
        // In place, so a painting running on this picture goes on from the blank.
        *icon.image = *fresh;
        if (icon.image == _targetImage.get()) _changed = {0, 0, fresh->getWidth() - 1, fresh->getHeight() - 1};
    }
}

Image* DrawImageManager::getDrawImageIcon(const std::string& baseFile) {
    for (const DrawImageIcon& icon : _imageCache)
        if (icon.name == baseFile) return icon.image.get();
    RefPtr<Image> image = Image::createFromFile(baseFile);
    if (!image) return nullptr;
    _imageCache.push_back({baseFile, image});
    return image.get();
}

void DrawImageManager::upload(Texture& texture, const Image& image, const PixelBox& box) {
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    texture.updateSubImage(image, box.left, box.top, w, h);
    _uploadedBytes += static_cast<uint64_t>(w) * h * 4;
}

void DrawImageManager::addSpriteTexture() {
    if (!_dirty || !_targetImage || !_drawSprite) return;
    if (!_texture) {
        _texture = Texture::create(*_targetImage);
        _uploadedBytes += _targetImage->getDataLen();
    } else if (!_changed.empty()) {
        upload(*_texture, *_targetImage, _changed);
    }
    _changed = {};
    if (_drawSprite->getTexture() != _texture.get()) _drawSprite->setTexture(_texture.get());
}

void DrawImageManager::queue(const Vec2& point, float halfWidth, float halfHeight, bool isRound) {
    DrawRect r;
    r.minX = static_cast<int>(point.x - halfWidth);
    r.maxX = static_cast<int>(point.x + halfWidth);
    r.minY = static_cast<int>(point.y - halfHeight);
    r.maxY = static_cast<int>(point.y + halfHeight);
    r.isRound = isRound;
    _pending.push_back(r);
}

void DrawImageManager::decodePointVector(const Vec2& point) {
    const float r = static_cast<float>(_radius);
    queue(point, r, r, true);
}

void DrawImageManager::decodeLineVector(const Vec2& point, bool horizontal) {
    const float r = static_cast<float>(_radius), thin = static_cast<float>(kBarHalfThickness);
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
        const long long r2 = static_cast<long long>(_radius) * _radius;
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
                    const long long dy = y - cy, room = r2 - dy * dy;
                    if (room < 0) continue;
                    const long long half = isqrt(room);
                    from = std::max(from, cx - half);
                    to = std::min(to, cx + half);
                    if (from > to) continue;
                }
                const int row = h - y;
                const size_t offset = (static_cast<size_t>(row) * w + static_cast<size_t>(from)) * 4;
                op(target.getData() + offset, colour.getData() + offset, static_cast<size_t>(to - from + 1) * 4);
                touched.add({static_cast<int>(from), row, static_cast<int>(to), row});
            }
            if (touched.empty()) continue;
            _dirty = true;
            _changed.add(touched);
        }
    }
    _pending.clear();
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
            _uploadedBytes += kept->getDataLen();
        }
        if (_paintedSprite) _paintedSprite->setTexture(_texture.get());
    } else if (kept) {
        engine::log("DrawImageManager: kept picture \"%s\" is %d x %d, its overlay %d x %d; overlay dropped",
                    _baseFile.c_str(), kept->getWidth(), kept->getHeight(), overlay.getWidth(), overlay.getHeight());
    }
    _drawSprite->removeFromParent();
    _drawSprite = nullptr;
    _targetImage = nullptr;
}
