#pragma once
// Textures by file name, so every sprite of one picture shares one texture. A missing or
// corrupt picture is reported once and gives the placeholder texture. The cache counts as one
// user of each texture; at a page change removeUnusedTextures lets go of those it alone holds,
// so texture memory follows what is on screen rather than everything ever shown.
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();
    // The cached texture of the file, loading it on first use. Never null while a GL context
    // exists: a bad file gives the placeholder.
    Texture* addImage(const std::string& name);
    // Loads now so the first frame that shows the picture does not stall.
    void preload(const std::string& name) { addImage(name); }
    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    // Drops every texture no sprite, particle system or other holder uses any more. Placeholders
    // stay, so a bad file is still reported only once.
    void removeUnusedTextures();
    // Drops every texture (the GL context is going away).
    void removeAllTextures();

private:
    std::unordered_map<std::string, RefPtr<Texture>> _textures;
};

}  // namespace engine
