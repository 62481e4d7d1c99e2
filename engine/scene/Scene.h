#pragma once
// Scene: the root of a frame's tree, the node the Director runs. It covers the window: its
// position places its bottom-left corner while scale and rotation turn about its centre, and it
// starts with the window's size.
#include "engine/scene/Node.h"

namespace engine {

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

// Gives a node the window's size, placed by its bottom-left corner and turned about its centre,
// as a scene and a layer are.
void makeFullWindow(Node& node);

}  // namespace engine
