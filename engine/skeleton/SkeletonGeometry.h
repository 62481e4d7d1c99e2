#pragma once
// Turns a posed skeleton into textured triangles: world-space vertices with premultiplied
// colours, in draw order, cut to clipping attachments, and split into batches wherever the atlas
// region, the blend mode or the two-colour tint changes (or a batch would outgrow 16-bit
// indices): each region draws through a texture of its own part of the page, and the renderer
// joins consecutive batches that share a GL texture into one draw. Kept apart from the node so
// the vertex work can be measured and tested without a GL context.
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonClipping.h"

namespace engine {

struct SkeletonBatch {
    const AtlasRegion* region = nullptr;  // what the triangles sample
    int page = 0;                         // the region's atlas page
    BlendFunc blend{1, 0x0303};
    Color3B dark{0, 0, 0};  // the slots' two-colour tint (black: none)
    size_t firstVertex = 0, vertexCount = 0;
    // Indices count from the batch's first vertex.
    size_t firstIndex = 0, indexCount = 0;
};

class SkeletonGeometry {
public:
    // `toWorld` maps skeleton space to the world; tint and opacity multiply every slot colour.
    void build(Skeleton& skeleton, const AffineTransform& toWorld, const Color3B& tint, uint8_t opacity);

    const std::vector<Vertex>& getVertices() const { return _vertices; }
    const std::vector<uint16_t>& getIndices() const { return _indices; }
    const std::vector<SkeletonBatch>& getBatches() const { return _batches; }

    static BlendFunc blendFunc(BlendMode mode);

private:
    void addSlot(Skeleton& skeleton, const Slot& slot, const AffineTransform& toWorld, float tr, float tg, float tb,
                 float ta, const uint16_t* quad);
    SkeletonClipping _clipping;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    std::vector<SkeletonBatch> _batches;
    std::vector<float> _positions;
};

}  // namespace engine
