#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace

// --- Bone ----------------------------------------------------------------------------------

Bone* Bone::getParent() const {
    return _data->parent < 0 ? nullptr : &_skeleton->_bones[_data->parent];
}

void Bone::setPosition(float x, float y) {
    _x = x;
    _y = y;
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
    _skeleton->updateWorldTransform();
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
    return std::atan2(t.b, t.a) / kDegToRad;
}

Bone& Slot::getBone() const { return _skeleton->_bones[_data->bone]; }

// --- Skeleton ------------------------------------------------------------------------------

Skeleton::Skeleton(RefPtr<SkeletonData> data) : _data(std::move(data)) {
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
    if (skin == _skin) return true;
    if (_skin) {
        for (const Skin::Entry& e : _skin->getEntries()) {
            Slot& slot = _slots[e.slot];
            if (slot._attachment != e.attachment.get()) continue;
            if (const Attachment* a = skin->getAttachment(e.slot, e.name)) slot._attachment = a;
        }
    } else {
        for (Slot& slot : _slots) {
            const std::string& setup = slot._data->attachmentName;
            if (setup.empty()) continue;
            if (const Attachment* a = skin->getAttachment(slot._data->index, setup)) slot._attachment = a;
        }
    }
    _skin = skin;
    return true;
}

const Attachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (name.empty()) return nullptr;
    if (_skin)
        if (const Attachment* a = _skin->getAttachment(slot, name)) return a;
    return _data->defaultSkin ? _data->defaultSkin->getAttachment(slot, name) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->_attachment = nullptr;
        return true;
    }
    const Attachment* a = getAttachment(slot->_data->index, attachmentName);
    if (!a) return false;
    slot->_attachment = a;
    return true;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : _bones) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    setSlotsDrawOrderToSetup();
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        s._color = s._data->color;
        s._attachment = getAttachment(static_cast<int>(i), s._data->attachmentName);
    }
}

void Skeleton::setFlipX(bool f) { _flipX = f; }
void Skeleton::setFlipY(bool f) { _flipY = f; }

void Skeleton::updateWorldTransform() {
    if (!_dirty) return;
    _dirty = false;
    for (Bone& bone : _bones) {
        float rx = (bone._rotation + bone._shearX) * kDegToRad;
        float ry = (bone._rotation + 90 + bone._shearY) * kDegToRad;
        // Columns: where the bone's x and y axes point in the parent's space.
        float la = std::cos(rx) * bone._scaleX, lc = std::sin(rx) * bone._scaleX;
        float lb = std::cos(ry) * bone._scaleY, ld = std::sin(ry) * bone._scaleY;
        if (bone._data->parent < 0) {
            bone._a = la, bone._b = lb, bone._c = lc, bone._d = ld;
            bone._worldX = bone._x;
            bone._worldY = bone._y;
            continue;
        }
        const Bone& p = _bones[bone._data->parent];
        bone._worldX = p._a * bone._x + p._b * bone._y + p._worldX;
        bone._worldY = p._c * bone._x + p._d * bone._y + p._worldY;
        // The part of the parent's linear transform the bone inherits.
        float pa = p._a, pb = p._b, pc = p._c, pd = p._d;
        switch (bone._data->transform) {
            case TransformMode::normal:
                break;
            case TransformMode::onlyTranslation:
                pa = 1, pb = 0, pc = 0, pd = 1;
                break;
            case TransformMode::noRotationOrReflection: {
                // Keep the parent's scale along the skeleton's axes: x by the length of its x
                // axis, y so that the area scale (|determinant|) is kept.
                float sx = std::sqrt(pa * pa + pc * pc);
                float det = std::fabs(pa * pd - pb * pc);
                float sy = sx > 1e-5f ? det / sx : std::sqrt(pb * pb + pd * pd);
                pa = sx, pb = 0, pc = 0, pd = sy;
                break;
            }
            case TransformMode::noScale:
            case TransformMode::noScaleOrReflection: {
                // Keep only the parent's rotation (and for noScale its mirroring): unit axes.
                float len = std::sqrt(pa * pa + pc * pc);
                float cx = len > 1e-5f ? pa / len : 1.0f, sx = len > 1e-5f ? pc / len : 0.0f;
                float mirror = (bone._data->transform == TransformMode::noScale && pa * pd - pb * pc < 0) ? -1.0f : 1.0f;
                pa = cx, pc = sx, pb = -sx * mirror, pd = cx * mirror;
                break;
            }
        }
        bone._a = pa * la + pb * lc;
        bone._b = pa * lb + pb * ld;
        bone._c = pc * la + pd * lc;
        bone._d = pc * lb + pd * ld;
    }
}

size_t Skeleton::computeWorldVertices(const Slot& slot, std::vector<float>& out) {
    const Attachment* att = slot._attachment;
    if (!att) return 0;
    updateWorldTransform();
    const float fx = _flipX ? -1.0f : 1.0f, fy = _flipY ? -1.0f : 1.0f;
    if (att->type == AttachmentType::region) {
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
    const auto& m = static_cast<const MeshAttachment&>(*att);
    out.resize(2 * static_cast<size_t>(m.vertexCount));
    if (!m.isWeighted()) {
        const Bone& b = _bones[slot._data->bone];
        for (int i = 0; i < m.vertexCount; ++i) {
            float x = m.vertices[2 * i], y = m.vertices[2 * i + 1];
            out[2 * i] = fx * (b._a * x + b._b * y + b._worldX);
            out[2 * i + 1] = fy * (b._c * x + b._d * y + b._worldY);
        }
        return static_cast<size_t>(m.vertexCount);
    }
    size_t bi = 0, wi = 0;
    for (int i = 0; i < m.vertexCount; ++i) {
        int count = m.bones[bi++];
        float wx = 0, wy = 0;
        for (int k = 0; k < count; ++k, wi += 3) {
            const Bone& b = _bones[m.bones[bi++]];
            float x = m.weights[wi], y = m.weights[wi + 1], w = m.weights[wi + 2];
            wx += (b._a * x + b._b * y + b._worldX) * w;
            wy += (b._c * x + b._d * y + b._worldY) * w;
        }
        out[2 * i] = fx * wx;
        out[2 * i + 1] = fy * wy;
    }
    return static_cast<size_t>(m.vertexCount);
}

Rect Skeleton::getBounds() {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    std::vector<float> v;
    for (const Slot& slot : _slots) {
        size_t n = computeWorldVertices(slot, v);
        for (size_t i = 0; i < n; ++i) {
            float x = v[2 * i], y = v[2 * i + 1];
            if (!any) {
                minX = maxX = x, minY = maxY = y;
                any = true;
            }
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
