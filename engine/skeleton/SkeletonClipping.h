#pragma once
// Cuts triangles to a clipping attachment's polygon. The polygon (any simple polygon, convex
// or not) is split into triangles once per clip; each drawn triangle is cut against each of
// them, so what stays is exactly the part inside. Texture coordinates follow the cut.
//
//   clipping.start(skeleton, slot, clip);           // at the clipping attachment's slot
//   if (clipping.isClipping()) clipping.clip(xy, uv, n, tris, count);   // then read the output
//   clipping.endAfter(slotIndex);                   // after every slot drawn or skipped
#include <cstdint>
#include <vector>

#include "engine/skeleton/Skeleton.h"

namespace engine {

class SkeletonClipping {
public:
    // Starts clipping with the polygon the attachment has in the slot (ignored while a clip is
    // already on: clips do not nest).
    void start(Skeleton& skeleton, const Slot& slot, const ClippingAttachment& clip);
    // Ends the clip after its end slot.
    void endAfter(int slotIndex);
    void end();
    bool isClipping() const { return _active; }

    // Clips triangles given by skeleton-space positions and texture coordinates (x, y pairs
    // each) and 16-bit indices; the result replaces the previous output.
    void clip(const float* positions, const float* uvs, size_t vertexCount, const uint16_t* triangles, size_t indexCount);
    const std::vector<float>& getPositions() const { return _outPositions; }
    const std::vector<float>& getUVs() const { return _outUVs; }
    const std::vector<uint16_t>& getTriangles() const { return _outTriangles; }

private:
    bool _active = false;
    int _endSlot = -1;
    std::vector<float> _polygon;
    std::vector<float> _pieces;  // counter-clockwise triangles of the polygon, 6 floats each
    std::vector<float> _outPositions, _outUVs;
    std::vector<uint16_t> _outTriangles;
    std::vector<float> _work, _next;  // x, y, u, v per point
    std::vector<int> _corners;
};

}  // namespace engine
