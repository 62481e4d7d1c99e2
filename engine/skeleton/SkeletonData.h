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
    std::string attachmentName;   // shown in the set-up pose; "" for none
    BlendMode blend = BlendMode::normal;
};

enum class AttachmentType { region, mesh };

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

// Triangles over a picture. Unweighted vertices sit in the slot's bone space; weighted ones
// are a weighted sum of positions in several bones' spaces.
struct MeshAttachment : Attachment {
    MeshAttachment() : Attachment(AttachmentType::mesh) {}
    int vertexCount = 0;
    std::vector<float> regionUVs;  // as in the file: 0..1 over the picture, v down
    std::vector<float> uvs;        // page texture coordinates
    std::vector<uint16_t> triangles;
    std::vector<float> vertices;   // unweighted: x, y per vertex
    // Weighted: per vertex, its bone count followed by that many bone indices (in `bones`),
    // and per influence x, y, weight (in `weights`).
    std::vector<int> bones;
    std::vector<float> weights;
    int hull = 0;
    bool isWeighted() const { return !bones.empty(); }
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
    RefPtr<Atlas> atlas;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
};

}  // namespace engine
