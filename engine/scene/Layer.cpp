/*
 * Sizes layers and scenes from the Director's window size once, in init; a later setWinSize does
 * not resize them.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

static void makeFullWindow(Node& n) {
    n.setIgnoreAnchorPointForPosition(true);
    n.setAnchorPoint({0.5f, 0.5f});
    n.setContentSize(Director::getInstance()->getWinSize());
}

bool Layer::init() {
    makeFullWindow(*this);
    return true;
}

bool Scene::init() {
    makeFullWindow(*this);
    return true;
}

}  // namespace engine
