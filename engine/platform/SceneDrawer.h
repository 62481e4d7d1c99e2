#pragma once
// The frame drawer: walks the Director's scene and overlay into a renderer, which batches what
// the nodes append and hands it to GL. It sits above the scene and the renderer so that neither
// knows the other's job: nodes draw through the renderer, the renderer knows no node.
//
//   SceneDrawer drawer(renderer);
//   Director::getInstance()->setFrameDrawer(&drawer);
#include "engine/scene/Director.h"

namespace engine {

class Renderer;

class SceneDrawer : public FrameDrawer {
public:
    explicit SceneDrawer(Renderer& renderer) : _renderer(renderer) {}

    void drawFrame(Scene* scene, Node* overlay) override;
    // Lets go of the cached pictures no node uses any more (TextureCache::removeUnusedTextures).
    void sceneChanged() override;

    Renderer& getRenderer() const { return _renderer; }

private:
    Renderer& _renderer;
};

}  // namespace engine
