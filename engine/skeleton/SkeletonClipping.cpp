/*
 * Cuts triangle meshes to a polygon held as a list of counter-clockwise triangles. Starting a clip
 * places the polygon in skeleton space, fixes its turn and splits it by ear clipping; each mesh is
 * then cut against those pieces until the end slot has passed. The turn matters throughout,
 * because the ear search and the inside test both read the sign of the same cross product. The
 * buffers are members, so their memory is reused from call to call.
 */
#include "engine/skeleton/SkeletonClipping.h"

#include <cmath>

namespace engine {

namespace {

// Twice the signed area of triangle a, b, c: positive when c lies left of the line from a to b,
// zero when it lies on it. (0,0), (1,0), (0,1) gives 1.
float cross(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Ear clipping of a simple polygon given counter-clockwise; appends triangles to `out`. `idx`
// is scratch.
void triangulate(const std::vector<float>& poly, std::vector<float>& out, std::vector<int>& idx) {
    idx.resize(poly.size() / 2);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    auto px = [&](int i) { return poly[2 * static_cast<size_t>(i)]; };
    auto py = [&](int i) { return poly[2 * static_cast<size_t>(i) + 1]; };
    size_t guard = 0;
    // Each pass removes one corner, by a cut or by the drop at the end, so n corners need at most
    // n - 3 passes; the guard is only a further bound.
    while (idx.size() > 3 && guard++ < poly.size() * poly.size()) {
        const size_t n = idx.size();
        bool cut = false;
        for (size_t k = 0; k < n; ++k) {
            int a = idx[(k + n - 1) % n], b = idx[k], c = idx[(k + 1) % n];
            if (cross(px(a), py(a), px(b), py(b), px(c), py(c)) <= 0) continue;  // reflex or flat
            bool inside = false;
            for (int o : idx) {
                if (o == a || o == b || o == c) continue;
                // A corner on the border counts as inside, so an ear that merely touches another
                // corner is put off.
                if (cross(px(a), py(a), px(b), py(b), px(o), py(o)) >= 0 &&
                    cross(px(b), py(b), px(c), py(c), px(o), py(o)) >= 0 &&
                    cross(px(c), py(c), px(a), py(a), px(o), py(o)) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {px(a), py(a), px(b), py(b), px(c), py(c)});
            // Removing the ear's tip leaves a smaller polygon with shifted positions, hence the
            // break and a fresh search.
            idx.erase(idx.begin() + static_cast<long>(k));
            cut = true;
            break;
        }
        if (!cut) {
            // Degenerate rest (collinear points): drop a point and go on.
            idx.erase(idx.begin());
        }
    }
    // The last three corners are a triangle only if they still turn counter-clockwise; a flat rest
    // adds nothing.
    if (idx.size() == 3 && cross(px(idx[0]), py(idx[0]), px(idx[1]), py(idx[1]), px(idx[2]), py(idx[2])) > 0)
        out.insert(out.end(), {px(idx[0]), py(idx[0]), px(idx[1]), py(idx[1]), px(idx[2]), py(idx[2])});
}

}  // namespace

void SkeletonClipping::start(Skeleton& skeleton, const Slot& slot, const ClippingAttachment& clip) {
    if (_active) return;
    size_t n = skeleton.computeWorldVertices(slot, clip, _polygon);
    _pieces.clear();
    // With fewer than three points no clip begins, and the following slots stay uncut.
    if (n < 3) return;
    // Make it counter-clockwise (flips and the editor may give either turn).
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        // Shoelace sum, twice the signed area. The square (0,0), (0,1), (1,1), (1,0) gives -2, so
        // it is clockwise and gets reversed.
        area += _polygon[2 * i] * _polygon[2 * j + 1] - _polygon[2 * j] * _polygon[2 * i + 1];
    }
    if (area < 0) {
        for (size_t i = 0; i < n / 2; ++i) {
            std::swap(_polygon[2 * i], _polygon[2 * (n - 1 - i)]);
            std::swap(_polygon[2 * i + 1], _polygon[2 * (n - 1 - i) + 1]);
        }
    }
    triangulate(_polygon, _pieces, _corners);
    // Set even if no piece came out, as with points all on one line; every triangle is then cut
    // away.
    _active = true;
    _endSlot = clip.endSlot;
}

void SkeletonClipping::endAfter(int slotIndex) {
    if (_active && slotIndex == _endSlot) end();
}

void SkeletonClipping::end() {
    _active = false;
    _endSlot = -1;
}

void SkeletonClipping::clip(const float* positions, const float* uvs, size_t vertexCount, const uint16_t* triangles,
                            size_t indexCount) {
    _outPositions.clear();
    _outUVs.clear();
    _outTriangles.clear();
    for (size_t t = 0; t + 2 < indexCount; t += 3) {
        for (size_t piece = 0; piece + 5 < _pieces.size(); piece += 6) {
            const float* c = &_pieces[piece];
            _work.clear();
            for (int k = 0; k < 3; ++k) {
                size_t v = triangles[t + k];
                // An index out of range ends the whole call and leaves the output gathered so far.
                if (v >= vertexCount) return;
                _work.insert(_work.end(), {positions[2 * v], positions[2 * v + 1], uvs[2 * v], uvs[2 * v + 1]});
            }
            // Keep what lies left of each edge of the counter-clockwise piece.
            for (int e = 0; e < 3 && !_work.empty(); ++e) {
                // The modulo closes the triangle: edge 2 runs from c[4], c[5] back to c[0], c[1].
                float ax = c[2 * e], ay = c[2 * e + 1], bx = c[(2 * e + 2) % 6], by = c[(2 * e + 3) % 6];
                _next.clear();
                const size_t m = _work.size() / 4;
                for (size_t i = 0; i < m; ++i) {
                    const float* p = &_work[4 * i];
                    const float* q = &_work[4 * ((i + 1) % m)];
                    float sp = cross(ax, ay, bx, by, p[0], p[1]), sq = cross(ax, ay, bx, by, q[0], q[1]);
                    if (sp >= 0) _next.insert(_next.end(), p, p + 4);
                    if ((sp >= 0) != (sq >= 0)) {
                        // The signs differ here, so the divisor is not zero. Distances of 2 and -6
                        // give f = 0.25, and all four values, texture coordinates included, are
                        // taken a quarter of the way from p to q.
                        float f = sp / (sp - sq);
                        for (int k = 0; k < 4; ++k) _next.push_back(p[k] + (q[k] - p[k]) * f);
                    }
                }
                _work.swap(_next);
            }
            const size_t m = _work.size() / 4;
            if (m < 3) continue;
            size_t base = _outPositions.size() / 2;
            // Indices are 16-bit, so output stops before they could overflow.
            if (base + m > 65535) return;
            for (size_t i = 0; i < m; ++i) {
                _outPositions.push_back(_work[4 * i]), _outPositions.push_back(_work[4 * i + 1]);
                _outUVs.push_back(_work[4 * i + 2]), _outUVs.push_back(_work[4 * i + 3]);
            }
            // A triangle cut by straight edges stays convex, so a fan covers it: five points give
            // (0,1,2), (0,2,3), (0,3,4).
            for (size_t i = 1; i + 1 < m; ++i) {
                _outTriangles.push_back(static_cast<uint16_t>(base));
                _outTriangles.push_back(static_cast<uint16_t>(base + i));
                _outTriangles.push_back(static_cast<uint16_t>(base + i + 1));
            }
        }
    }
}

}  // namespace engine
