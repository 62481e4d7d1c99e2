/*
 * Finds the parts of loaded skeleton data by name. A skin keeps its attachments in a list plus an
 * index from slot and name to list position, while the other lookups scan their list and return
 * the first match, or -1 or null.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine {

std::string Skin::key(int slot, const std::string& name) {
    std::string k = std::to_string(slot);
    // The separator keeps keys apart: without it slot 1 with "2a" and slot 12 with "a" would both
    // be "12a".
    k += '\0';
    k += name;
    return k;
}

const Attachment* Skin::getAttachment(int slot, const std::string& name) const {
    auto it = _index.find(key(slot, name));
    return it == _index.end() ? nullptr : _entries[it->second].attachment.get();
}

void Skin::addAttachment(int slot, const std::string& name, std::unique_ptr<Attachment> attachment) {
    std::string k = key(slot, name);
    auto it = _index.find(k);
    if (it != _index.end()) {
        // A repeated slot and name replaces the attachment in place, so the positions in the index
        // stay valid.
        _entries[it->second].attachment = std::move(attachment);
        return;
    }
    // Runs before the push, while the size still equals the new entry's position.
    _index.emplace(std::move(k), _entries.size());
    _entries.push_back({slot, name, std::move(attachment)});
}

int SkeletonData::findBone(const std::string& n) const {
    // Returns the stored index, which Skeleton uses as a position in its own bone array, so it
    // must match the list order.
    for (const BoneData& b : bones)
        if (b.name == n) return b.index;
    return -1;
}

int SkeletonData::findSlot(const std::string& n) const {
    for (const SlotData& s : slots)
        if (s.name == n) return s.index;
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s->getName() == n) return s.get();
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a->getName() == n) return a.get();
    return nullptr;
}

namespace {

template <typename T>
int findByName(const std::vector<T>& list, const std::string& n) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == n) return static_cast<int>(i);
    return -1;
}

}  // namespace

int SkeletonData::findIkConstraint(const std::string& n) const { return findByName(ikConstraints, n); }
int SkeletonData::findTransformConstraint(const std::string& n) const { return findByName(transformConstraints, n); }
int SkeletonData::findPathConstraint(const std::string& n) const { return findByName(pathConstraints, n); }
int SkeletonData::findEvent(const std::string& n) const { return findByName(events, n); }

}  // namespace engine
