#pragma once
// What the spa tools share: the drag icon's shape, from which each tool finds its tip, and the
// lookup of the parts they work on.
#include <string>

#include "engine/scene/Sprite.h"
#include "game/toolkit/GameOther.h"

// A hair or a spot at this opacity is being removed: no tool treats it twice.
constexpr int kRemoving = 254;

struct IconShape {
    float w = 0, h = 0;
    engine::Vec2 anchor;
    engine::Vec2 scale;
};

// All zero for no icon.
inline IconShape shapeOf(engine::Sprite* icon) {
    IconShape s;
    if (!icon) return s;
    s.w = icon->getContentSize().width;
    s.h = icon->getContentSize().height;
    s.anchor = icon->getAnchorPoint();
    s.scale = GameOther::getNodeToParentScale(icon);
    return s;
}

// The child `name` of `parent`; a missing one is null and is logged once a process (tools look
// their parts up at every move).
engine::Node* spaPart(engine::Node* parent, const std::string& name);
// The first node named `name` at or below `root`, logged once when missing.
engine::Node* seekSpaPart(engine::Node* root, const std::string& name);
