#pragma once
// Layer and Scene: full-window nodes. Their position places their bottom-left corner while
// scale and rotation turn about their centre; both start with the window's size.
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static RefPtr<Layer> create() { return createNode<Layer>(); }
    bool init() override;
    const char* typeName() const override { return "layer"; }

};

class Scene : public Node {
public:
    static RefPtr<Scene> create() { return createNode<Scene>(); }
    // A new scene whose only child is `layer` (none when the layer could not be made).
    static RefPtr<Scene> createWith(const RefPtr<Node>& layer) {
        auto scene = create();
        if (layer) scene->addChild(layer);
        return scene;
    }
    bool init() override;
    const char* typeName() const override { return "scene"; }

};

}  // namespace engine
