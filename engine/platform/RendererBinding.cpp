/*
 * Detaches a renderer from the shared Director, texture cache and current-renderer slot.
 */
#include "engine/platform/RendererBinding.h"

#include "engine/platform/SceneDrawer.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

void releaseRenderer(Renderer* renderer) {
    if (!renderer) return;
    Director* director = Director::getInstance();
    // The cast gives null for another kind of drawer, and a drawer bound to a different renderer
    // is left in place.
    auto* drawer = dynamic_cast<SceneDrawer*>(director->getFrameDrawer());
    if (drawer && &drawer->getRenderer() == renderer) director->setFrameDrawer(nullptr);
    TextureCache::getInstance().removeAllTextures();
    if (Renderer::current() == renderer) Renderer::setCurrent(nullptr);
}

}  // namespace engine
