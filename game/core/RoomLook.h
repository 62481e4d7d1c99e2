#pragma once
// How the girl of one room stands after the player's work: for every node of her layout as it
// was loaded, whether it shows, its opacity, tint, place, scale, turn and picture. The tools of a
// room change nothing but these (a pimple pricked away, a lemon slice laid on, freckles powdered
// paler, the eye colour picked), so the record of them, put back on a freshly loaded copy of the
// same layout, gives the same girl. Painted layers keep their pixels elsewhere
// (DrawImageManager); what a page adds to the layout (skeletons, star bursts) is not recorded.
//
// Nodes are matched by their place in the layout as loaded (a walk of the tree, parents before
// children), so the list is taken right after loading, before a page adds children of its own.
//
//   std::vector<engine::RefPtr<engine::Node>> nodes = RoomLook::inventory(girl);
//   GameData::getInstance()->setRoomLook(0, RoomLook::read(nodes));      // leaving
//   RoomLook::apply(freshNodes, GameData::getInstance()->getRoomLook(0));  // coming back
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

struct NodeLook {
    bool visible = true;
    uint8_t opacity = 255;
    engine::Color3B colour;
    engine::Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    // A sprite's picture file; "" for a picture that is no file (a painting) or a node that is no
    // sprite: nothing is put back then.
    std::string picture;
    bool operator==(const NodeLook& o) const;
};

// A jewel laid on her face: its kind (the tool's name without its number, "yan_shuizuan"), its
// picture, where it lies on the face picture (its pixels, origin at the lower left: the spa's
// face and the makeup table's share that canvas) and its scale there.
struct JewelLook {
    std::string kind, picture;
    engine::Vec2 at;
    float scale = 1;
};

class RoomLook {
public:
    // The layout's nodes below `root` (not the root itself, which the pages move about), parents
    // before children, each held so one taken off the layout is still seen (and recorded hidden).
    static std::vector<engine::RefPtr<engine::Node>> inventory(engine::Node* root);
    static std::vector<NodeLook> read(const std::vector<engine::RefPtr<engine::Node>>& nodes);
    // Puts `look` on `nodes`; a record of another number of nodes (another layout) changes
    // nothing and says so in the log.
    static bool apply(const std::vector<engine::RefPtr<engine::Node>>& nodes, const std::vector<NodeLook>& look);
};
