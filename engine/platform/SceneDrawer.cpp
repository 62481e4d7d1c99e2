/*
 * Draws a frame through one renderer, the scene before the overlay so that the overlay lands on
 * top; either may be null.
 */
#include "engine/platform/SceneDrawer.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

void SceneDrawer::drawFrame(Scene* scene, Node* overlay) {
    _renderer.beginFrame();
    if (scene) scene->visit(&_renderer, AffineTransform::identity());
    if (overlay) overlay->visit(&_renderer, AffineTransform::identity());
    _renderer.endFrame();
}

void SceneDrawer::sceneChanged() { TextureCache::getInstance().removeUnusedTextures(); }

}  // namespace engine
