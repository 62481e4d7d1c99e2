/*
 * Poses bones from the rest of the skeleton's pose, with one apply overload for each kind of
 * constraint. The IK and local transform paths read a bone's present world transform back into
 * local values, change those and hand them to Skeleton::updateBone. The world transform and path
 * constraints edit the bone's world matrix and position in place instead. Targets are read as they
 * stand, so their world transforms must be up to date before apply runs. Path constraints also
 * work in scratch buffers owned by the skeleton.
 */
#include "engine/skeleton/ConstraintSolver.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;
// Lengths, scales and curve parameters below this count as zero, mostly to keep them out of
// divisions and angle calculations.
constexpr float kEpsilon = 1e-5f;

// Into [-180, 180).
float wrapDegrees(float d) {
    // fmod keeps the sign of its input, hence the correction on the next line. 190 becomes 370,
    // then 10, then -170; -190 becomes -10, then 350, then 170.
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

// Into [-pi, pi).
float wrapRadians(float r) {
    r = std::fmod(r + kPi, 2 * kPi);
    if (r < 0) r += 2 * kPi;
    return r - kPi;
}

// Solves m * out = v for a 2 x 2 matrix m = (a, b; c, d); false when m is singular.
bool solve(const float m[4], float vx, float vy, float& ox, float& oy) {
    // Cramer's rule. On a near-zero determinant the outputs are left unwritten, so callers must
    // supply their own fallback.
    float det = m[0] * m[3] - m[1] * m[2];
    if (std::fabs(det) < 1e-12f) return false;
    ox = (vx * m[3] - vy * m[1]) / det;
    oy = (vy * m[0] - vx * m[2]) / det;
    return true;
}

}  // namespace

// The position is solved through the parent's full matrix, but the axes through inheritedLinear,
// the part of the parent this bone takes on. The axes are then split into rotation, scale and
// shearY. Shear is measured on the Y axis alone, so shearX comes back as 0 unless the stored
// values are returned.
ConstraintSolver::Local ConstraintSolver::appliedLocal(const Skeleton& skeleton, const Bone& bone) {
    float ra = bone._a, rb = bone._b, rc = bone._c, rd = bone._d;
    Local l{bone._worldX, bone._worldY, 0, 1, 1, 0, 0};
    if (bone._data->parent >= 0) {
        const Bone& p = skeleton._bones[bone._data->parent];
        const float full[4] = {p._a, p._b, p._c, p._d};
        // A parent with a collapsed matrix cannot be inverted, so the bone's stored position
        // stands in.
        if (!solve(full, bone._worldX - p._worldX, bone._worldY - p._worldY, l.x, l.y)) l.x = bone._x, l.y = bone._y;
        float m[4];
        Skeleton::inheritedLinear(bone, p, m);
        // The bone's own linear part: inverse(inherited) * world.
        float x0, y0, x1, y1;
        // Each axis is a column of the world matrix, (a, c) for X and (b, d) for Y, and is solved
        // on its own. If the inherited matrix is singular, all the stored local values are
        // returned together.
        if (!solve(m, bone._a, bone._c, x0, y0) || !solve(m, bone._b, bone._d, x1, y1))
            return {bone._x, bone._y, bone._rotation, bone._scaleX, bone._scaleY, bone._shearX, bone._shearY};
        ra = x0, rc = y0, rb = x1, rd = y1;
    }
    // A negative determinant means the axes are mirrored. The mirroring is put into scaleY below,
    // while scaleX, being a length, stays zero or positive.
    float det = ra * rd - rb * rc;
    l.scaleX = std::sqrt(ra * ra + rc * rc);
    if (l.scaleX > kEpsilon) {
        l.rotation = std::atan2(rc, ra) * kRadToDeg;
    } else {
        l.scaleX = 0;
        // With the X axis collapsed its angle means nothing, so the rotation comes from the Y
        // axis, which stands 90 degrees ahead.
        l.rotation = std::atan2(rd, rb) * kRadToDeg - 90;
    }
    float sy = std::sqrt(rb * rb + rd * rd);
    if (det < 0) sy = -sy;
    l.scaleY = sy;
    // Dividing by the signed scale turns a mirrored Y axis back before its angle is taken. Axes
    // (1, 0) and (0, -1) give scaleY -1 and shearY 0, not a shear of 180.
    if (std::fabs(sy) > kEpsilon) l.shearY = wrapDegrees(std::atan2(rd / sy, rb / sy) * kRadToDeg - l.rotation - 90);
    return l;
}

// --- IK ------------------------------------------------------------------------------------

void ConstraintSolver::ikOne(Skeleton& s, Bone& bone, float tx, float ty, const IkConstraint& c) {
    // Reading the applied values, not the stored ones, keeps what an earlier constraint did to
    // this bone.
    Local l = appliedLocal(s, bone);
    float m[4] = {1, 0, 0, 1};
    if (bone._data->parent >= 0) Skeleton::inheritedLinear(bone, s._bones[bone._data->parent], m);
    // The direction to the target in the frame the bone's own rotation turns in.
    float vx, vy;
    if (!solve(m, tx - bone._worldX, ty - bone._worldY, vx, vy)) return;
    float aim = std::atan2(vy, vx) * kRadToDeg - l.shearX;
    // A negative scaleX points the bone opposite to its rotation, so the aim takes a half turn.
    if (l.scaleX < 0) aim += 180;
    // Wrapping the difference makes the bone turn the short way. From 170 towards -170 the
    // difference is -340, which wraps to 20, so a mix of 0.5 gives 180 rather than 0.
    float rotation = l.rotation + wrapDegrees(aim - l.rotation) * c.mix;
    float sx = l.scaleX, sy = l.scaleY;
    if (c.compress || c.stretch) {
        // Both lengths are in the inherited frame. With a bone of 100, a target at 150, stretch on
        // and a mix of 0.5, f is 1.25 and the bone reaches 125. The lower limit on b guards the
        // division.
        float b = bone._data->length * sx, d = std::sqrt(vx * vx + vy * vy);
        if (b > 1e-4f && ((c.compress && d < b) || (c.stretch && d > b))) {
            float f = (d / b - 1) * c.mix + 1;
            sx *= f;
            if (c.data->uniform) sy *= f;
        }
    }
    s.updateBone(bone, l.x, l.y, rotation, sx, sy, l.shearX, l.shearY);
}

// Treats the two bones as two sides of a triangle whose third side runs to the target, and finds
// the bend at the joint by the law of cosines. The parent is turned first, then the child is aimed
// along the second side. Both rotations are blended by the mix from their read-back values.
void ConstraintSolver::ikTwo(Skeleton& s, Bone& parent, Bone& child, float tx, float ty, const IkConstraint& c) {
    Local lp = appliedLocal(s, parent), lc = appliedLocal(s, child);
    float m[4] = {1, 0, 0, 1};
    if (parent._data->parent >= 0) Skeleton::inheritedLinear(parent, s._bones[parent._data->parent], m);
    // Everything below is in the parent bone's parent frame, from the parent bone's origin.
    float vx, vy;
    if (!solve(m, tx - parent._worldX, ty - parent._worldY, vx, vy)) return;
    float psx = lp.scaleX, psy = lp.scaleY;
    // The child's origin need not lie on the parent's X axis. The first side therefore runs from
    // the parent's origin to the joint, and jointAngle, its angle off that axis, is taken out of
    // the parent's rotation later.
    float jx = lc.x * psx, jy = lc.y * psy;  // the joint, in the parent's scaled axes
    float l1 = std::sqrt(jx * jx + jy * jy);
    float jointAngle = std::atan2(jy, jx);
    float l2 = std::fabs(child._data->length * lc.scaleX * psx);
    float d = std::sqrt(vx * vx + vy * vy);
    // With the joint or the target on the parent's origin there is no triangle to solve. The
    // parent alone is aimed, and the child is then updated under it.
    if (l1 < kEpsilon || d < kEpsilon) {
        ikOne(s, parent, tx, ty, c);
        s.updateBone(child);
        return;
    }
    if (c.softness > 0) {
        // Slow down the last stretch of the reach so the chain does not snap straight.
        float soft = c.softness * psx * (lc.scaleX + 1) / 2;
        // Easing starts when the target is within soft of full reach. With l1 + l2 = 100 and soft
        // = 20, a target at 90 gives sd = 10 and p = -0.75 at first, and is pulled in by 1.25 to
        // 88.75. The chain is straight once the target is at 120.
        float sd = d - l1 - l2 + soft;
        if (soft > 0 && sd > 0) {
            float p = std::min(1.0f, sd / (soft * 2)) - 1;
            p = (sd - soft * (1 - p * p)) / d;
            vx -= p * vx, vy -= p * vy;
            d = std::sqrt(vx * vx + vy * vy);
        }
    }
    // A bend of 0 is a straight chain. With both sides 50 and the target at 50 this is -0.5, a
    // bend of 120 degrees. A child of no length counts as straight, which avoids dividing by zero.
    float cosBend = l2 > kEpsilon ? (d * d - l1 * l1 - l2 * l2) / (2 * l1 * l2) : 1.0f;
    float stretchBy = 1;
    // Out of acos's range means the target is too near or too far. Too near folds the chain fully;
    // too far straightens it and, with stretch on, lengthens the parent. A reach of 100 and a
    // target at 120 give 1.2 at full mix.
    if (cosBend < -1) cosBend = -1;
    else if (cosBend > 1) {
        cosBend = 1;
        if (c.stretch && l1 + l2 > 1e-4f) stretchBy = (d / (l1 + l2) - 1) * c.mix + 1;
    }
    float bend = std::acos(cosBend) * static_cast<float>(c.bendDirection);
    // The second atan2 is the angle between the first side and the line to the target. With both
    // sides 50 and a bend of 120 degrees it is 60. The sign of bendDirection decides on which side
    // of that line the joint falls.
    float first = std::atan2(vy, vx) - std::atan2(l2 * std::sin(bend), l1 + l2 * std::cos(bend));
    float parentRotation = (first - jointAngle) * kRadToDeg - lp.shearX;
    parentRotation = lp.rotation + wrapDegrees(parentRotation - lp.rotation) * c.mix;
    // The parent must be written before the child is solved, because inheritedLinear below reads
    // its new matrix.
    s.updateBone(parent, lp.x, lp.y, parentRotation, psx * stretchBy, psy, lp.shearX, lp.shearY);
    // The child's bone points along the second segment: that direction in the world, then
    // in the frame the child's own rotation turns in.
    float segment = first + bend;
    float wx = std::cos(segment), wy = std::sin(segment);
    float worldX = m[0] * wx + m[1] * wy, worldY = m[2] * wx + m[3] * wy;
    float mc[4];
    Skeleton::inheritedLinear(child, parent, mc);
    float ux, uy;
    // If that matrix is singular, the child keeps the rotation read back at the start.
    float childRotation = lc.rotation;
    if (solve(mc, worldX, worldY, ux, uy)) {
        float aim = std::atan2(uy, ux) * kRadToDeg - lc.shearX;
        if (lc.scaleX < 0) aim += 180;
        childRotation = lc.rotation + wrapDegrees(aim - lc.rotation) * c.mix;
    }
    s.updateBone(child, lc.x, lc.y, childRotation, lc.scaleX, lc.scaleY, lc.shearX, lc.shearY);
}

// The target here is a bone index. One bone is aimed directly; otherwise the first two entries are
// solved as parent and child, in that order.
const std::vector<int>* ConstraintSolver::apply(Skeleton& s, const IkConstraint& c) {
    const IkConstraintData& d = *c.data;
    if (c.mix == 0 || d.bones.empty()) return nullptr;
    const Bone& target = s._bones[d.target];
    if (d.bones.size() == 1) ikOne(s, s._bones[d.bones[0]], target._worldX, target._worldY, c);
    else ikTwo(s, s._bones[d.bones[0]], s._bones[d.bones[1]], target._worldX, target._worldY, c);
    return &d.bones;
}

// --- transform -----------------------------------------------------------------------------

void ConstraintSolver::worldTransform(Skeleton& s, const TransformConstraint& c) {
    const TransformConstraintData& d = *c.data;
    const Bone& t = s._bones[d.target];
    const float ta = t._a, tb = t._b, tc = t._c, td = t._d;
    // Turns degrees into radians and, when the target is mirrored, reverses the offsets so that
    // they turn with its axes.
    const float reflect = ta * td - tb * tc > 0 ? kDegToRad : -kDegToRad;
    const float offsetRotation = d.offsetRotation * reflect, offsetShearY = d.offsetShearY * reflect;
    // The offset is given in the target's own axes, so it is carried through the target's matrix
    // to a world point.
    const float ox = ta * d.offsetX + tb * d.offsetY + t._worldX, oy = tc * d.offsetX + td * d.offsetY + t._worldY;
    for (int index : d.bones) {
        Bone& b = s._bones[index];
        if (c.rotateMix != 0) {
            // Relative mode adds the target's angle to the bone's own. Absolute mode takes the
            // difference, so a full mix lands on the target's angle plus the offset.
            float r = d.relative ? std::atan2(tc, ta) + offsetRotation
                                 : std::atan2(tc, ta) - std::atan2(b._c, b._a) + offsetRotation;
            r = wrapRadians(r) * c.rotateMix;
            float cs = std::cos(r), sn = std::sin(r);
            float a = b._a, bb = b._b, cc = b._c, dd = b._d;
            // Turning both axes by the same angle keeps the bone's scale and shear.
            b._a = cs * a - sn * cc, b._b = cs * bb - sn * dd;
            b._c = sn * a + cs * cc, b._d = sn * bb + cs * dd;
        }
        if (c.translateMix != 0) {
            if (d.relative) {
                b._worldX += ox * c.translateMix;
                b._worldY += oy * c.translateMix;
            } else {
                b._worldX += (ox - b._worldX) * c.translateMix;
                b._worldY += (oy - b._worldY) * c.translateMix;
            }
        }
        if (c.scaleMix != 0) {
            float sx = std::sqrt(b._a * b._a + b._c * b._c), sy = std::sqrt(b._b * b._b + b._d * b._d);
            float tsx = std::sqrt(ta * ta + tc * tc), tsy = std::sqrt(tb * tb + td * td);
            float fx, fy;
            if (d.relative) {
                // A target scale of 1 changes nothing in relative mode; 1.2 at half mix multiplies
                // the bone by 1.1.
                fx = (tsx - 1 + d.offsetScaleX) * c.scaleMix + 1;
                fy = (tsy - 1 + d.offsetScaleY) * c.scaleMix + 1;
            } else {
                // Finds the factor that brings the axis to the blended length. From 2 towards 3 at
                // half mix it is 1.25, giving 2.5. A collapsed axis has no direction to grow
                // along, so it is left as it is.
                fx = sx > kEpsilon ? (sx + (tsx - sx + d.offsetScaleX) * c.scaleMix) / sx : 1;
                fy = sy > kEpsilon ? (sy + (tsy - sy + d.offsetScaleY) * c.scaleMix) / sy : 1;
            }
            b._a *= fx, b._c *= fx, b._b *= fy, b._d *= fy;
        }
        if (c.shearMix > 0) {
            float by = std::atan2(b._d, b._b);
            float r = std::atan2(td, tb) - std::atan2(tc, ta);
            // Shear turns the Y axis alone and keeps its length. In relative mode a quarter turn
            // is taken off, so a target with square axes adds none. In absolute mode the bone's
            // angle between its axes moves towards the target's: 70 degrees against 90 turns Y by
            // 20 at full mix.
            if (d.relative) r = by + (wrapRadians(r) - kPi / 2 + offsetShearY) * c.shearMix;
            else r = by + (wrapRadians(r - (by - std::atan2(b._c, b._a))) + offsetShearY) * c.shearMix;
            float len = std::sqrt(b._b * b._b + b._d * b._d);
            b._b = std::cos(r) * len, b._d = std::sin(r) * len;
        }
    }
}

void ConstraintSolver::localTransform(Skeleton& s, const TransformConstraint& c) {
    const TransformConstraintData& d = *c.data;
    // Read once before the loop, so each bone is pulled towards the same values even if the loop
    // moves the target's parents.
    const Local t = appliedLocal(s, s._bones[d.target]);
    for (int index : d.bones) {
        Bone& b = s._bones[index];
        Local l = appliedLocal(s, b);
        if (d.relative) {
            l.rotation += (t.rotation + d.offsetRotation) * c.rotateMix;
            l.x += (t.x + d.offsetX) * c.translateMix;
            l.y += (t.y + d.offsetY) * c.translateMix;
            // Scale is multiplied where the other parts are added. A bone at 2 with a target at
            // 1.5 and half mix becomes 2 * 1.25 = 2.5.
            l.scaleX *= (t.scaleX - 1 + d.offsetScaleX) * c.scaleMix + 1;
            l.scaleY *= (t.scaleY - 1 + d.offsetScaleY) * c.scaleMix + 1;
            l.shearY += (t.shearY + d.offsetShearY) * c.shearMix;
        } else {
            // Angles go the short way round through wrapDegrees, while positions and scales blend
            // straight. shearX has no mix and passes through unchanged.
            l.rotation += wrapDegrees(t.rotation - l.rotation + d.offsetRotation) * c.rotateMix;
            l.x += (t.x - l.x + d.offsetX) * c.translateMix;
            l.y += (t.y - l.y + d.offsetY) * c.translateMix;
            l.scaleX += (t.scaleX - l.scaleX + d.offsetScaleX) * c.scaleMix;
            l.scaleY += (t.scaleY - l.scaleY + d.offsetScaleY) * c.scaleMix;
            l.shearY += wrapDegrees(t.shearY - l.shearY + d.offsetShearY) * c.shearMix;
        }
        s.updateBone(b, l.x, l.y, l.rotation, l.scaleX, l.scaleY, l.shearX, l.shearY);
    }
}

const std::vector<int>* ConstraintSolver::apply(Skeleton& s, const TransformConstraint& c) {
    if (c.rotateMix == 0 && c.translateMix == 0 && c.scaleMix == 0 && c.shearMix == 0) return nullptr;
    if (c.data->local) localTransform(s, c);
    else worldTransform(s, c);
    return &c.data->bones;
}

// --- path ----------------------------------------------------------------------------------

namespace {

// Points on a path's curves at given distances: x, y and the direction there (radians).
class PathWalker {
public:
    // `pts`: the first point, then per curve its two handles and its end point.
    PathWalker(const std::vector<float>& pts, int curveCount) : _pts(pts), _curves(curveCount) {}

    void before(float p, float* out) const { along(_pts[0], _pts[1], _pts[2], _pts[3], p, out); }
    void after(float p, float* out) const {
        size_t n = _pts.size();
        // Mirrors the last handle through the end point to get a point ahead on the same line. An
        // end at (10, 0) with its handle at (7, 0) aims at (13, 0), so the path runs on straight.
        along(_pts[n - 2], _pts[n - 1], 2 * _pts[n - 2] - _pts[n - 4], 2 * _pts[n - 1] - _pts[n - 3], p, out);
    }
    // The point at curve parameter t of curve i.
    void at(int i, float t, bool tangent, float* out) const {
        // Neighbouring curves share a point, so each starts 6 floats after the last but reads 8.
        const float* w = &_pts[static_cast<size_t>(6 * i)];
        float x1 = w[0], y1 = w[1], cx1 = w[2], cy1 = w[3], cx2 = w[4], cy2 = w[5], x2 = w[6], y2 = w[7];
        // The start of the curve gets its direction from the first handle, whether or not tangent
        // was asked for. A NaN parameter also ends up here instead of spreading into the pose.
        if (t < kEpsilon || std::isnan(t)) {
            out[0] = x1, out[1] = y1, out[2] = std::atan2(cy1 - y1, cx1 - x1);
            return;
        }
        float u = 1 - t, tt = t * t, uu = u * u;
        float x = x1 * uu * u + 3 * cx1 * uu * t + 3 * cx2 * u * tt + x2 * tt * t;
        float y = y1 * uu * u + 3 * cy1 * uu * t + 3 * cy2 * u * tt + y2 * tt * t;
        out[0] = x, out[1] = y;
        if (tangent) {
            // The derivative's direction: the point minus the quadratic through the first three.
            float qx = x1 * uu + 2 * cx1 * u * t + cx2 * tt, qy = y1 * uu + 2 * cy1 * u * t + cy2 * tt;
            // The difference between the two points shrinks with t, so close to the start it would
            // be mostly rounding error; the handle's direction is used there.
            out[2] = t < 0.001f ? std::atan2(cy1 - y1, cx1 - x1) : std::atan2(y - qy, x - qx);
        }
    }
    // Lengths of ten equal parameter steps of curve i, summed as they go.
    void segments(int i, float* out) const {
        // Sums straight chords, so the result is slightly short on a bent curve. The caller's
        // array needs room for ten floats, and the last one is the curve's whole length.
        float prevX, prevY, sum = 0, p[3];
        at(i, 0, false, p);
        prevX = p[0], prevY = p[1];
        for (int k = 1; k <= 10; ++k) {
            at(i, k * 0.1f, false, p);
            sum += std::sqrt((p[0] - prevX) * (p[0] - prevX) + (p[1] - prevY) * (p[1] - prevY));
            prevX = p[0], prevY = p[1];
            out[k - 1] = sum;
        }
    }
    int curveCount() const { return _curves; }

private:
    // From (x, y) past it in the direction towards (x + (nx - x), ...), by p (negative: back).
    static void along(float x, float y, float nx, float ny, float p, float* out) {
        float r = std::atan2(ny - y, nx - x);
        out[0] = x + p * std::cos(r), out[1] = y + p * std::sin(r), out[2] = r;
    }
    // Held by reference: the points must be complete before the walker is used and must outlive
    // it.
    const std::vector<float>& _pts;
    int _curves;
};

}  // namespace

// Works in stages: the gaps between bones, the path's points, the curve lengths, a position for
// each gap, and last the bones. The target is a slot index here. Each early return comes before
// any bone is changed.
const std::vector<int>* ConstraintSolver::apply(Skeleton& s, const PathConstraint& c) {
    const PathConstraintData& d = *c.data;
    const Slot& slot = s._slots[d.target];
    const Attachment* att = slot.getAttachment();
    if (!att || att->type != AttachmentType::path || (c.rotateMix == 0 && c.translateMix == 0)) return nullptr;
    const auto& path = static_cast<const PathAttachment&>(*att);
    const int boneCount = static_cast<int>(d.bones.size());
    const bool tangents = d.rotateMode == RotateMode::tangent, scale = d.rotateMode == RotateMode::chainScale;
    // Tangent mode needs one point per bone. The other modes aim each bone at the next point, so
    // the last bone needs one more.
    const int spacesCount = tangents ? boneCount : boneCount + 1;

    // These buffers are refilled on each call, so nothing may rely on their contents afterwards.
    Skeleton::PathScratch& scratch = s._pathScratch;
    // Gaps between the bones' points along the path; spaces[0] is the first bone's.
    std::vector<float>& spaces = scratch.spaces;
    std::vector<float>& lengths = scratch.lengths;
    spaces.assign(spacesCount, 0.0f);
    lengths.assign(scale ? boneCount : 0, 0.0f);
    for (int i = 0; i < spacesCount - 1; ++i) {
        const Bone& b = s._bones[d.bones[i]];
        float setup = b._data->length;
        float x = setup * b._a, y = setup * b._c, length = std::sqrt(x * x + y * y);
        if (scale) lengths[i] = setup < kEpsilon ? 0 : length;
        // The gap grows with the bone's world scale. A bone of 100 drawn at 50 with spacing 10
        // gives 110 * 50 / 100 = 55. A bone with no setup length gets no gap, which avoids
        // dividing by zero.
        if (d.spacingMode == SpacingMode::length) spaces[i + 1] = setup < kEpsilon ? 0 : (setup + c.spacing) * length / setup;
        else spaces[i + 1] = c.spacing;
    }

    // The path's points in skeleton space (unflipped: flips apply to the finished pose).
    std::vector<float>& world = scratch.world;
    const bool flipX = s._flipX, flipY = s._flipY;
    s._flipX = s._flipY = false;
    s.computeWorldVertices(slot, path, world);
    s._flipX = flipX, s._flipY = flipY;
    const int points = path.vertexCount / 3;
    // An open path needs two points to make a curve; a closed one can loop from a single point
    // back to itself.
    if (points < 2 && !(path.closed && points >= 1)) return nullptr;
    // Drop the first point's incoming handle and, when open, the last one's outgoing handle;
    // a closed path ends where it started.
    std::vector<float>& pts = scratch.points;
    // Each point is stored as incoming handle, point, outgoing handle. Two points are 12 floats,
    // 10 after this line. An open path drops 2 more, leaving the 8 of one curve; a closed one adds
    // 4, making the 14 of two curves.
    pts.assign(world.begin() + 2, world.end());
    int curveCount;
    if (path.closed) {
        pts.push_back(world[0]), pts.push_back(world[1]);
        pts.push_back(world[2]), pts.push_back(world[3]);
        curveCount = points;
    } else {
        pts.resize(pts.size() - 2);
        curveCount = points - 1;
    }
    PathWalker walk(pts, curveCount);

    // Cumulative length at the end of each curve.
    std::vector<float>& curveEnds = scratch.curveEnds;
    curveEnds.assign(curveCount, 0.0f);
    float segs[10];
    if (path.constantSpeed) {
        float sum = 0;
        for (int i = 0; i < curveCount; ++i) {
            walk.segments(i, segs);
            sum += segs[9];
            curveEnds[i] = sum;
        }
    } else {
        // Stored lengths are running totals. A curve without an entry repeats the previous total
        // and so has no span.
        for (int i = 0; i < curveCount; ++i)
            curveEnds[i] = i < static_cast<int>(path.lengths.size()) ? path.lengths[i] : (i ? curveEnds[i - 1] : 0);
    }
    const float pathLength = curveCount ? curveEnds[curveCount - 1] : 0;
    // Written as a negated test so that a NaN length is refused too.
    if (!(pathLength > 0)) return nullptr;
    float position = c.position;
    if (d.positionMode == PositionMode::percent) position *= pathLength;
    if (d.spacingMode == SpacingMode::percent)
        for (int i = 1; i < spacesCount; ++i) spaces[i] *= pathLength;

    std::vector<float>& out = scratch.positions;
    out.assign(static_cast<size_t>(spacesCount) * 3, 0.0f);
    int curve = 0, lastSegmentsCurve = -1;
    for (int i = 0; i < spacesCount; ++i) {
        float* o = &out[static_cast<size_t>(i) * 3];
        position += spaces[i];
        float p = position;
        if (path.closed) {
            // A closed path wraps round: on a length of 100, -10 becomes 90. The curve search
            // restarts because a wrapped position may fall before the last one found.
            p = std::fmod(p, pathLength);
            if (p < 0) p += pathLength;
            curve = 0;
        } else if (p < 0) {
            walk.before(p, o);
            continue;
        } else if (p > pathLength) {
            walk.after(p - pathLength, o);
            continue;
        }
        while (curve < curveCount - 1 && p > curveEnds[curve]) ++curve;
        float start = curve ? curveEnds[curve - 1] : 0, span = curveEnds[curve] - start;
        float t;
        if (!path.constantSpeed) {
            t = span > 0 ? (p - start) / span : 0;
        } else {
            // Even speed along the curve: find the tenth of the parameter range the distance
            // falls in, and go linearly inside it.
            if (curve != lastSegmentsCurve) {
                // Several bones often share a curve, so its segments are measured again just when
                // the curve changes.
                walk.segments(curve, segs);
                lastSegmentsCurve = curve;
            }
            float q = (span > 0 ? (p - start) / span : 0) * segs[9];
            int k = 0;
            while (k < 9 && q > segs[k]) ++k;
            float lo = k ? segs[k - 1] : 0, hi = segs[k];
            // With running lengths of 30 after three steps and 40 after four, a distance of 35
            // gives k = 3 and t = 0.35.
            t = (k + (hi > lo ? (q - lo) / (hi - lo) : 0)) * 0.1f;
        }
        // A zero gap puts two points in one place, where the line between them has no direction,
        // so the curve's own direction is needed.
        walk.at(curve, t, tangents || (i > 0 && spaces[i] == 0), o);
    }

    float boneX = out[0], boneY = out[1];
    float offsetRotation = d.offsetRotation;
    bool tip;
    if (offsetRotation == 0) {
        // Without a rotation offset, chain mode starts each bone from the tip of the one before
        // instead of from its point on the path. Any offset turns this off.
        tip = d.rotateMode == RotateMode::chain;
    } else {
        tip = false;
        const Bone& pb = slot.getBone();
        offsetRotation *= pb._a * pb._d - pb._b * pb._c > 0 ? kDegToRad : -kDegToRad;
    }
    for (int i = 0; i < boneCount; ++i) {
        Bone& b = s._bones[d.bones[i]];
        b._worldX += (boneX - b._worldX) * c.translateMix;
        b._worldY += (boneY - b._worldY) * c.translateMix;
        const float* next = &out[static_cast<size_t>(tangents ? i : i + 1) * 3];
        float x = tangents ? boneX : next[0], y = tangents ? boneY : next[1];
        if (tangents && i + 1 < boneCount) x = out[(i + 1) * 3], y = out[(i + 1) * 3 + 1];
        float dx = x - boneX, dy = y - boneY;
        if (scale && lengths[i] != 0) {
            // Scales the X axis so that the bone spans the gap to the next point. A distance of 60
            // for a length of 50 gives 1.2 at full mix.
            float f = (std::sqrt(dx * dx + dy * dy) / lengths[i] - 1) * c.rotateMix + 1;
            b._a *= f, b._c *= f;
        }
        // Moves on to the next bone's start. dx and dy keep the old difference, which the tip
        // correction below still needs.
        boneX = x, boneY = y;
        if (c.rotateMix > 0) {
            float a = b._a, bb = b._b, cc = b._c, dd = b._d;
            float r;
            if (tangents) r = out[static_cast<size_t>(i) * 3 + 2];
            else if (spaces[i + 1] == 0) r = next[2];
            else r = std::atan2(dy, dx);
            r -= std::atan2(cc, a);
            if (tip) {
                float cs = std::cos(r), sn = std::sin(r), len = b._data->length;
                // Shifts the next start from the path point towards this bone's turned tip. A full
                // mix puts it exactly on the tip, so the chain stays joined where the bone's
                // length and the gap differ.
                boneX += (len * (cs * a - sn * cc) - dx) * c.rotateMix;
                boneY += (len * (sn * a + cs * cc) - dy) * c.rotateMix;
            } else {
                r += offsetRotation;
            }
            // Wrapped before mixing so that a partial mix turns the short way. Both axes then turn
            // together, which keeps scale and shear.
            r = wrapRadians(r) * c.rotateMix;
            float cs = std::cos(r), sn = std::sin(r);
            b._a = cs * a - sn * cc, b._b = cs * bb - sn * dd;
            b._c = sn * a + cs * cc, b._d = sn * bb + cs * dd;
        }
    }
    return &d.bones;
}

}  // namespace engine
