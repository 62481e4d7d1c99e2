#pragma once
// A scene tree as JSON, for scripts and tests to look at what is on screen without pictures:
// for every node its type, name, tag, z-order, visibility, opacity and world bounding box, with
// its children nested in drawing order.
//
//   std::string json = sceneTreeJson(*Director::getInstance()->getRunningScene());
#include <string>

namespace engine {

class Node;

// Pretty-printed, one key a line.
std::string sceneTreeJson(const Node& root);

}  // namespace engine
