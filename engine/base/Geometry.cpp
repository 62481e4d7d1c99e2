/*
 * The larger geometry operations: joining rectangles, building and inverting transforms, and
 * fitting a frame into a window. Rectangles are worked out from their minimum and maximum edges
 * and turned back into origin and size.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Positive angles turn counter-clockwise when y points up, hence the minus sign. At 90 degrees
    // the point (1, 0) goes to (0, -1).
    float r = -degrees * 3.14159265358979323846f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the result sends every point to the
    // origin.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect AffineTransform::applyRect(const Rect& r) const {
    // After a rotation or a flip any corner can be the outermost, so all four are compared.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect fitFrame(const Size& frame, const Size& window) {
    if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0) return {};
    // The tighter side decides: a 480x320 frame in a 1000x600 window gets scale 1.875, size
    // 900x600 and origin (50, 0).
    const float scale = std::min(window.width / frame.width, window.height / frame.height);
    const float w = std::max(1.0f, std::round(frame.width * scale)), h = std::max(1.0f, std::round(frame.height * scale));
    return {std::floor((window.width - w) / 2), std::floor((window.height - h) / 2), w, h};
}

}  // namespace engine
