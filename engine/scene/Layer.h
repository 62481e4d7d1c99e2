#pragma once
// Layer: a full-window node to group a screen's parts under a scene. Its position places its
// bottom-left corner while scale and rotation turn about its centre; it starts with the window's
// size.
#include "engine/scene/Scene.h"

namespace engine {

class Layer : public Node {
public:
    static RefPtr<Layer> create() { return createNode<Layer>(); }
    bool init() override;
    const char* typeName() const override { return "layer"; }
};

}  // namespace engine
