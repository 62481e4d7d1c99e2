#pragma once
// One posed instance of skeleton data: its bones with local and world transforms, its slots
// with colour and attachment, the draw order, the current skin and the flips. Animations and
// the code pose it; world transforms are recomputed on demand after any local change.
//
// Space: "skeleton space" is the node's own space (y up, origin at the skeleton's root).
// Rotations here are degrees counter-clockwise, as the file writes them (scene-graph nodes
// turn clockwise). Flips mirror the whole pose about the skeleton's origin.
//
//   Skeleton skeleton(data);
//   skeleton.findBone("head")->setRotation(15);
//   Vec2 p = skeleton.findBone("head")->getWorldPosition();
//   // Show in slot "hair" what skin "pifu3" holds under the slot's set-up attachment name:
//   Slot* hair = skeleton.findSlot("hair");
//   hair->setAttachment(data->findSkin("pifu3")->getAttachment(hair->getData().index, hair->getData().attachmentName));
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;

class Bone {
public:
    const BoneData& getData() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    Bone* getParent() const;

    // Local transform, relative to the parent bone.
    float getX() const { return _x; }
    float getY() const { return _y; }
    float getRotation() const { return _rotation; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getShearX() const { return _shearX; }
    float getShearY() const { return _shearY; }
    void setPosition(float x, float y);
    void setRotation(float degrees);
    void setScale(float sx, float sy);
    void setShear(float sx, float sy);
    void setToSetupPose();

    // World values in skeleton space, flips included.
    Vec2 getWorldPosition() const;
    // Direction of the bone's x axis, degrees counter-clockwise.
    float getWorldRotation() const;
    // Bone space to skeleton space.
    AffineTransform getWorldTransform() const;

private:
    friend class Skeleton;
    friend class ConstraintSolver;
    Skeleton* _skeleton = nullptr;
    const BoneData* _data = nullptr;
    float _x = 0, _y = 0, _rotation = 0, _scaleX = 1, _scaleY = 1, _shearX = 0, _shearY = 0;
    // Unflipped world transform: x' = a*x + b*y + worldX, y' = c*x + d*y + worldY.
    float _a = 1, _b = 0, _c = 0, _d = 1, _worldX = 0, _worldY = 0;
};

class Slot {
public:
    const SlotData& getData() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    Bone& getBone() const;
    // Straight alpha, 0..1; multiplies the attachment's colour.
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& c) { _color = c; }
    // What the slot shows; null for nothing. Any attachment of the skeleton's data may be set,
    // whichever skin holds it.
    const Attachment* getAttachment() const { return _attachment; }
    // A new attachment that takes other deform keys than the old one drops the deform.
    void setAttachment(const Attachment* a);
    // Two-colour tint: what the picture's dark parts become (alpha unused).
    const Color4F& getDarkColor() const { return _dark; }
    void setDarkColor(const Color4F& c) { _dark = c; }
    // Offsets of the attachment's vertices (or weighted influences) from its set-up pose, as
    // deform keys set them; empty for none.
    std::vector<float>& getDeform() { return _deform; }
    const std::vector<float>& getDeform() const { return _deform; }

private:
    friend class Skeleton;
    Skeleton* _skeleton = nullptr;
    const SlotData* _data = nullptr;
    Color4F _color;
    Color4F _dark{0, 0, 0, 1};
    const Attachment* _attachment = nullptr;
    std::vector<float> _deform;
};

// The posed values of constraints; animations key them, the set-up pose restores them.
struct IkConstraint {
    const IkConstraintData* data = nullptr;
    float mix = 1, softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false;
};

struct TransformConstraint {
    const TransformConstraintData* data = nullptr;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
};

struct PathConstraint {
    const PathConstraintData* data = nullptr;
    float position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
};

class Skeleton {
public:
    explicit Skeleton(RefPtr<SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *_data; }
    SkeletonData* getDataRef() const { return _data.get(); }
    std::vector<Bone>& getBones() { return _bones; }
    const std::vector<Bone>& getBones() const { return _bones; }
    std::vector<Slot>& getSlots() { return _slots; }
    const std::vector<Slot>& getSlots() const { return _slots; }
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    std::vector<IkConstraint>& getIkConstraints() { return _ik; }
    std::vector<TransformConstraint>& getTransformConstraints() { return _transform; }
    std::vector<PathConstraint>& getPathConstraints() { return _path; }

    // Slot indices in drawing order, back to front.
    const std::vector<int>& getDrawOrder() const { return _drawOrder; }
    // Ignored unless it holds every slot once.
    void setDrawOrder(const std::vector<int>& order);
    void setSlotsDrawOrderToSetup();

    // The current skin; null until one is set (attachments then come from the default skin).
    const Skin* getSkin() const { return _skin; }
    // Switches skin: a slot showing the old skin's attachment gets the new skin's attachment
    // of the same name; without an old skin each slot's set-up attachment is taken from the
    // new skin where it has one. False (nothing changes) for an unknown name.
    bool setSkin(const std::string& name);
    // The attachment under a slot and name in the current skin, else in the default skin.
    const Attachment* getAttachment(int slot, const std::string& name) const;
    // Shows the named attachment in the slot ("" shows none). False when the slot or the
    // attachment does not exist.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    void setFlipX(bool f);
    void setFlipY(bool f);
    bool getFlipX() const { return _flipX; }
    bool getFlipY() const { return _flipY; }

    // Recomputes the world transforms if a local value changed since the last time: bones
    // from their local values, then each constraint in its order, each followed by the bones
    // below the ones it moved.
    void updateWorldTransform();
    void markDirty() { _dirty = true; }

    // Skeleton-space vertex positions (x, y pairs) of what a slot shows, its deform applied;
    // returns the vertex count (0 for no attachment, and for a point). `out` is resized to
    // 2 * vertex count floats.
    size_t computeWorldVertices(const Slot& slot, std::vector<float>& out);
    // The same for any vertex attachment placed as if the slot showed it.
    size_t computeWorldVertices(const Slot& slot, const VertexAttachment& attachment, std::vector<float>& out);
    // Bounds of everything the slots draw (clipping applied), in skeleton space; empty at the
    // origin when nothing is drawn.
    Rect getBounds();

private:
    friend class Bone;
    friend class Slot;
    friend class ConstraintSolver;
    // A bone's world transform from local values (x, y, rotation, scale x, y, shear x, y).
    void updateBone(Bone& bone, float x, float y, float rotation, float scaleX, float scaleY, float shearX, float shearY);
    void updateBone(Bone& bone);
    // The part of the parent's linear transform a bone takes (a, b, c, d), by its mode.
    static void inheritedLinear(const Bone& bone, const Bone& parent, float out[4]);
    // Recomputes from their local values the bones below the moved ones (not those).
    void updateBelow(const std::vector<int>& moved);
    RefPtr<SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<IkConstraint> _ik;
    std::vector<TransformConstraint> _transform;
    std::vector<PathConstraint> _path;
    // Constraints in update order: kind (0 IK, 1 transform, 2 path) and index.
    std::vector<std::pair<int, int>> _constraintOrder;
    std::vector<char> _below;  // scratch: bones under a moved bone
    // Scratch of the path constraints, kept so a frame allocates nothing.
    struct PathScratch {
        std::vector<float> spaces, lengths, world, points, curveEnds, positions;
    } _pathScratch;

    std::vector<int> _drawOrder;
    const Skin* _skin = nullptr;
    bool _flipX = false, _flipY = false;
    bool _dirty = true;
};

}  // namespace engine
