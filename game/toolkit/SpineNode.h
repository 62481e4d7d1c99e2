#pragma once
// The game's skeleton node: the engine's skeleton with part replacement, which makes one slot
// show the matching attachment of another skin. The pages dress the girl this way: her skeleton
// keeps its animations while, slot by slot, hair, earrings or a dress come from the skin of the
// chosen item.
//
//   auto girl = SpineNode::createWithFile("huanzhuang_qianceng.json", "huanzhuang_qianceng.atlas", 1);
//   girl->replacementParts("pifu3", "hair");
#include <string>

#include "engine/skeleton/SkeletonNode.h"

class SpineNode : public engine::SkeletonNode {
public:
    static engine::RefPtr<SpineNode> createWithData(engine::SkeletonData* data);
    static engine::RefPtr<SpineNode> createWithFile(const std::string& skeletonFile, engine::Atlas* atlas, float scale);
    static engine::RefPtr<SpineNode> createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                    float scale);

    // Shows in the slot the attachment that the skin has for it. True when the skin and the
    // slot were found, even if the skin has no such attachment (the slot then stays as it was).
    bool replacementParts(const std::string& skinName, const std::string& slotName);
};
