/*
 * Puts an animated skeleton into the scene graph as a node. The init functions build a skeleton,
 * which holds the pose, and an animation state, which changes it over time. After that, each
 * update advances the state, writes it into the skeleton and then lets listeners run, while draw
 * turns the current pose into batches for the renderer. Without skeleton data both objects stay
 * null, and the methods here then do nothing or return false, null or an empty value.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>

#include "engine/skeleton/SkeletonJson.h"

namespace engine {

RefPtr<SkeletonNode> SkeletonNode::create(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    RefPtr<SkeletonNode> n(new SkeletonNode());
    // The result is ignored, so the caller gets a node even when loading fails.
    n->initWithFile(jsonFile, atlasFile, scale);
    return n;
}

RefPtr<SkeletonNode> SkeletonNode::create(const std::string& jsonFile, Atlas* atlas, float scale) {
    RefPtr<SkeletonNode> n(new SkeletonNode());
    n->initWithFile(jsonFile, atlas, scale);
    return n;
}

RefPtr<SkeletonNode> SkeletonNode::createWithData(SkeletonData* data) {
    RefPtr<SkeletonNode> n(new SkeletonNode());
    n->initWithData(data);
    return n;
}

bool SkeletonNode::initWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    RefPtr<Atlas> atlas = Atlas::createFromFile(atlasFile);
    // The local atlas reference ends with this call; draw() later takes the atlas from the
    // skeleton data.
    return initWithFile(jsonFile, atlas.get(), scale);
}

bool SkeletonNode::initWithFile(const std::string& jsonFile, Atlas* atlas, float scale) {
    RefPtr<SkeletonData> data = SkeletonJson::readFile(jsonFile, atlas, scale);
    return initWithData(data.get());
}

bool SkeletonNode::initWithData(SkeletonData* data) {
    // An empty node is still a node: callers go on using it without checks.
    if (!init()) return false;
    // Skeleton and state are created together below or not at all, which is why update() tests
    // only the state before using both.
    if (!data) return true;
    _skeleton = std::make_unique<Skeleton>(RefPtr<SkeletonData>(data));
    _state = std::make_unique<AnimationState>(data);
    // Compute world transforms once now, so bones and bounds can be used before the first update.
    _skeleton->updateWorldTransform();
    return true;
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return _state && _state->setAnimation(track, name, loop);
}

bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return _state && _state->addAnimation(track, name, loop, delay);
}

void SkeletonNode::clearTracks() {
    if (_state) _state->clearTracks();
}

void SkeletonNode::setCompleteListener(AnimationState::CompleteListener listener) {
    if (_state) _state->setCompleteListener(std::move(listener));
}

void SkeletonNode::setEventListener(AnimationState::EventListener listener) {
    if (_state) _state->setEventListener(std::move(listener));
}

void SkeletonNode::update(float dt) {
    if (!_state) return;
    // Keep the node alive through listeners that remove it from the scene.
    RefPtr<SkeletonNode> self(this);
    // The time scale affects this node alone: at 0.5, a frame of 0.016 s advances its animations
    // by 0.008 s.
    _state->update(dt * _timeScale);
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
    // Dispatch comes last, so listeners see this frame's finished pose and no member is touched
    // after they run.
    _state->dispatchEvents();
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

Bone* SkeletonNode::findBone(const std::string& name) const { return _skeleton ? _skeleton->findBone(name) : nullptr; }

Slot* SkeletonNode::findSlot(const std::string& name) const { return _skeleton ? _skeleton->findSlot(name) : nullptr; }

// An empty string means either no skeleton or no skin set.
std::string SkeletonNode::getSkinName() const {
    return _skeleton && _skeleton->getSkin() ? _skeleton->getSkin()->getName() : std::string();
}

bool SkeletonNode::setSkin(const std::string& name) { return _skeleton && _skeleton->setSkin(name); }

bool SkeletonNode::setAttachment(const std::string& slot, const std::string& attachment) {
    return _skeleton && _skeleton->setAttachment(slot, attachment);
}

void SkeletonNode::setFlippedX(bool f) {
    if (_skeleton) _skeleton->setFlipX(f);
}

void SkeletonNode::setFlippedY(bool f) {
    if (_skeleton) _skeleton->setFlipY(f);
}

bool SkeletonNode::isFlippedX() const { return _skeleton && _skeleton->getFlipX(); }

bool SkeletonNode::isFlippedY() const { return _skeleton && _skeleton->getFlipY(); }

Rect SkeletonNode::getSkeletonBounds() const { return _skeleton ? _skeleton->getBounds() : Rect(); }

// The bounds are in the node's own space; the transform takes them into the parent's.
Rect SkeletonNode::getBoundingBox() const {
    Rect local = getSkeletonBounds();
    return getNodeToParentTransform().applyRect(local);
}

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (!_skeleton) return;
    // World transform, colour and opacity go in here, so the geometry is rebuilt on every draw.
    _geometry.build(*_skeleton, worldTransform, getDisplayedColor(), getDisplayedOpacity());
    const Atlas* atlas = _skeleton->getData().atlas.get();
    if (!atlas) return;
    const auto& vertices = _geometry.getVertices();
    const auto& indices = _geometry.getIndices();
    for (const SkeletonBatch& b : _geometry.getBatches()) {
        Texture* texture = atlas->getRegionTexture(*b.region);
        if (!texture) continue;
        // Indices count from the batch's first vertex: with firstVertex 8, index 0 means
        // vertices[8]. That lets the four-vertex copy below replace the pointer without changing
        // the indices.
        const Vertex* drawn = &vertices[b.firstVertex];
        // A region's quad covers its whole rectangle, often mostly transparent: only its
        // visible part is shaded.
        Vertex quad[4];
        if (b.vertexCount == 4) {
            std::copy(drawn, drawn + 4, quad);
            // The cut works on the copy, leaving the shared geometry as built; false means there
            // is nothing to draw.
            if (!cutQuadToDrawnBox(*texture, quad)) continue;
            drawn = quad;
        }
        renderer.drawTriangles(texture, drawn, b.vertexCount, &indices[b.firstIndex], b.indexCount, b.blend, b.dark);
    }
    atlas->endDraw();
}

}  // namespace engine
