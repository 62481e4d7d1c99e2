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
    void setAttachment(const Attachment* a) { _attachment = a; }

private:
    friend class Skeleton;
    Skeleton* _skeleton = nullptr;
    const SlotData* _data = nullptr;
    Color4F _color;
    const Attachment* _attachment = nullptr;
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

    // Recomputes the world transforms if a local value changed since the last time.
    void updateWorldTransform();
    void markDirty() { _dirty = true; }

    // Skeleton-space vertex positions (x, y pairs) of what a slot shows; returns the vertex
    // count (0 for no attachment). `out` must hold 2 * vertex count floats.
    size_t computeWorldVertices(const Slot& slot, std::vector<float>& out);
    // Bounds of everything the slots show, in skeleton space; empty at the origin when
    // nothing is shown.
    Rect getBounds();

private:
    friend class Bone;
    friend class Slot;
    RefPtr<SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<int> _drawOrder;
    const Skin* _skin = nullptr;
    bool _flipX = false, _flipY = false;
    bool _dirty = true;
};

}  // namespace engine
