#pragma once
// A scene-graph node that shows and plays a skeleton: it owns one posed Skeleton and its
// AnimationState, advances them every frame by the frame's dt times its time scale, and draws
// the attachments as batched triangles. Rotations of bones are degrees counter-clockwise as
// the skeleton file writes them; bone positions are in the node's own space (convert with
// convertToWorldSpace). The node's content size stays zero, so its anchor does not move it.
//
// A missing or bad file gives an empty node (one log line names the file and the fault); every
// call on an empty node is harmless.
//
//   auto girl = SkeletonNode::create("girl.json", "girl.atlas");
//   girl->setAnimation(0, "idle", true);
//   girl->update(0);                         // the first pose, before the first frame
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonGeometry.h"

namespace engine {

class SkeletonNode : public Node {
public:
    static RefPtr<SkeletonNode> create(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    static RefPtr<SkeletonNode> create(const std::string& jsonFile, Atlas* atlas, float scale = 1);
    // Shares loaded data with other nodes.
    static RefPtr<SkeletonNode> createWithData(SkeletonData* data);

    bool initWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale);
    bool initWithFile(const std::string& jsonFile, Atlas* atlas, float scale);
    bool initWithData(SkeletonData* data);
    const char* typeName() const override { return "skeleton"; }

    // Null for an empty node.
    Skeleton* getSkeleton() const { return _skeleton.get(); }
    SkeletonData* getSkeletonData() const { return _skeleton ? _skeleton->getDataRef() : nullptr; }
    AnimationState* getState() const { return _state.get(); }

    // --- animation (see AnimationState) -------------------------------------------------
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTracks();
    void setCompleteListener(AnimationState::CompleteListener listener);
    // Told of every event key the playing animations pass, after the frame's pose.
    void setEventListener(AnimationState::EventListener listener);
    // Advances the animations by dt times the time scale and poses the skeleton; update(0)
    // poses it without advancing. Runs every frame while the node is in the running scene.
    void update(float dt) override;
    void setTimeScale(float s) { _timeScale = s; }
    float getTimeScale() const { return _timeScale; }

    // --- bones, slots, skins --------------------------------------------------------------
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    // The current skin's name ("" when none is set).
    std::string getSkinName() const;
    bool setSkin(const std::string& name);
    // Shows the named attachment (current skin, then default skin) in the slot; "" shows none.
    bool setAttachment(const std::string& slot, const std::string& attachment);

    // Mirror the whole skeleton about the node's origin.
    void setFlippedX(bool f);
    void setFlippedY(bool f);
    bool isFlippedX() const;
    bool isFlippedY() const;

    // What the slots show: in the node's own space, and in the parent's space.
    Rect getSkeletonBounds() const;
    Rect getBoundingBox() const override;

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    void onEnter() override;

private:
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    SkeletonGeometry _geometry;
    float _timeScale = 1;
};

}  // namespace engine
