/*
 * Sizes a node to the Director's window, so the Director must know its window size before a scene
 * is made.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

void makeFullWindow(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint({0.5f, 0.5f});
    node.setContentSize(Director::getInstance()->getWinSize());
}

bool Scene::init() {
    makeFullWindow(*this);
    return true;
}

}  // namespace engine
