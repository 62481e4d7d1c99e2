/*
 * Undoes the global links to a renderer; the Director and the current pointer are cleared only
 * where they still name that one.
 */
#include "engine/platform/RendererBinding.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

void releaseRenderer(Renderer* renderer) {
    // Null returns before the texture cache is touched.
    if (!renderer) return;
    Director* director = Director::getInstance();
    if (director->getFrameDrawer() == renderer) director->setFrameDrawer(nullptr);
    TextureCache::getInstance().removeAllTextures();
    if (Renderer::current() == renderer) Renderer::setCurrent(nullptr);
}

}  // namespace engine
