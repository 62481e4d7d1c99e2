#include "engine/render/TextureCache.h"

#include "engine/render/Image.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

Texture* TextureCache::addImage(const std::string& name) {
    auto it = _textures.find(name);
    if (it != _textures.end()) return it->second.get();
    // A bad file is cached as the placeholder, so its log line appears once.
    RefPtr<Image> image = Image::createFromFile(name);
    RefPtr<Texture> texture = image ? Texture::createTrimmed(*image) : Texture::createPlaceholder();
    Texture* t = texture.get();
    _textures.emplace(name, std::move(texture));
    return t;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) { _textures.erase(name); }

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        const Texture& t = *it->second;
        if (t.getReferenceCount() == 1 && !t.isPlaceholder())
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() { _textures.clear(); }

}  // namespace engine
