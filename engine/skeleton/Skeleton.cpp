/*
 * Turns the local values of bones into world matrices, and those into vertex positions and bounds.
 * The bone setters only store a value and raise the skeleton's dirty flag; the next world query
 * then computes the bones in index order and runs the constraints, refreshing after each one the
 * bones under those it moved. The matrices are stored unflipped, and the flips come in as signs
 * when transforms or vertices are read out. Bones and slots point back to their skeleton and into
 * its data, so they depend on both staying in place.
 */
#include "engine/skeleton/Skeleton.h"

#include "engine/skeleton/ConstraintSolver.h"
#include "engine/skeleton/SkeletonClipping.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace

// --- Bone ----------------------------------------------------------------------------------

Bone* Bone::getParent() const {
    // A negative parent index marks a root. The pointer goes into the skeleton's bone array, which
    // the constructor sizes.
    return _data->parent < 0 ? nullptr : &_skeleton->_bones[_data->parent];
}

void Bone::setPosition(float x, float y) {
    _x = x;
    _y = y;
    // Nothing is computed here, so setting many values in a row costs one recomputation at the
    // next query.
    _skeleton->markDirty();
}

void Bone::setRotation(float degrees) {
    _rotation = degrees;
    _skeleton->markDirty();
}

void Bone::setScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
    _skeleton->markDirty();
}

void Bone::setShear(float sx, float sy) {
    _shearX = sx;
    _shearY = sy;
    _skeleton->markDirty();
}

void Bone::setToSetupPose() {
    _x = _data->x;
    _y = _data->y;
    _rotation = _data->rotation;
    _scaleX = _data->scaleX;
    _scaleY = _data->scaleY;
    _shearX = _data->shearX;
    _shearY = _data->shearY;
    _skeleton->markDirty();
}

AffineTransform Bone::getWorldTransform() const {
    // Must come before the matrix is read, which is stale after any setter. Although this method
    // is const, it may recompute the whole skeleton.
    _skeleton->updateWorldTransform();
    // The x flip negates everything that yields x (a, b, worldX) and the y flip everything that
    // yields y, which mirrors about the origin: with flipX a bone at worldX 10 reports -10.
    float fx = _skeleton->_flipX ? -1.0f : 1.0f, fy = _skeleton->_flipY ? -1.0f : 1.0f;
    // AffineTransform's b and c are the other way round from the bone's matrix.
    return {fx * _a, fy * _c, fx * _b, fy * _d, fx * _worldX, fy * _worldY};
}

Vec2 Bone::getWorldPosition() const {
    AffineTransform t = getWorldTransform();
    return {t.tx, t.ty};
}

float Bone::getWorldRotation() const {
    AffineTransform t = getWorldTransform();
    // The first column is the bone's x axis with the flips in it, so a bone turned to 30 degrees
    // reads 150 under flipX. The result lies in -180..180.
    return std::atan2(t.b, t.a) / kDegToRad;
}

Bone& Slot::getBone() const { return _skeleton->_bones[_data->bone]; }

void Slot::setAttachment(const Attachment* a) {
    if (a == _attachment) return;
    // The object whose deform keys an attachment takes, or null for no attachment and for types
    // without such vertices. Two attachments with the same source can therefore swap without
    // losing the deform.
    auto source = [](const Attachment* x) -> const VertexAttachment* {
        return x && isVertexAttachment(x->type) ? static_cast<const VertexAttachment*>(x)->deformSource : nullptr;
    };
    // Compared before the assignment below, because the old attachment is still needed here.
    if (source(a) != source(_attachment)) _deform.clear();
    _attachment = a;
}

// --- Skeleton ------------------------------------------------------------------------------

Skeleton::Skeleton(RefPtr<SkeletonData> data) : _data(std::move(data)) {
    // The array gets its full size before the loop, since growing it later would move the bones
    // that other code points to. The data pointers hold as long as the data's own lists are not
    // resized; _data keeps the data itself alive.
    _bones.resize(_data->bones.size());
    for (size_t i = 0; i < _bones.size(); ++i) {
        _bones[i]._skeleton = this;
        _bones[i]._data = &_data->bones[i];
    }
    _slots.resize(_data->slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) {
        _slots[i]._skeleton = this;
        _slots[i]._data = &_data->slots[i];
    }
    _ik.resize(_data->ikConstraints.size());
    _transform.resize(_data->transformConstraints.size());
    _path.resize(_data->pathConstraints.size());
    struct Ordered {
        int order, kind, index;
    };
    std::vector<Ordered> order;
    for (size_t i = 0; i < _ik.size(); ++i) {
        _ik[i].data = &_data->ikConstraints[i];
        order.push_back({_ik[i].data->order, 0, static_cast<int>(i)});
    }
    for (size_t i = 0; i < _transform.size(); ++i) {
        _transform[i].data = &_data->transformConstraints[i];
        order.push_back({_transform[i].data->order, 1, static_cast<int>(i)});
    }
    for (size_t i = 0; i < _path.size(); ++i) {
        _path[i].data = &_data->pathConstraints[i];
        order.push_back({_path[i].data->order, 2, static_cast<int>(i)});
    }
    // Stable, so equal orders keep the sequence in which they were pushed: IK, then transform,
    // then path, each by index. An IK of order 1, a transform of order 0 and a path of order 1 run
    // as transform, IK, path.
    std::stable_sort(order.begin(), order.end(), [](const Ordered& a, const Ordered& b) { return a.order < b.order; });
    for (const Ordered& o : order) _constraintOrder.emplace_back(o.kind, o.index);
    // Comes last because it reads the data pointers set above. No skin is chosen yet, so the slots
    // start with attachments of the default skin.
    setToSetupPose();
}

Bone* Skeleton::findBone(const std::string& name) {
    int i = _data->findBone(name);
    return i < 0 ? nullptr : &_bones[i];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int i = _data->findSlot(name);
    return i < 0 ? nullptr : &_slots[i];
}

void Skeleton::setDrawOrder(const std::vector<int>& order) {
    // The right length, no index out of range and no repeat together prove a permutation. For
    // three slots {2, 0, 1} is taken, while {0, 0, 2} fails at the second 0 and the old order
    // stays.
    if (order.size() != _slots.size()) return;
    std::vector<bool> seen(order.size(), false);
    for (int i : order) {
        if (i < 0 || i >= static_cast<int>(order.size()) || seen[i]) return;
        seen[i] = true;
    }
    _drawOrder = order;
}

void Skeleton::setSlotsDrawOrderToSetup() {
    _drawOrder.resize(_slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) _drawOrder[i] = static_cast<int>(i);
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = _data->findSkin(name);
    if (!skin) return false;
    // Choosing the current skin again succeeds without touching the slots, so attachments set by
    // hand since then remain.
    if (skin == _skin) return true;
    if (_skin) {
        for (const Skin::Entry& e : _skin->getEntries()) {
            Slot& slot = _slots[e.slot];
            // Compares pointers, not names: only a slot that shows this very attachment is
            // switched. Slots showing something else, and names the new skin lacks, keep what they
            // have.
            if (slot._attachment != e.attachment.get()) continue;
            if (const Attachment* a = skin->getAttachment(e.slot, e.name)) slot.setAttachment(a);
        }
    } else {
        // Without an old skin there is nothing to compare with, so a set-up attachment found in
        // the new skin replaces whatever the slot shows now.
        for (Slot& slot : _slots) {
            const std::string& setup = slot._data->attachmentName;
            if (setup.empty()) continue;
            if (const Attachment* a = skin->getAttachment(slot._data->index, setup)) slot.setAttachment(a);
        }
    }
    _skin = skin;
    return true;
}

const Attachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    // An empty name means "show nothing", so it is answered before any skin is asked.
    if (name.empty()) return nullptr;
    if (_skin)
        if (const Attachment* a = _skin->getAttachment(slot, name)) return a;
    return _data->defaultSkin ? _data->defaultSkin->getAttachment(slot, name) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    // Looked up before the slot is changed, so an unknown name leaves the slot as it was.
    const Attachment* a = getAttachment(slot->_data->index, attachmentName);
    if (!a) return false;
    slot->setAttachment(a);
    return true;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : _bones) b.setToSetupPose();
    for (IkConstraint& c : _ik) {
        c.mix = c.data->mix;
        c.softness = c.data->softness;
        c.bendDirection = c.data->bendDirection;
        c.compress = c.data->compress;
        c.stretch = c.data->stretch;
    }
    for (TransformConstraint& c : _transform) {
        c.rotateMix = c.data->rotateMix;
        c.translateMix = c.data->translateMix;
        c.scaleMix = c.data->scaleMix;
        c.shearMix = c.data->shearMix;
    }
    for (PathConstraint& c : _path) {
        c.position = c.data->position;
        c.spacing = c.data->spacing;
        c.rotateMix = c.data->rotateMix;
        c.translateMix = c.data->translateMix;
    }
    // Constraint values are plain fields without setters, so the flag is raised for them here.
    // Code that writes them through the getters has to call markDirty itself for the change to
    // take effect.
    markDirty();
}

void Skeleton::setSlotsToSetupPose() {
    setSlotsDrawOrderToSetup();
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        s._color = s._data->color;
        s._dark = s._data->dark;
        // Goes through the current skin first, so a reset keeps the chosen skin's look. The field
        // is written directly because the deform is cleared in any case.
        s._attachment = getAttachment(static_cast<int>(i), s._data->attachmentName);
        s._deform.clear();
    }
}

// Raises no dirty flag, as the stored bone matrices do not contain the flip.
void Skeleton::setFlipX(bool f) { _flipX = f; }
void Skeleton::setFlipY(bool f) { _flipY = f; }

void Skeleton::inheritedLinear(const Bone& bone, const Bone& p, float out[4]) {
    float pa = p._a, pb = p._b, pc = p._c, pd = p._d;
    switch (bone._data->transform) {
        case TransformMode::normal:
            break;
        case TransformMode::onlyTranslation:
            // Identity: the bone's own rotation and scale count as if it had no parent.
            pa = 1, pb = 0, pc = 0, pd = 1;
            break;
        case TransformMode::noRotationOrReflection: {
            // Keep the parent's scale along the skeleton's axes: x by the length of its x
            // axis, y so that the area scale (|determinant|) is kept.
            float sx = std::sqrt(pa * pa + pc * pc);
            float det = std::fabs(pa * pd - pb * pc);
            // A parent turned by 90 degrees and scaled by 2 and 3 has a=0, b=-3, c=2, d=0: sx is
            // 2, the determinant 6 and sy 3, so the turn is gone and the scale stays. If the x
            // axis has collapsed, the length of the y axis is used to avoid dividing by zero.
            float sy = sx > 1e-5f ? det / sx : std::sqrt(pb * pb + pd * pd);
            pa = sx, pb = 0, pc = 0, pd = sy;
            break;
        }
        case TransformMode::noScale:
        case TransformMode::noScaleOrReflection: {
            // Keep only the parent's rotation (and for noScale its mirroring): unit axes.
            float len = std::sqrt(pa * pa + pc * pc);
            // A parent whose x axis has no length counts as unrotated instead of causing a
            // division by zero.
            float cx = len > 1e-5f ? pa / len : 1.0f, sx = len > 1e-5f ? pc / len : 0.0f;
            // A negative determinant means the parent mirrors. For a=2, d=-3, b=c=0, noScale gives
            // (1, 0, 0, -1) and noScaleOrReflection gives (1, 0, 0, 1).
            float mirror = (bone._data->transform == TransformMode::noScale && pa * pd - pb * pc < 0) ? -1.0f : 1.0f;
            // The y axis is built at a right angle to the x axis, so the parent's shear is dropped
            // too.
            pa = cx, pc = sx, pb = -sx * mirror, pd = cx * mirror;
            break;
        }
    }
    out[0] = pa, out[1] = pb, out[2] = pc, out[3] = pd;
}

// Works from its arguments, not the stored local values, so a bone can be placed with other values
// while its own stay untouched. The parent's world matrix must be up to date already.
void Skeleton::updateBone(Bone& bone, float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                          float shearY) {
    // Shear turns each axis on its own: rotation 30 with shearX 10 and shearY 0 puts the x axis at
    // 40 degrees and the y axis at 120.
    float rx = (rotation + shearX) * kDegToRad;
    float ry = (rotation + 90 + shearY) * kDegToRad;
    // Columns: where the bone's x and y axes point in the parent's space.
    float la = std::cos(rx) * scaleX, lc = std::sin(rx) * scaleX;
    float lb = std::cos(ry) * scaleY, ld = std::sin(ry) * scaleY;
    if (bone._data->parent < 0) {
        bone._a = la, bone._b = lb, bone._c = lc, bone._d = ld;
        bone._worldX = x;
        bone._worldY = y;
        return;
    }
    const Bone& p = _bones[bone._data->parent];
    // The origin goes through the parent's full matrix in every mode; the mode only changes what
    // the axes inherit below.
    bone._worldX = p._a * x + p._b * y + p._worldX;
    bone._worldY = p._c * x + p._d * y + p._worldY;
    float m[4];
    inheritedLinear(bone, p, m);
    // Matrix product of the inherited part and the local axes. Under a parent turned by 90 degrees
    // (0, -1, 1, 0), a local x axis of (1, 0) becomes a=0, c=1.
    bone._a = m[0] * la + m[1] * lc;
    bone._b = m[0] * lb + m[1] * ld;
    bone._c = m[2] * la + m[3] * lc;
    bone._d = m[2] * lb + m[3] * ld;
}

void Skeleton::updateBone(Bone& b) {
    updateBone(b, b._x, b._y, b._rotation, b._scaleX, b._scaleY, b._shearX, b._shearY);
}

void Skeleton::updateBelow(const std::vector<int>& moved) {
    // Parents come before their children, so one pass in index order marks every descendant.
    _below.assign(_bones.size(), 0);
    // 2 marks a moved bone, 1 a recomputed descendant, 0 an untouched bone. In a chain 0-1-2-3
    // with bone 1 moved, bones 2 and 3 are recomputed. Moved bones are skipped even under another
    // moved bone, as recomputing them from local values would undo the constraint.
    for (int i : moved) _below[i] = 2;
    for (size_t i = 0; i < _bones.size(); ++i) {
        int parent = _bones[i]._data->parent;
        if (_below[i] == 2 || parent < 0 || !_below[parent]) continue;
        _below[i] = 1;
        updateBone(_bones[i]);
    }
}

void Skeleton::updateWorldTransform() {
    if (!_dirty) return;
    // Cleared before the work, so a call back into this method while constraints run returns at
    // once instead of starting over.
    _dirty = false;
    for (Bone& bone : _bones) updateBone(bone);
    for (const auto& [kind, index] : _constraintOrder) {
        const std::vector<int>* moved = nullptr;
        if (kind == 0) moved = ConstraintSolver::apply(*this, _ik[index]);
        else if (kind == 1) moved = ConstraintSolver::apply(*this, _transform[index]);
        else moved = ConstraintSolver::apply(*this, _path[index]);
        // Done after each constraint, not once at the end, so that the next one sees descendants
        // already in their new place.
        if (moved) updateBelow(*moved);
    }
}

size_t Skeleton::computeWorldVertices(const Slot& slot, std::vector<float>& out) {
    const Attachment* att = slot._attachment;
    // Here, and for types without vertices, `out` keeps its old content, so callers must go by the
    // returned count and not by the size of `out`.
    if (!att) return 0;
    if (att->type == AttachmentType::region) {
        updateWorldTransform();
        const float fx = _flipX ? -1.0f : 1.0f, fy = _flipY ? -1.0f : 1.0f;
        const auto& r = static_cast<const RegionAttachment&>(*att);
        const Bone& b = _bones[slot._data->bone];
        out.resize(8);
        for (int i = 0; i < 4; ++i) {
            float x = r.corners[2 * i], y = r.corners[2 * i + 1];
            out[2 * i] = fx * (b._a * x + b._b * y + b._worldX);
            out[2 * i + 1] = fy * (b._c * x + b._d * y + b._worldY);
        }
        return 4;
    }
    if (!isVertexAttachment(att->type)) return 0;
    return computeWorldVertices(slot, static_cast<const VertexAttachment&>(*att), out);
}

size_t Skeleton::computeWorldVertices(const Slot& slot, const VertexAttachment& m, std::vector<float>& out) {
    updateWorldTransform();
    const float fx = _flipX ? -1.0f : 1.0f, fy = _flipY ? -1.0f : 1.0f;
    out.resize(2 * static_cast<size_t>(m.vertexCount));
    // Deform offsets count only when they were made for this attachment's vertices.
    const std::vector<float>& deform = slot._deform;
    // This overload can be given an attachment the slot does not show, so identity is checked as
    // well as size. The size test also rejects an empty deform when offsets would be expected.
    const bool deformed = slot._attachment == &m && deform.size() == m.deformSize();
    if (!m.isWeighted()) {
        const Bone& b = _bones[slot._data->bone];
        for (int i = 0; i < m.vertexCount; ++i) {
            float x = m.vertices[2 * i], y = m.vertices[2 * i + 1];
            if (deformed) x += deform[2 * i], y += deform[2 * i + 1];
            out[2 * i] = fx * (b._a * x + b._b * y + b._worldX);
            out[2 * i + 1] = fy * (b._c * x + b._d * y + b._worldY);
        }
        return static_cast<size_t>(m.vertexCount);
    }
    // Three cursors run through packed lists: `bones` holds a count and then that many bone
    // indices per vertex, `weights` holds x, y, weight per influence, and the deform two floats
    // per influence. After a first vertex with two influences bi is 3, wi 6 and di 4.
    size_t bi = 0, wi = 0, di = 0;
    for (int i = 0; i < m.vertexCount; ++i) {
        int count = m.bones[bi++];
        float wx = 0, wy = 0;
        for (int k = 0; k < count; ++k, wi += 3, di += 2) {
            const Bone& b = _bones[m.bones[bi++]];
            float x = m.weights[wi], y = m.weights[wi + 1], w = m.weights[wi + 2];
            if (deformed) x += deform[di], y += deform[di + 1];
            // Each influence stores the point in its own bone's space, and the weighted world
            // positions are added up. The weights are used as stored, without normalising.
            wx += (b._a * x + b._b * y + b._worldX) * w;
            wy += (b._c * x + b._d * y + b._worldY) * w;
        }
        out[2 * i] = fx * wx;
        out[2 * i + 1] = fy * wy;
    }
    return static_cast<size_t>(m.vertexCount);
}

// Follows the draw order because a clip affects the slots drawn after it. Slot colours are not
// looked at, so a fully transparent slot still counts.
Rect Skeleton::getBounds() {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    std::vector<float> v, uvs;
    SkeletonClipping clipping;
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    for (int slotIndex : _drawOrder) {
        const Slot& slot = _slots[slotIndex];
        const Attachment* att = slot._attachment;
        if (att && att->type == AttachmentType::clipping) {
            clipping.start(*this, slot, static_cast<const ClippingAttachment&>(*att));
            continue;
        }
        if (att && (att->type == AttachmentType::region || att->type == AttachmentType::mesh)) {
            size_t n = computeWorldVertices(slot, v);
            const float* points = v.data();
            if (clipping.isClipping()) {
                // The clipper interpolates texture coordinates along with positions, so it needs
                // an array of matching size; zeros do, as only positions are read back.
                uvs.assign(2 * n, 0.0f);
                if (att->type == AttachmentType::region) {
                    clipping.clip(v.data(), uvs.data(), n, kQuad, 6);
                } else {
                    const auto& mesh = static_cast<const MeshAttachment&>(*att);
                    clipping.clip(v.data(), uvs.data(), n, mesh.triangles.data(), mesh.triangles.size());
                }
                // Points into the clipper's own buffer, which the next clip call overwrites. A
                // slot cut away completely gives n = 0 and adds nothing.
                points = clipping.getPositions().data();
                n = clipping.getPositions().size() / 2;
            }
            for (size_t i = 0; i < n; ++i) {
                float x = points[2 * i], y = points[2 * i + 1];
                // The first point seeds the box, so the origin is not drawn into it: (5, 5) and
                // (8, 9) give a rectangle at (5, 5) of size 3 by 4.
                if (!any) {
                    minX = maxX = x, minY = maxY = y;
                    any = true;
                }
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        // Comes after the slot is measured, so the end slot itself is still clipped.
        clipping.endAfter(slotIndex);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
