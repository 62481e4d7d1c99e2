#include "engine/render/TextureCache.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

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
    texture->setLabel(name);
    Texture* t = texture.get();
    _textures.emplace(name, std::move(texture));
    return t;
}

Texture* TextureCache::addSpriteImage(const std::string& name) {
    auto it = _spriteTextures.find(name);
    if (it != _spriteTextures.end()) return it->second.get();
    // A file already found bad as a whole picture is not read (and reported) again.
    auto whole = _textures.find(name);
    RefPtr<Image> image = whole != _textures.end() && whole->second->isPlaceholder() ? nullptr : Image::createFromFile(name);
    RefPtr<Texture> texture;
    if (!image) {
        // The placeholder is shared with the whole form, so the log line comes once.
        if (whole == _textures.end()) whole = _textures.emplace(name, Texture::createPlaceholder()).first;
        texture = whole->second;
    } else {
        const Texture::Box box = Texture::visibleBox(*image);
        const int slotW = box.width + 2 * Texture::kPageMargin, slotH = box.height + 2 * Texture::kPageMargin;
        Page* page = nullptr;
        int x = 0, y = 0;
        if (Renderer::current() && place(slotW, slotH, page, x, y))
            texture = Texture::createInPage(*page->texture, *image, box, x, y);
        else
            texture = Texture::createTrimmed(*image);
        texture->setLabel(name);
    }
    Texture* t = texture.get();
    _spriteTextures.emplace(name, std::move(texture));
    return t;
}

Texture* TextureCache::addAtlasRegion(const std::string& pageFile, int pageWidth, int pageHeight,
                                      const Texture::Box& rect, RefPtr<Image>& page) {
    const std::string key = pageFile + "#" + std::to_string(rect.x) + "," + std::to_string(rect.y) + "," +
                            std::to_string(rect.width) + "," + std::to_string(rect.height);
    auto it = _regionTextures.find(key);
    if (it != _regionTextures.end()) return it->second.get();
    // A bad file is not read (and reported) again; a picture that did not have the atlas's size
    // was loaded whole, and its regions draw through that.
    auto whole = _textures.find(pageFile);
    if (whole != _textures.end() &&
        (whole->second->isPlaceholder() || whole->second->getPixelsWide() != pageWidth ||
         whole->second->getPixelsHigh() != pageHeight))
        return whole->second.get();
    if (!page) page = Image::createFromFile(pageFile);
    if (!page) {
        // Reported once: the placeholder stands for the whole file from now on.
        RefPtr<Texture> placeholder = Texture::createPlaceholder();
        placeholder->setLabel(pageFile);
        return _textures.emplace(pageFile, std::move(placeholder)).first->second.get();
    }
    if (page->getWidth() != pageWidth || page->getHeight() != pageHeight) {
        log("atlas page %s: the picture is %d x %d, the atlas says %d x %d", pageFile.c_str(), page->getWidth(),
            page->getHeight(), pageWidth, pageHeight);
        RefPtr<Texture> texture = Texture::create(*page);
        texture->setLabel(pageFile);
        return (_textures[pageFile] = std::move(texture)).get();
    }
    // The rectangle inside the picture, at least one pixel.
    Texture::Box box;
    box.x = std::clamp(rect.x, 0, pageWidth - 1);
    box.y = std::clamp(rect.y, 0, pageHeight - 1);
    box.width = std::clamp(rect.width, 1, pageWidth - box.x);
    box.height = std::clamp(rect.height, 1, pageHeight - box.y);
    const int m = Texture::kPageMargin;
    Page* shared = nullptr;
    int x = 0, y = 0;
    RefPtr<Texture> texture;
    if (Renderer::current() && place(box.width + 2 * m, box.height + 2 * m, shared, x, y))
        texture = Texture::createInPage(*shared->texture, *page, box, x, y);
    else
        texture = Texture::createPart(*page, {box.x - m, box.y - m, box.width + 2 * m, box.height + 2 * m});
    texture->setLabel(key);
    return _regionTextures.emplace(key, std::move(texture)).first->second.get();
}

bool TextureCache::place(int w, int h, Page*& page, int& x, int& y) {
    // Pictures bigger than a quarter page keep a texture of their own.
    if (w > kPageSize / 2 || h > kPageSize / 2) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!_pages.empty()) {
            Page& p = _pages.back();
            if (p.x + w > kPageSize) {
                p.shelfY += p.shelfHeight;
                p.x = 0;
                p.shelfHeight = 0;
            }
            if (p.shelfY + h <= kPageSize) {
                page = &p;
                x = p.x;
                y = p.shelfY;
                p.x += w;
                p.shelfHeight = std::max(p.shelfHeight, h);
                return true;
            }
        }
        RefPtr<Texture> texture = Texture::createEmpty(kPageSize, kPageSize);
        if (!texture || !texture->getName()) return false;
        texture->setLabel("shared page");
        _pages.push_back({texture});
    }
    return false;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = _spriteTextures.find(name);
    if (it != _spriteTextures.end()) return it->second.get();
    it = _regionTextures.find(name);
    if (it != _regionTextures.end()) return it->second.get();
    it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    _textures.erase(name);
    _spriteTextures.erase(name);
    _regionTextures.erase(name);
}

void TextureCache::removeUnusedTextures() {
    for (auto* map : {&_spriteTextures, &_regionTextures, &_textures})
        for (auto it = map->begin(); it != map->end();) {
            const Texture& t = *it->second;
            if (t.getReferenceCount() == 1 && !t.isPlaceholder())
                it = map->erase(it);
            else
                ++it;
        }
    // A page goes once no picture packed into it is held.
    _pages.erase(std::remove_if(_pages.begin(), _pages.end(),
                                [](const Page& p) { return p.texture->getReferenceCount() == 1; }),
                 _pages.end());
}

void TextureCache::removeAllTextures() {
    _spriteTextures.clear();
    _regionTextures.clear();
    _textures.clear();
    _pages.clear();
}

}  // namespace engine
