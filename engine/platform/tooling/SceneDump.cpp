/*
 * Turns a node and everything below it into indented JSON text, by a recursion that describes the
 * children before the object that holds them.
 */
#include "engine/platform/tooling/SceneDump.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// ordered_json keeps the keys as listed here, where plain json would sort them by name. A node
// without children gets an empty array, not null.
nlohmann::ordered_json describe(const Node& node) {
    Rect box = node.getWorldBoundingBox();
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const auto& child : node.getChildren()) children.push_back(describe(*child));
    return {
        {"type", node.typeName()},
        {"name", node.getName()},
        {"tag", node.getTag()},
        {"z", node.getLocalZOrder()},
        {"visible", node.isVisible()},
        {"opacity", node.getOpacity()},
        {"bounds", {{"x", box.origin.x}, {"y", box.origin.y}, {"width", box.size.width}, {"height", box.size.height}}},
        {"children", children},
    };
}

}  // namespace

std::string sceneTreeJson(const Node& root) { return describe(root).dump(2) + "\n"; }

}  // namespace engine
