#pragma once
// The set-up of a skeleton as a file describes it: bones, slots, skins with their attachments,
// and animations. It is stateless and shared: every skeleton made from it poses its own copy
// of the bones and slots (see Skeleton). SkeletonJson reads it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"

namespace engine {

// What a bone takes from its parent's world transform.
enum class TransformMode { normal, onlyTranslation, noRotationOrReflection, noScale, noScaleOrReflection };

enum class BlendMode { normal, additive, multiply, screen };

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // always a lower index: parents come first
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    TransformMode transform = TransformMode::normal;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color4F color;                // straight alpha
    // Two-colour tint: the colour the picture's dark parts take (alpha unused).
    bool hasDark = false;
    Color4F dark{0, 0, 0, 1};
    std::string attachmentName;   // shown in the set-up pose; "" for none
    BlendMode blend = BlendMode::normal;
};

enum class AttachmentType { region, mesh, path, clipping, point, boundingBox };

struct Attachment {
    explicit Attachment(AttachmentType t) : type(t) {}
    virtual ~Attachment() = default;
    AttachmentType type;
    std::string name;
    std::string path;  // the atlas region's name
    Color4F color;
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it: nothing is drawn
};

// A picture on a rectangle placed in its bone's space.
struct RegionAttachment : Attachment {
    RegionAttachment() : Attachment(AttachmentType::region) {}
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    // Corners of the packed picture in bone space: bottom-left, bottom-right, top-left,
    // top-right (x, y pairs), and their page texture coordinates in the same order.
    float corners[8] = {};
    float uvs[8] = {};
};

// Attachments made of points. Unweighted vertices sit in the slot's bone space; weighted ones
// are a weighted sum of positions in several bones' spaces.
struct VertexAttachment : Attachment {
    explicit VertexAttachment(AttachmentType t) : Attachment(t) {}
    int vertexCount = 0;
    std::vector<float> vertices;  // unweighted: x, y per vertex
    // Weighted: per vertex, its bone count followed by that many bone indices (in `bones`),
    // and per influence x, y, weight (in `weights`).
    std::vector<int> bones;
    std::vector<float> weights;
    // Deform keys made for this attachment also move `deformSource`'s: a linked mesh that
    // inherits deform names its parent here.
    const VertexAttachment* deformSource = this;
    bool isWeighted() const { return !bones.empty(); }
    // Floats a deform key holds: x, y per vertex, or per influence when weighted.
    size_t deformSize() const { return isWeighted() ? weights.size() / 3 * 2 : vertices.size(); }
};

// Triangles over a picture.
struct MeshAttachment : VertexAttachment {
    MeshAttachment() : VertexAttachment(AttachmentType::mesh) {}
    std::vector<float> regionUVs;  // as in the file: 0..1 over the picture, v down
    std::vector<float> uvs;        // page texture coordinates
    std::vector<uint16_t> triangles;
    int hull = 0;
};

// A chain of cubic curves: per curve point its incoming handle, the point, its outgoing handle.
// Bones follow it through a path constraint; it is never drawn.
struct PathAttachment : VertexAttachment {
    PathAttachment() : VertexAttachment(AttachmentType::path) {}
    bool closed = false;
    bool constantSpeed = true;
    std::vector<float> lengths;  // length of the path at the end of each curve, in set-up pose
};

// A polygon that clips what the slots after it draw, up to and including `endSlot`.
struct ClippingAttachment : VertexAttachment {
    ClippingAttachment() : VertexAttachment(AttachmentType::clipping) {}
    int endSlot = -1;  // -1: to the end of the draw order
};

// A polygon kept for hit tests; never drawn.
struct BoundingBoxAttachment : VertexAttachment {
    BoundingBoxAttachment() : VertexAttachment(AttachmentType::boundingBox) {}
};

// A named point and direction in bone space (where a muzzle or a hand is); never drawn.
struct PointAttachment : Attachment {
    PointAttachment() : Attachment(AttachmentType::point) {}
    float x = 0, y = 0, rotation = 0;
};

inline bool isVertexAttachment(AttachmentType t) {
    return t == AttachmentType::mesh || t == AttachmentType::path || t == AttachmentType::clipping ||
           t == AttachmentType::boundingBox;
}

// Bends bones so that the tip of the last reaches a target bone: one bone turns to point at
// it, two bones bend at the joint between them.
struct IkConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;  // one, or a parent and its child
    int target = 0;
    float mix = 1, softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false, uniform = false;
};

// Moves bones towards a target bone's world (or local) transform plus offsets.
struct TransformConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;
    int target = 0;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool relative = false, local = false;
};

enum class PositionMode { fixed, percent };
enum class SpacingMode { length, fixed, percent };
enum class RotateMode { tangent, chain, chainScale };

// Lays bones along the path attachment a target slot shows.
struct PathConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;
    int target = 0;  // slot index
    PositionMode positionMode = PositionMode::percent;
    SpacingMode spacingMode = SpacingMode::length;
    RotateMode rotateMode = RotateMode::tangent;
    float offsetRotation = 0, position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    std::string audioPath;
    float volume = 1, balance = 0;
};

// Named attachments per slot. Entries keep the file's order.
class Skin {
public:
    struct Entry {
        int slot;
        std::string name;
        std::unique_ptr<Attachment> attachment;
    };

    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& getName() const { return _name; }
    const std::vector<Entry>& getEntries() const { return _entries; }
    const Attachment* getAttachment(int slot, const std::string& name) const;
    // A second attachment under the same slot and name replaces the first.
    void addAttachment(int slot, const std::string& name, std::unique_ptr<Attachment> attachment);

private:
    static std::string key(int slot, const std::string& name);
    std::string _name;
    std::vector<Entry> _entries;
    std::unordered_map<std::string, size_t> _index;
};

class SkeletonData : public Ref {
public:
    std::string name;         // the file it came from
    std::string version;      // editor version of the export
    float width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<IkConstraintData> ikConstraints;
    std::vector<TransformConstraintData> transformConstraints;
    std::vector<PathConstraintData> pathConstraints;
    std::vector<EventData> events;
    RefPtr<Atlas> atlas;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    int findIkConstraint(const std::string& name) const;
    int findTransformConstraint(const std::string& name) const;
    int findPathConstraint(const std::string& name) const;
    int findEvent(const std::string& name) const;
};

}  // namespace engine
