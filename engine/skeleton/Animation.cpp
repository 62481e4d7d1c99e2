/*
 * Evaluates keyed timelines at a given time and writes the result into a skeleton's bones, slots
 * and constraints. Animation::apply walks the timelines in stored order, finds the last key
 * reached, blends towards the next one along the earlier key's curve and passes the values to
 * setProperty. Deform and event timelines branch off first, because their data does not fit the
 * flat value array. setProperty also knows the set-up pose, which serves both the time before a
 * first key and resetKeyed. Nothing is remembered between calls, so the caller supplies the
 * previous time and says whether the animation is fresh.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {

// One coordinate of a cubic whose end points are 0 and 1, so the first Bernstein term drops out
// and the last has factor 1. With c1 = 0, c2 = 1 and s = 0.5 it gives 0.375 + 0.125 = 0.5.
float bezier(float s, float c1, float c2) {
    float r = 1 - s;
    return 3 * r * r * s * c1 + 3 * r * s * s * c2 + s * s * s;
}

// Derivative of bezier() by s, for the Newton steps. At s = 0 it is 3 * c1, which vanishes when c1
// is 0, so callers must not divide by it unchecked.
float bezierSlope(float s, float c1, float c2) {
    float r = 1 - s;
    return 3 * r * r * c1 + 6 * r * s * (c2 - c1) + 3 * s * s * (1 - c2);
}

// Shortest turn from a to b, in [-180, 180).
float angleBetween(float a, float b) {
    // fmod keeps the sign of its first argument, hence the correction below. From 170 to -170:
    // -340 + 180 = -160, plus 360 is 200, minus 180 is a turn of 20.
    float d = std::fmod(b - a + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

}  // namespace

float Curve::apply(float p) const {
    if (type == Type::linear) return p;
    if (type == Type::stepped) return p >= 1 ? 1.0f : 0.0f;
    // Written as a negation so that NaN also ends here instead of entering the search.
    if (!(p > 0)) return 0.0f;
    if (p >= 1) return 1.0f;
    // Find the curve parameter whose time fraction is p: Newton steps kept inside a shrinking
    // bracket (the time fraction rises monotonically while cx1 and cx2 lie in 0..1).
    float x1 = std::clamp(cx1, 0.0f, 1.0f), x2 = std::clamp(cx2, 0.0f, 1.0f);
    float lo = 0, hi = 1, s = p;
    // The round limit bounds the cost; should every step be a halving, 20 of them still narrow the
    // bracket to about a millionth.
    for (int i = 0; i < 20; ++i) {
        float err = bezier(s, x1, x2) - p;
        if (std::fabs(err) < 1e-6f) break;
        // A time fraction beyond p means the root lies below s, so s becomes the upper bound,
        // otherwise the lower.
        if (err > 0) hi = s;
        else lo = s;
        float slope = bezierSlope(s, x1, x2);
        // On a nearly flat stretch the division would blow up; lo - 1 is deliberately outside the
        // bracket, which makes the next line halve it instead.
        float next = slope > 1e-6f ? s - err / slope : lo - 1;
        s = (next > lo && next < hi) ? next : 0.5f * (lo + hi);
    }
    // cy1 and cy2 are not clamped, so the result may leave 0..1 and the blended value may
    // overshoot its keys.
    return bezier(s, cy1, cy2);
}

// The stride of one key in `values`. Zero marks types whose keys live in other arrays, and apply
// relies on that to tell them apart.
int Timeline::valuesPerKey() const {
    switch (type) {
        case TimelineType::rotate: return 1;
        case TimelineType::translate:
        case TimelineType::scale:
        case TimelineType::shear: return 2;
        case TimelineType::color:
        case TimelineType::transformConstraint: return 4;
        case TimelineType::twoColor: return 7;
        case TimelineType::ikConstraint: return 5;
        case TimelineType::pathPosition:
        case TimelineType::pathSpacing: return 1;
        case TimelineType::pathMix: return 2;
        case TimelineType::attachment:
        case TimelineType::drawOrder:
        case TimelineType::deform:
        case TimelineType::event: return 0;
    }
    return 0;
}

// upper_bound finds the first key later than `time`, so the one before it is current. With times
// 0, 1, 2, time 1 gives key 1 and time -0.5 gives -1. Of several keys at one time the last is
// chosen.
int Timeline::keyAt(float time) const {
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(it - times.begin()) - 1;
}

Animation::Animation(std::string name, std::vector<Timeline> timelines)
    : _name(std::move(name)), _timelines(std::move(timelines)) {
    // Times ascend, so the last entry is the latest. Empty timelines are passed over because
    // back() needs an element; with no keys at all the duration stays 0.
    for (const Timeline& t : _timelines)
        if (!t.times.empty()) _duration = std::max(_duration, t.times.back());
}

namespace {

// Sets what a timeline keys: bone and colour timelines to the values `v`, attachment and
// draw-order timelines to key k; to the set-up pose when v is null or k < 0.
void setProperty(Skeleton& skeleton, const Timeline& t, int k, const float* v) {
    switch (t.type) {
        case TimelineType::attachment: {
            Slot& slot = skeleton.getSlots()[t.target];
            slot.setAttachment(skeleton.getAttachment(t.target, k < 0 ? slot.getData().attachmentName : t.names[k]));
            return;
        }
        case TimelineType::drawOrder:
            // Callers pass a null v for attachment and draw order, so k alone decides here.
            if (k < 0 || t.drawOrders[k].empty()) skeleton.setSlotsDrawOrderToSetup();
            else skeleton.setDrawOrder(t.drawOrders[k]);
            return;
        case TimelineType::color: {
            Slot& slot = skeleton.getSlots()[t.target];
            slot.setColor(v ? Color4F(v[0], v[1], v[2], v[3]) : slot.getData().color);
            return;
        }
        case TimelineType::twoColor: {
            Slot& slot = skeleton.getSlots()[t.target];
            slot.setColor(v ? Color4F(v[0], v[1], v[2], v[3]) : slot.getData().color);
            slot.setDarkColor(v ? Color4F(v[4], v[5], v[6], 1) : slot.getData().dark);
            return;
        }
        case TimelineType::deform:
            // Only resetKeyed gets here, since apply sends deform timelines to applyDeform.
            if (!v) skeleton.getSlots()[t.target].getDeform().clear();
            return;
        case TimelineType::event:
            return;
        case TimelineType::ikConstraint: {
            IkConstraint& c = skeleton.getIkConstraints()[t.target];
            const IkConstraintData& d = *c.data;
            c.mix = v ? v[0] : d.mix;
            c.softness = v ? v[1] : d.softness;
            // Only the sign of the keyed value counts: below zero bends one way, zero and above
            // the other.
            c.bendDirection = v ? (v[2] < 0 ? -1 : 1) : d.bendDirection;
            c.compress = v ? v[3] != 0 : d.compress;
            c.stretch = v ? v[4] != 0 : d.stretch;
            skeleton.markDirty();
            return;
        }
        case TimelineType::transformConstraint: {
            TransformConstraint& c = skeleton.getTransformConstraints()[t.target];
            const TransformConstraintData& d = *c.data;
            c.rotateMix = v ? v[0] : d.rotateMix;
            c.translateMix = v ? v[1] : d.translateMix;
            c.scaleMix = v ? v[2] : d.scaleMix;
            c.shearMix = v ? v[3] : d.shearMix;
            skeleton.markDirty();
            return;
        }
        case TimelineType::pathPosition:
        case TimelineType::pathSpacing:
        case TimelineType::pathMix: {
            PathConstraint& c = skeleton.getPathConstraints()[t.target];
            const PathConstraintData& d = *c.data;
            if (t.type == TimelineType::pathPosition) c.position = v ? v[0] : d.position;
            else if (t.type == TimelineType::pathSpacing) c.spacing = v ? v[0] : d.spacing;
            else c.rotateMix = v ? v[0] : d.rotateMix, c.translateMix = v ? v[1] : d.translateMix;
            skeleton.markDirty();
            return;
        }
        default:
            break;
    }
    // The first switch has returned for every other type, so `target` is a bone index from here
    // on. Fetching the bone earlier would index the bones with a slot or constraint number.
    Bone& bone = skeleton.getBones()[t.target];
    const BoneData& d = bone.getData();
    switch (t.type) {
        case TimelineType::rotate:
            // Without values the neutral element applies: 0 where keys add, 1 where they multiply.
            // A set-up rotation of 30 with a key of 15 gives 45; a set-up scale of 2 with a key of
            // 1.5 gives 3.
            bone.setRotation(d.rotation + (v ? v[0] : 0));
            break;
        case TimelineType::translate:
            bone.setPosition(d.x + (v ? v[0] : 0), d.y + (v ? v[1] : 0));
            break;
        case TimelineType::scale:
            bone.setScale(d.scaleX * (v ? v[0] : 1), d.scaleY * (v ? v[1] : 1));
            break;
        case TimelineType::shear:
            bone.setShear(d.shearX + (v ? v[0] : 0), d.shearY + (v ? v[1] : 0));
            break;
        default:
            break;
    }
}

// Sets a slot's deform from the keys around `time`, when the slot shows what the keys move.
void applyDeform(Skeleton& skeleton, const Timeline& t, float time) {
    Slot& slot = skeleton.getSlots()[t.target];
    const Attachment* att = slot.getAttachment();
    // The type test must come before the cast. The attachment is read as it stands now, so
    // attachment timelines earlier in the list have already had their effect.
    if (!att || !isVertexAttachment(att->type) || static_cast<const VertexAttachment*>(att)->deformSource != t.attachment)
        return;
    std::vector<float>& deform = slot.getDeform();
    const size_t n = t.attachment->deformSize();
    const int k = t.keyAt(time);
    skeleton.markDirty();
    if (k < 0) {
        deform.clear();
        return;
    }
    // Starting from zeros lets a key hold fewer than n offsets, the rest meaning no movement;
    // surplus offsets are ignored.
    deform.assign(n, 0.0f);
    const std::vector<float>& a = t.deforms[k];
    if (k + 1 >= static_cast<int>(t.times.size())) {
        for (size_t i = 0; i < a.size() && i < n; ++i) deform[i] = a[i];
        return;
    }
    const std::vector<float>& b = t.deforms[k + 1];
    float span = t.times[k + 1] - t.times[k];
    float f = t.curves[k].apply(span > 0 ? std::clamp((time - t.times[k]) / span, 0.0f, 1.0f) : 1.0f);
    for (size_t i = 0; i < n; ++i) {
        float va = i < a.size() ? a[i] : 0, vb = i < b.size() ? b[i] : 0;
        deform[i] = va + (vb - va) * f;
    }
}

void fireEvents(const Timeline& t, float lastTime, float time, bool fresh, std::vector<const SkeletonEvent*>& fired) {
    for (size_t i = 0; i < t.times.size(); ++i) {
        float at = t.times[i];
        // Three cases: everything up to `time` when fresh, both ends of the loop after a wrap,
        // else the half-open range, so that a key hit exactly does not fire again next time. Going
        // from 0.9 to 0.1 fires keys at 0.95 and 0.05 but not 0.5.
        bool hit = fresh ? at <= time : time < lastTime ? (at > lastTime || at <= time) : (at > lastTime && at <= time);
        if (hit) fired.push_back(&t.events[i]);
    }
}

}  // namespace

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool fresh,
                      std::vector<const SkeletonEvent*>* fired) const {
    for (const Timeline& t : _timelines) {
        if (t.times.empty()) continue;
        if (t.type == TimelineType::deform) {
            applyDeform(skeleton, t, time);
            continue;
        }
        if (t.type == TimelineType::event) {
            if (fired) fireEvents(t, lastTime, time, fresh, *fired);
            continue;
        }
        const int k = t.keyAt(time);
        const int n = t.valuesPerKey();
        if (n == 0) {
            // Attachment and draw order: only when a key is reached.
            if (fresh || time < lastTime || t.keyAt(lastTime) != k) setProperty(skeleton, t, k, nullptr);
            continue;
        }
        if (k < 0) {
            setProperty(skeleton, t, k, nullptr);
            continue;
        }
        // Keys lie back to back: key 2 of a translate timeline starts at index 4.
        const float* a = &t.values[static_cast<size_t>(k) * n];
        if (k + 1 >= static_cast<int>(t.times.size())) {
            setProperty(skeleton, t, k, a);
            continue;
        }
        const float* b = a + n;
        float span = t.times[k + 1] - t.times[k];
        float p = span > 0 ? std::clamp((time - t.times[k]) / span, 0.0f, 1.0f) : 1.0f;
        float f = t.curves[k].apply(p);
        // Seven is the largest valuesPerKey(), that of two-colour; a type with more values needs a
        // larger array.
        float v[7];
        // Angles take the short way round: halfway from 350 to 10 is 360, where a plain blend
        // would swing back through 180.
        if (t.type == TimelineType::rotate) v[0] = a[0] + angleBetween(a[0], b[0]) * f;
        else
            for (int i = 0; i < n; ++i) v[i] = a[i] + (b[i] - a[i]) * f;
        // The bend direction and the compress and stretch switches hold until the next key.
        if (t.type == TimelineType::ikConstraint) v[2] = a[2], v[3] = a[3], v[4] = a[4];
        setProperty(skeleton, t, k, v);
    }
}

void Animation::resetKeyed(Skeleton& skeleton) const {
    for (const Timeline& t : _timelines) setProperty(skeleton, t, -1, nullptr);
}

}  // namespace engine
