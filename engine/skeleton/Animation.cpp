#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {

float bezier(float s, float c1, float c2) {
    float r = 1 - s;
    return 3 * r * r * s * c1 + 3 * r * s * s * c2 + s * s * s;
}

float bezierSlope(float s, float c1, float c2) {
    float r = 1 - s;
    return 3 * r * r * c1 + 6 * r * s * (c2 - c1) + 3 * s * s * (1 - c2);
}

// Shortest turn from a to b, in [-180, 180).
float angleBetween(float a, float b) {
    float d = std::fmod(b - a + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

}  // namespace

float Curve::apply(float p) const {
    if (type == Type::linear) return p;
    if (type == Type::stepped) return p >= 1 ? 1.0f : 0.0f;
    if (!(p > 0)) return 0.0f;
    if (p >= 1) return 1.0f;
    // Find the curve parameter whose time fraction is p: Newton steps kept inside a shrinking
    // bracket (the time fraction rises monotonically while cx1 and cx2 lie in 0..1).
    float x1 = std::clamp(cx1, 0.0f, 1.0f), x2 = std::clamp(cx2, 0.0f, 1.0f);
    float lo = 0, hi = 1, s = p;
    for (int i = 0; i < 20; ++i) {
        float err = bezier(s, x1, x2) - p;
        if (std::fabs(err) < 1e-6f) break;
        if (err > 0) hi = s;
        else lo = s;
        float slope = bezierSlope(s, x1, x2);
        float next = slope > 1e-6f ? s - err / slope : lo - 1;
        s = (next > lo && next < hi) ? next : 0.5f * (lo + hi);
    }
    return bezier(s, cy1, cy2);
}

int Timeline::valuesPerKey() const {
    switch (type) {
        case TimelineType::rotate: return 1;
        case TimelineType::translate:
        case TimelineType::scale:
        case TimelineType::shear: return 2;
        case TimelineType::color: return 4;
        case TimelineType::attachment:
        case TimelineType::drawOrder: return 0;
    }
    return 0;
}

int Timeline::keyAt(float time) const {
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(it - times.begin()) - 1;
}

Animation::Animation(std::string name, std::vector<Timeline> timelines)
    : _name(std::move(name)), _timelines(std::move(timelines)) {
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
            if (k < 0 || t.drawOrders[k].empty()) skeleton.setSlotsDrawOrderToSetup();
            else skeleton.setDrawOrder(t.drawOrders[k]);
            return;
        case TimelineType::color: {
            Slot& slot = skeleton.getSlots()[t.target];
            slot.setColor(v ? Color4F(v[0], v[1], v[2], v[3]) : slot.getData().color);
            return;
        }
        default:
            break;
    }
    Bone& bone = skeleton.getBones()[t.target];
    const BoneData& d = bone.getData();
    switch (t.type) {
        case TimelineType::rotate:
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

}  // namespace

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool fresh) const {
    for (const Timeline& t : _timelines) {
        if (t.times.empty()) continue;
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
        const float* a = &t.values[static_cast<size_t>(k) * n];
        if (k + 1 >= static_cast<int>(t.times.size())) {
            setProperty(skeleton, t, k, a);
            continue;
        }
        const float* b = a + n;
        float span = t.times[k + 1] - t.times[k];
        float p = span > 0 ? std::clamp((time - t.times[k]) / span, 0.0f, 1.0f) : 1.0f;
        float f = t.curves[k].apply(p);
        float v[4];
        if (t.type == TimelineType::rotate) v[0] = a[0] + angleBetween(a[0], b[0]) * f;
        else
            for (int i = 0; i < n; ++i) v[i] = a[i] + (b[i] - a[i]) * f;
        setProperty(skeleton, t, k, v);
    }
}

void Animation::resetKeyed(Skeleton& skeleton) const {
    for (const Timeline& t : _timelines) setProperty(skeleton, t, -1, nullptr);
}

}  // namespace engine
