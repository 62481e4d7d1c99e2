/*
 * Creates skeleton nodes and swaps single attachments on them. A swap looks up the slot's index
 * and attachment name in what the skeleton wears now, then asks the other skin for the attachment
 * under that same pair. The skeleton's current skin is not changed, so later swaps start from the
 * same names.
 */
#include "game/toolkit/SpineNode.h"

using namespace engine;

RefPtr<SpineNode> SpineNode::createWithData(SkeletonData* data) {
    RefPtr<SpineNode> n(new SpineNode());
    n->initWithData(data);
    return n;
}

RefPtr<SpineNode> SpineNode::createWithFile(const std::string& skeletonFile, Atlas* atlas, float scale) {
    RefPtr<SpineNode> n(new SpineNode());
    n->initWithFile(skeletonFile, atlas, scale);
    return n;
}

RefPtr<SpineNode> SpineNode::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                            float scale) {
    RefPtr<SpineNode> n(new SpineNode());
    n->initWithFile(skeletonFile, atlasFile, scale);
    return n;
}

bool SpineNode::replacementParts(const std::string& skinName, const std::string& slotName) {
    Skeleton* skeleton = getSkeleton();
    if (skinName.empty() || !skeleton) return false;
    const Skin* skin = skeleton->getData().findSkin(skinName);
    if (!skin) return false;

    int slotIndex = -1;
    std::string attachmentName;
    auto& slots = skeleton->getSlots();
    // With a skin set, the first entry for the slot decides the name, and a slot the skin has no
    // entry for gives false even if the skeleton has it. Without one, the name comes from the
    // slot's setup data.
    if (const Skin* current = skeleton->getSkin()) {
        for (const auto& entry : current->getEntries())
            if (entry.slot >= 0 && entry.slot < static_cast<int>(slots.size()) && slots[entry.slot].getName() == slotName) {
                slotIndex = entry.slot;
                attachmentName = entry.name;
                break;
            }
    } else {
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].getName() == slotName) {
                slotIndex = static_cast<int>(i);
                attachmentName = slots[i].getData().attachmentName;
                break;
            }
    }
    if (slotIndex < 0) return false;
    if (const Attachment* a = skin->getAttachment(slotIndex, attachmentName)) slots[slotIndex].setAttachment(a);
    return true;
}
