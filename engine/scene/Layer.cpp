/*
 * Starts a layer window-sized, through the same helper a scene uses.
 */
#include "engine/scene/Layer.h"

namespace engine {

bool Layer::init() {
    makeFullWindow(*this);
    return true;
}

}  // namespace engine
