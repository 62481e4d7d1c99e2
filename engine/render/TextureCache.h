#pragma once
// Textures by file name, so every sprite of one picture shares one texture. A missing or
// corrupt picture is reported once and gives the placeholder texture. The cache counts as one
// user of each texture; at a page change removeUnusedTextures lets go of those it alone holds,
// so texture memory follows what is on screen rather than everything ever shown.
//
// Sprites take their pictures through addSpriteImage: a picture whose visible box is small is
// packed into a shared atlas page (a sprite draws only the box, so neighbours in the page never
// show), and the sprites of a screen then mostly share a few textures and draw calls. Other
// users (particles, skeleton pages) sample whole pictures and take them through addImage.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();
    // The cached texture of the file, loading it on first use. Never null while a GL context
    // exists: a bad file gives the placeholder.
    Texture* addImage(const std::string& name);
    // The texture of the file for a sprite, possibly a view of an atlas page.
    Texture* addSpriteImage(const std::string& name);
    // Loads the sprite form now so the first frame that shows the picture does not stall.
    void preload(const std::string& name) { addSpriteImage(name); }
    // The sprite form of the name when loaded, else the whole one; null when neither is.
    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    // Drops every texture no sprite, particle system or other holder uses any more. Placeholders
    // stay, so a bad file is still reported only once.
    void removeUnusedTextures();
    // Drops every texture (the GL context is going away).
    void removeAllTextures();

private:
    // One shared texture that small pictures are packed into, shelf by shelf.
    struct Page {
        RefPtr<Texture> texture;
        int shelfY = 0, shelfHeight = 0, x = 0;
    };
    static constexpr int kPageSize = 1024;
    // A place for a slot of w x h pixels in the newest page (or a new one); false when none.
    bool place(int w, int h, Page*& page, int& x, int& y);

    std::unordered_map<std::string, RefPtr<Texture>> _textures;
    std::unordered_map<std::string, RefPtr<Texture>> _spriteTextures;
    std::vector<Page> _pages;
};

}  // namespace engine
