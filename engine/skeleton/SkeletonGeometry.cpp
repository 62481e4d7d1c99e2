/*
 * Walks a skeleton's slots in draw order and appends vertices, 16-bit indices and batches for
 * those that show a picture. build resets the buffers, then lets a slot either open a clip or go
 * through addSlot, which computes positions, cuts them if a clip is open, and writes them with one
 * colour for the slot. The scratch list _positions and the clipper's result lists are reused from
 * slot to slot, so pointers into them must not be kept past the slot at hand.
 */
#include "engine/skeleton/SkeletonGeometry.h"

namespace engine {

namespace {

constexpr uint32_t kOne = 1, kOneMinusSrcColor = 0x0301, kOneMinusSrcAlpha = 0x0303,
                   kDstColor = 0x0306;

// The negated test sends NaN to 0 along with zero and negatives. Adding a half rounds to nearest:
// 0.5 gives 127.5 + 0.5, so 128.
uint8_t toByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

BlendFunc SkeletonGeometry::blendFunc(BlendMode mode) {
    // Factors for premultiplied colour.
    switch (mode) {
        case BlendMode::additive: return {kOne, kOne};
        case BlendMode::multiply: return {kDstColor, kOneMinusSrcAlpha};
        case BlendMode::screen: return {kOne, kOneMinusSrcColor};
        case BlendMode::normal: break;
    }
    return {kOne, kOneMinusSrcAlpha};
}

void SkeletonGeometry::build(Skeleton& skeleton, const AffineTransform& toWorld, const Color3B& tint, uint8_t opacity) {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _clipping.end();
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f, ta = opacity / 255.0f;
    for (int slotIndex : skeleton.getDrawOrder()) {
        const Slot& slot = skeleton.getSlots()[slotIndex];
        const Attachment* att = slot.getAttachment();
        if (att && att->type == AttachmentType::clipping) {
            _clipping.start(skeleton, slot, static_cast<const ClippingAttachment&>(*att));
            continue;
        }
        addSlot(skeleton, slot, toWorld, tr, tg, tb, ta, kQuad);
        // Runs for slots that drew nothing too, since an empty or invisible slot can be the one
        // that ends the clip.
        _clipping.endAfter(slotIndex);
    }
    _clipping.end();
}

void SkeletonGeometry::addSlot(Skeleton& skeleton, const Slot& slot, const AffineTransform& toWorld, float tr, float tg,
                               float tb, float ta, const uint16_t* quad) {
    const Attachment* att = slot.getAttachment();
    if (!att || !att->region || (att->type != AttachmentType::region && att->type != AttachmentType::mesh)) return;
    const Color4F& sc = slot.getColor();
    const Color4F& ac = att->color;
    float a = sc.a * ac.a * ta;
    if (!(a > 0)) return;
    size_t n = skeleton.computeWorldVertices(slot, _positions);
    const float* positions = _positions.data();
    const float* uvs;
    const uint16_t* tris;
    size_t triCount;
    if (att->type == AttachmentType::region) {
        uvs = static_cast<const RegionAttachment*>(att)->uvs;
        tris = quad;
        triCount = 6;
    } else {
        const auto* m = static_cast<const MeshAttachment*>(att);
        uvs = m->uvs.data();
        tris = m->triangles.data();
        triCount = m->triangles.size();
    }
    if (n == 0 || triCount == 0) return;
    if (_clipping.isClipping()) {
        // The clipper's output has its own vertices and triangles, so the pointers and counts
        // below switch over together; a mix would make indices point into the wrong list.
        _clipping.clip(positions, uvs, n, tris, triCount);
        positions = _clipping.getPositions().data();
        uvs = _clipping.getUVs().data();
        tris = _clipping.getTriangles().data();
        n = _clipping.getPositions().size() / 2;
        triCount = _clipping.getTriangles().size();
        if (n == 0 || triCount == 0) return;
    }
    // Alpha is multiplied into the channels because the blend factors expect it: white at alpha
    // 0.5 becomes 128, 128, 128, 128.
    Color4B color(toByte(sc.r * ac.r * tr * a), toByte(sc.g * ac.g * tg * a), toByte(sc.b * ac.b * tb * a), toByte(a));
    BlendFunc blend = blendFunc(slot.getData().blend);
    Color3B dark(0, 0, 0);
    if (slot.getData().hasDark) {
        const Color4F& d = slot.getDarkColor();
        dark = Color3B(toByte(d.r * tr), toByte(d.g * tg), toByte(d.b * tb));
    }
    // With at most 65535 vertices in a batch, the highest index is 65534, which fits in 16 bits.
    if (_batches.empty() || _batches.back().region != att->region || _batches.back().blend != blend ||
        _batches.back().dark != dark || _batches.back().vertexCount + n > 65535) {
        SkeletonBatch b;
        b.region = att->region;
        b.page = att->region->page;
        b.blend = blend;
        b.dark = dark;
        b.firstVertex = _vertices.size();
        b.firstIndex = _indices.size();
        _batches.push_back(b);
    }
    SkeletonBatch& batch = _batches.back();
    // Taken before vertexCount grows. Triangles count from the slot's own first vertex, so with 4
    // vertices already in the batch, index 2 becomes 6.
    const uint16_t base = static_cast<uint16_t>(batch.vertexCount);
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = toWorld.apply({positions[2 * i], positions[2 * i + 1]});
        _vertices.push_back({p.x, p.y, uvs[2 * i], uvs[2 * i + 1], color});
    }
    for (size_t i = 0; i < triCount; ++i) _indices.push_back(static_cast<uint16_t>(base + tris[i]));
    batch.vertexCount += n;
    batch.indexCount += triCount;
}

}  // namespace engine
