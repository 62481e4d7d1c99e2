/*
 * Flattens a loaded node tree into a list, copies the look of each listed node into a plain
 * record, and writes such records back. Record i belongs to node i: no name or id is stored, so
 * read and apply depend wholly on the order inventory gives. Nothing is kept here between calls;
 * the caller holds both lists.
 */
#include "game/core/RoomLook.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

using engine::Node;
using engine::RefPtr;

bool NodeLook::operator==(const NodeLook& o) const {
    return visible == o.visible && opacity == o.opacity && colour == o.colour && position == o.position &&
           scaleX == o.scaleX && scaleY == o.scaleY && rotation == o.rotation && picture == o.picture;
}

namespace {

void collect(Node* node, std::vector<RefPtr<Node>>& out) {
    for (const RefPtr<Node>& child : node->getChildren()) {
        // Pushed before the descent: a root with children A and B, where A holds A1, gives A, A1,
        // B.
        out.push_back(child);
        collect(child.get(), out);
    }
}

}  // namespace

std::vector<RefPtr<Node>> RoomLook::inventory(Node* root) {
    std::vector<RefPtr<Node>> nodes;
    if (root) collect(root, nodes);
    return nodes;
}

std::vector<NodeLook> RoomLook::read(const std::vector<RefPtr<Node>>& nodes) {
    std::vector<NodeLook> look;
    look.reserve(nodes.size());
    for (const RefPtr<Node>& n : nodes) {
        NodeLook l;
        // A node taken off its parent is still in the list; it counts as hidden, since apply can
        // hide its fresh counterpart but removes nothing.
        l.visible = n->isVisible() && n->getParent();
        l.opacity = n->getOpacity();
        l.colour = n->getColor();
        l.position = n->getPosition();
        l.scaleX = n->getScaleX();
        l.scaleY = n->getScaleY();
        l.rotation = n->getRotation();
        if (auto* sprite = dynamic_cast<engine::Sprite*>(n.get())) l.picture = sprite->getFileName();
        look.push_back(std::move(l));
    }
    return look;
}

bool RoomLook::apply(const std::vector<RefPtr<Node>>& nodes, const std::vector<NodeLook>& look) {
    // An empty record is refused without a log line, unlike one of the wrong size.
    if (look.empty()) return false;
    if (look.size() != nodes.size()) {
        engine::log("RoomLook: a record of %zu nodes does not fit a layout of %zu; the room starts afresh",
                    look.size(), nodes.size());
        return false;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node* n = nodes[i].get();
        const NodeLook& l = look[i];
        n->setVisible(l.visible);
        n->setOpacity(l.opacity);
        n->setColor(l.colour);
        n->setPosition(l.position);
        n->setScale(l.scaleX, l.scaleY);
        n->setRotation(l.rotation);
        auto* sprite = dynamic_cast<engine::Sprite*>(n);
        if (sprite && !l.picture.empty() && l.picture != sprite->getFileName()) sprite->setTexture(l.picture);
    }
    return true;
}
