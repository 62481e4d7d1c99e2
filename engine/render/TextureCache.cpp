#include "engine/render/TextureCache.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "engine/base/FileUtils.h"
#include "engine/base/Heap.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// A file's picture read anew, for a texture rebuilt after a lost context.
Texture::Source fileSource(const std::string& file) {
    return [file] { return Image::createFromFile(file); };
}

}  // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

void TextureCache::setLayoutScale(float pointsPerPixel) { _layoutScale = pointsPerPixel > 0 ? pointsPerPixel : 1; }

float TextureCache::getDrawingScale() const {
    const Renderer* r = Renderer::current();
    return _layoutScale * (r ? r->getWindowPixelScale() : 1);
}

bool TextureCache::usesLargerSet() const { return getDrawingScale() > kLargerSetAbove; }

std::string TextureCache::largerPicture(const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const FileUtils& files = FileUtils::getInstance();
    for (const std::string& candidate : {kLargerSetFolder + stem + ".webp", kLargerSetFolder + name})
        if (files.isFileExist(candidate)) return candidate;
    return "";
}

Texture::Source TextureCache::sourceOf(const std::string& name, float scale) {
    const std::string larger = scale == 2 ? largerPicture(name) : "";
    return fileSource(larger.empty() ? name : larger);
}

RefPtr<Image> TextureCache::loadPicture(const std::string& name, float& scale) const {
    scale = 1;
    const std::string larger = usesLargerSet() ? largerPicture(name) : "";
    if (!larger.empty())
        if (RefPtr<Image> image = Image::createFromFile(larger)) {
            scale = 2;
            return image;
        }
    return Image::createFromFile(name);
}

Texture* TextureCache::addImage(const std::string& name) {
    auto it = _textures.find(name);
    if (it != _textures.end()) return it->second.get();
    // A bad file is cached as the placeholder, so its log line appears once.
    float scale = 1;
    RefPtr<Image> image = loadPicture(name, scale);
    RefPtr<Texture> texture = image && roomFor(image->getWidth(), image->getHeight(), name) ? stored(*image, scale)
                                                                                           : Texture::createPlaceholder();
    if (!texture->isPlaceholder()) texture->setContentScale(scale);
    texture->setLabel(name);
    if (image) texture->setSource(sourceOf(name, scale));
    Texture* t = texture.get();
    _textures.emplace(name, std::move(texture));
    return t;
}

Texture* TextureCache::addSpriteImage(const std::string& name) {
    auto it = _spriteTextures.find(name);
    if (it != _spriteTextures.end()) return it->second.get();
    // A file already found bad as a whole picture is not read (and reported) again.
    auto whole = _textures.find(name);
    float scale = 1;
    RefPtr<Image> image = whole != _textures.end() && whole->second->isPlaceholder() ? nullptr : loadPicture(name, scale);
    RefPtr<Texture> texture;
    if (!image) {
        // The placeholder is shared with the whole form, so the log line comes once.
        if (whole == _textures.end()) whole = _textures.emplace(name, Texture::createPlaceholder()).first;
        texture = whole->second;
    } else {
        texture = spriteTexture(*image, name, scale);
        if (!texture->isPlaceholder()) texture->setContentScale(scale);
        texture->setLabel(name);
        texture->setSource(sourceOf(name, scale));
    }
    Texture* t = texture.get();
    _spriteTextures.emplace(name, std::move(texture));
    return t;
}

Texture* TextureCache::addSpriteImage(const std::string& key, const Image& image) {
    auto it = _spriteTextures.find(key);
    if (it != _spriteTextures.end()) return it->second.get();
    RefPtr<Texture> texture = spriteTexture(image, key);
    texture->setLabel(key);
    texture->setSource(Texture::keptPart(image, texture->getStoredBox()));
    Texture* t = texture.get();
    _spriteTextures.emplace(key, std::move(texture));
    return t;
}

Texture* TextureCache::replaceSpriteImage(const std::string& key, const Image& image, float contentScale) {
    if (!Renderer::current()) return nullptr;
    settle();
    auto it = _spriteTextures.find(key);
    if (it != _spriteTextures.end()) {
        // The new picture goes where the one before was, beside the pictures drawn with it.
        auto slot = _slots.find(it->second.get());
        if (slot != _slots.end()) _lastPage = slot->second.page;
        // A sprite still showing the one before keeps it (and its slot) until it lets go and
        // the next page change finds it unused.
        if (it->second->getReferenceCount() == 1) release(*it->second);
        else
            _held.push_back(it->second);
        _spriteTextures.erase(it);
    }
    RefPtr<Texture> texture = spriteTexture(image, key);
    if (!texture->isPlaceholder()) texture->setContentScale(contentScale);
    texture->setLabel(key);
    texture->setSource(Texture::keptPart(image, texture->getStoredBox()));
    return _spriteTextures.emplace(key, std::move(texture)).first->second.get();
}

Texture* TextureCache::addWholeImage(const std::string& name) {
    auto it = _wholeTextures.find(name);
    if (it != _wholeTextures.end()) return it->second.get();
    // A file already found bad is not read (and reported) again.
    auto whole = _textures.find(name);
    if (whole != _textures.end() && whole->second->isPlaceholder()) return whole->second.get();
    float scale = 1;
    RefPtr<Image> image = loadPicture(name, scale);
    if (!image) {
        RefPtr<Texture> placeholder = Texture::createPlaceholder();
        placeholder->setLabel(name);
        return _textures.emplace(name, std::move(placeholder)).first->second.get();
    }
    RefPtr<Texture> texture = packed(*image, {0, 0, image->getWidth(), image->getHeight()});
    if (!texture)
        texture = roomFor(image->getWidth(), image->getHeight(), name) ? stored(*image, scale) : Texture::createPlaceholder();
    if (!texture->isPlaceholder()) texture->setContentScale(scale);
    texture->setLabel(name);
    texture->setSource(sourceOf(name, scale));
    return _wholeTextures.emplace(name, std::move(texture)).first->second.get();
}

RefPtr<Texture> TextureCache::stored(const Image& image, float scale) {
    const int w = image.getWidth(), h = image.getHeight();
    if (scale == 2 && (w > kPageSize || h > kPageSize)) {
        const uint8_t* p = image.getData();
        const uint8_t* end = p + static_cast<size_t>(w) * h * 4;
        while (p < end && p[3] == 255) p += 4;
        if (p == end) return Texture::createOpaque16(image);
    }
    return Texture::createTrimmed(image);
}

RefPtr<Texture> TextureCache::spriteTexture(const Image& image, const std::string& key, float scale) {
    const Texture::Box box = Texture::visibleBox(image);
    if (RefPtr<Texture> view = packed(image, box)) return view;
    return roomFor(box.width, box.height, key) ? stored(image, scale) : Texture::createPlaceholder();
}

bool TextureCache::roomFor(int w, int h, const std::string& key) {
    const long long bytes = 4LL * w * h;
    auto fits = [&] { return TextureStorage::getLiveBytes() + bytes <= _budgetBytes; };
    settle();
    // Pages made ahead for an arrangement to come go first: it can make them again.
    if (!fits()) letGoOfPagesMade();
    if (!fits()) {
        // Textures of their own storage that only the cache holds, and that were not made in
        // this frame: their users may not have taken them yet.
        for (auto* map : {&_spriteTextures, &_regionTextures, &_wholeTextures, &_textures})
            for (auto it = map->begin(); it != map->end() && !fits();) {
                const Texture& t = *it->second;
                if (t.getReferenceCount() == 1 && t.getStoredBytes() > 0 && !_madeThisFrame.count(it->first)) {
                    release(t);
                    it = map->erase(it);
                } else
                    ++it;
            }
    }
    if (fits()) {
        _madeThisFrame.insert(key);
        return true;
    }
    _refused.insert(key);
    if (_refusalsReported.insert(key).second)
        log("picture \"%s\" (%d x %d) is not shown: the pictures in use take %lld of the %lld MiB the textures may take",
            key.c_str(), w, h, TextureStorage::getLiveBytes() >> 20, _budgetBytes >> 20);
    return false;
}

RefPtr<Texture> TextureCache::packed(const Image& image, const Texture::Box& box) {
    const int slotW = box.width + 2 * Texture::kPageMargin, slotH = box.height + 2 * Texture::kPageMargin;
    Page* page = nullptr;
    int x = 0, y = 0;
    if (!Renderer::current() || !place(slotW, slotH, page, x, y)) return nullptr;
    RefPtr<Texture> view = Texture::createInPage(*page->storage, image, box, x, y);
    taken(*view, *page, x, y, slotW, slotH);
    return view;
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
        (whole->second->isPlaceholder() || whole->second->getContentSize() != Size(static_cast<float>(pageWidth),
                                                                                   static_cast<float>(pageHeight))))
        return whole->second.get();
    // The page of the larger set has the atlas's size times its scale; the rectangle scales
    // with it.
    float scale = 1;
    const bool larger = usesLargerSet() && !largerPicture(pageFile).empty();
    if (!page || (larger && page->getWidth() == pageWidth))
        page = loadPicture(pageFile, scale);
    else
        scale = static_cast<float>(page->getWidth()) / static_cast<float>(std::max(pageWidth, 1));
    if (!page) {
        // Reported once: the placeholder stands for the whole file from now on.
        RefPtr<Texture> placeholder = Texture::createPlaceholder();
        placeholder->setLabel(pageFile);
        return _textures.emplace(pageFile, std::move(placeholder)).first->second.get();
    }
    const int k = scale == 2 ? 2 : 1;
    if (page->getWidth() != pageWidth * k || page->getHeight() != pageHeight * k) {
        log("atlas page %s: the picture is %d x %d, the atlas says %d x %d", pageFile.c_str(), page->getWidth(),
            page->getHeight(), pageWidth, pageHeight);
        RefPtr<Texture> texture = Texture::create(*page);
        texture->setLabel(pageFile);
        texture->setSource(sourceOf(pageFile, scale));
        return (_textures[pageFile] = std::move(texture)).get();
    }
    // The rectangle inside the picture, at least one pixel.
    Texture::Box box;
    box.x = std::clamp(rect.x * k, 0, pageWidth * k - 1);
    box.y = std::clamp(rect.y * k, 0, pageHeight * k - 1);
    box.width = std::clamp(rect.width * k, 1, pageWidth * k - box.x);
    box.height = std::clamp(rect.height * k, 1, pageHeight * k - box.y);
    const int m = Texture::kPageMargin;
    Page* shared = nullptr;
    int x = 0, y = 0;
    RefPtr<Texture> texture;
    // Regions wider or taller than half a page keep storage of their own when first drawn:
    // placed among small pictures they would leave the rest of a page in strips. Once the
    // frame's order holds, arrange may bring them into a page beside the pictures drawn with
    // them.
    if (Renderer::current() && box.width + 2 * m <= kPageSize / 2 && box.height + 2 * m <= kPageSize / 2 &&
        place(box.width + 2 * m, box.height + 2 * m, shared, x, y)) {
        texture = Texture::createInPage(*shared->storage, *page, box, x, y);
        taken(*texture, *shared, x, y, box.width + 2 * m, box.height + 2 * m);
    } else if (roomFor(box.width + 2 * m, box.height + 2 * m, key))
        texture = Texture::createPart(*page, {box.x - m, box.y - m, box.width + 2 * m, box.height + 2 * m});
    else
        texture = Texture::createPlaceholder();
    if (!texture->isPlaceholder()) texture->setContentScale(static_cast<float>(k));
    texture->setLabel(key);
    texture->setSource(sourceOf(pageFile, static_cast<float>(k)));
    return _regionTextures.emplace(key, std::move(texture)).first->second.get();
}

namespace {

long long area(const TextureStorage& page) { return static_cast<long long>(page.getWidth()) * page.getHeight(); }

bool contains(const Texture::Box& outer, const Texture::Box& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool overlaps(const Texture::Box& a, const Texture::Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Drops the free rectangles that lie inside another.
void prune(std::vector<Texture::Box>& free) {
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = 0; j < free.size(); ++j)
            if (i != j && contains(free[j], free[i])) {
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
                --i;
                break;
            }
}

// Takes `used` out of the free rectangles: each one it overlaps gives way to the up to four
// largest rectangles around it.
void takeOut(std::vector<Texture::Box>& free, const Texture::Box& used) {
    std::vector<Texture::Box> next;
    for (const Texture::Box& f : free) {
        if (!overlaps(f, used)) {
            next.push_back(f);
            continue;
        }
        if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.height});
        if (used.x + used.width < f.x + f.width)
            next.push_back({used.x + used.width, f.y, f.x + f.width - used.x - used.width, f.height});
        if (used.y > f.y) next.push_back({f.x, f.y, f.width, used.y - f.y});
        if (used.y + used.height < f.y + f.height)
            next.push_back({f.x, used.y + used.height, f.width, f.y + f.height - used.y - used.height});
    }
    free.swap(next);
    prune(free);
}

// Gives `box` back, joining it with free rectangles it lines up with along a whole side.
void giveBack(std::vector<Texture::Box>& free, Texture::Box box) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < free.size(); ++i) {
            const Texture::Box& f = free[i];
            const bool column = f.x == box.x && f.width == box.width &&
                                (f.y + f.height == box.y || box.y + box.height == f.y);
            const bool row = f.y == box.y && f.height == box.height &&
                             (f.x + f.width == box.x || box.x + box.width == f.x);
            if (!column && !row && !contains(f, box)) continue;
            if (column) box = {box.x, std::min(box.y, f.y), box.width, box.height + f.height};
            if (row) box = {std::min(box.x, f.x), box.y, box.width + f.width, box.height};
            if (!column && !row) box = f;  // already free
            free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
            joined = true;
            break;
        }
    }
    free.push_back(box);
    prune(free);
}

// The free rectangle a w x h slot fits best (the least left over along its shorter side), or
// -1 when none fits.
int bestFit(const std::vector<Texture::Box>& free, int w, int h) {
    int best = -1, bestShort = 0, bestLong = 0;
    for (size_t i = 0; i < free.size(); ++i) {
        const Texture::Box& f = free[i];
        if (f.width < w || f.height < h) continue;
        const int a = f.width - w, b = f.height - h;
        const int shortSide = std::min(a, b), longSide = std::max(a, b);
        if (best < 0 || shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
            best = static_cast<int>(i);
            bestShort = shortSide;
            bestLong = longSide;
        }
    }
    return best;
}

}  // namespace

RefPtr<TextureStorage> TextureCache::newPage(int rows) {
    RefPtr<TextureStorage> storage = TextureStorage::create(nullptr, 0, false, {0, 0, kPageSize, rows});
    if (storage) storage->setLabel("shared page");
    return storage;
}

bool TextureCache::place(int w, int h, Page*& page, int& x, int& y) {
    settle();
    // Pictures wider or taller than a page, or bigger than a quarter of one, keep a texture of
    // their own: a long strip still packs, a screen-sized picture would only leave the rest of
    // its page empty.
    if (w > kPageSize || h > kPageSize || w * h > kPageSize * kPageSize / 4) return false;
    auto fitIn = [&](Page& p) {
        const int i = bestFit(p.free, w, h);
        if (i < 0) return false;
        page = &p;
        x = p.free[static_cast<size_t>(i)].x;
        y = p.free[static_cast<size_t>(i)].y;
        takeOut(p.free, {x, y, w, h});
        _lastPage = p.storage.get();
        return true;
    };
    // The page the last picture went to first, then any other with room, then one grown taller
    // for it, then a new one.
    for (Page& p : _pages)
        if (p.storage.get() == _lastPage && fitIn(p)) return true;
    for (Page& p : _pages)
        if (p.storage.get() != _lastPage && fitIn(p)) return true;
    for (Page& p : _pages)
        if (grow(p, w, h) && fitIn(p)) return true;
    RefPtr<TextureStorage> storage = newPage(rowsFor(h));
    if (!storage) return false;
    _pages.push_back({storage, {{0, 0, kPageSize, storage->getHeight()}}});
    return fitIn(_pages.back());
}

int TextureCache::rowsFor(int rows) {
    constexpr int step = kPageSize / kPageSteps;
    return std::min(kPageSize, (rows + step - 1) / step * step);
}

bool TextureCache::grow(Page& page, int w, int h) {
    const int was = page.storage->getHeight();
    // The rows the slot still lacks below the tallest free room that reaches the bottom.
    int lacking = h;
    for (const Texture::Box& f : page.free)
        if (f.y + f.height == was && f.width >= w) lacking = std::min(lacking, h - f.height);
    if (was == kPageSize || was + lacking > kPageSize) return false;
    RefPtr<TextureStorage> taller = newPage(rowsFor(was + lacking));
    if (!taller) return false;
    const int now = taller->getHeight();
    // Every slot keeps its place; the free room that reached the old bottom reaches the new one,
    // and the rows added are free.
    std::vector<Texture::Box> free = page.free;
    for (Texture::Box& f : free)
        if (f.y + f.height == was) f.height = now - f.y;
    free.push_back({0, was, kPageSize, now - was});
    prune(free);
    std::vector<Page> to{{taller, {}}};
    std::vector<Move> moves;
    for (const auto& [view, slot] : _slots)
        if (slot.page == page.storage.get())
            moves.push_back({const_cast<Texture*>(view), 0, slot.box.x, slot.box.y, slot.box.width, slot.box.height,
                             slot.stamp});
    if (_lastPage == page.storage.get()) _lastPage = taller.get();
    carryOut(moves, to);
    page.storage = taller;
    page.free = std::move(free);
    return true;
}

void TextureCache::taken(const Texture& view, const Page& page, int x, int y, int w, int h) {
    _slots[&view] = {page.storage.get(), {x, y, w, h}, ++_stamps};
    _placedThisFrame = true;
}

void TextureCache::release(const Texture& view) {
    settle();
    auto slot = _slots.find(&view);
    if (slot == _slots.end()) return;
    for (Page& p : _pages)
        if (p.storage.get() == slot->second.page) giveBack(p.free, slot->second.box);
    _slots.erase(slot);
}

void TextureCache::removeAtlasRegionIfUnused(Texture* texture) {
    settle();
    for (auto it = _regionTextures.begin(); it != _regionTextures.end(); ++it)
        if (it->second.get() == texture) {
            if (texture->getReferenceCount() == 1) {
                release(*texture);
                _regionTextures.erase(it);
            }
            return;
        }
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = _spriteTextures.find(name);
    if (it != _spriteTextures.end()) return it->second.get();
    it = _regionTextures.find(name);
    if (it != _regionTextures.end()) return it->second.get();
    it = _wholeTextures.find(name);
    if (it != _wholeTextures.end()) return it->second.get();
    it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    settle();
    for (auto* map : {&_spriteTextures, &_regionTextures, &_wholeTextures, &_textures}) {
        auto it = map->find(name);
        if (it == map->end()) continue;
        // A view someone still holds keeps its slot; it is forgotten rather than given back.
        if (it->second->getReferenceCount() == 1)
            release(*it->second);
        else
            _slots.erase(it->second.get());
        map->erase(it);
    }
}

void TextureCache::removeUnusedTextures() {
    settle();
    for (auto* map : {&_spriteTextures, &_regionTextures, &_wholeTextures, &_textures})
        for (auto it = map->begin(); it != map->end();) {
            const Texture& t = *it->second;
            // A picture the budget refused is tried again when next asked for.
            if ((t.getReferenceCount() == 1 && !t.isPlaceholder()) || _refused.count(it->first)) {
                release(t);
                it = map->erase(it);
            } else
                ++it;
        }
    _held.erase(std::remove_if(_held.begin(), _held.end(),
                               [&](const RefPtr<Texture>& t) {
                                   if (t->getReferenceCount() > 1) return false;
                                   release(*t);
                                   return true;
                               }),
                _held.end());
    // A page goes once no picture packed into it is held.
    _pages.erase(std::remove_if(_pages.begin(), _pages.end(),
                                [](const Page& p) { return p.storage->getReferenceCount() == 1; }),
                 _pages.end());
    _refused.clear();
    _preloaded.clear();
    letGoOfPagesMade();
    compact();
    if (std::none_of(_pages.begin(), _pages.end(), [&](const Page& p) { return p.storage.get() == _lastPage; }))
        _lastPage = nullptr;
    // The pictures let go, and the page's nodes before them, leave most of the heap free.
    returnFreeHeap();
}

void TextureCache::compact() {
    Renderer* r = Renderer::current();
    if (!r || _pages.size() < 2) return;
    // The pixels each page's slots hold.
    std::unordered_map<const TextureStorage*, long long> used;
    for (const auto& slot : _slots)
        used[slot.second.page] += static_cast<long long>(slot.second.box.width) * slot.second.box.height;
    std::vector<RefPtr<TextureStorage>> sparse;
    // Only into the page the newest pictures went to: the screen coming up draws from it.
    const TextureStorage* target = _lastPage;
    if (!target) return;
    for (const Page& p : _pages)
        if (p.storage.get() != target && used[p.storage.get()] * 4 < area(*p.storage)) sparse.push_back(p.storage);
    std::sort(sparse.begin(), sparse.end(),
              [&](const RefPtr<TextureStorage>& a, const RefPtr<TextureStorage>& b) { return used[a.get()] < used[b.get()]; });
    size_t to = 0;
    while (to < _pages.size() && _pages[to].storage.get() != target) ++to;
    if (to == _pages.size()) return;
    std::vector<Move> moves;
    for (const RefPtr<TextureStorage>& from : sparse) {
        // Moves the slots of the page into the target, which keeps it empty once all are gone.
        for (const auto& [view, slot] : _slots) {
            if (slot.page != from.get()) continue;
            const int i = bestFit(_pages[to].free, slot.box.width, slot.box.height);
            if (i < 0) continue;
            const Texture::Box room = _pages[to].free[static_cast<size_t>(i)];
            takeOut(_pages[to].free, {room.x, room.y, slot.box.width, slot.box.height});
            moves.push_back({const_cast<Texture*>(view), to, room.x, room.y, slot.box.width, slot.box.height, slot.stamp});
        }
    }
    if (moves.empty()) return;
    carryOut(moves, _pages);
    // Pages that gave all their slots away go.
    sparse.clear();
    _pages.erase(std::remove_if(_pages.begin(), _pages.end(),
                                [](const Page& p) { return p.storage->getReferenceCount() == 1; }),
                 _pages.end());
}

namespace {

// A texture with storage of its own that a page slot could hold.
bool fitsASlot(const Texture& t, int pageSize) {
    const Texture::Box& b = t.getStoredBox();
    return !t.getPage() && t.getName() && !t.hasSpareCopies() && !t.isPlaceholder() && !t.getStorage()->isOpaque16() &&
           b.width + 2 * Texture::kPageMargin <= pageSize && b.height + 2 * Texture::kPageMargin <= pageSize;
}

}  // namespace

void TextureCache::letGoOfUnusedViews() {
    settle();
    for (auto* map : {&_spriteTextures, &_regionTextures, &_wholeTextures})
        for (auto it = map->begin(); it != map->end();) {
            const Texture& t = *it->second;
            auto slot = _slots.find(&t);
            if (t.getReferenceCount() == 1 && slot != _slots.end() && slot->second.stamp <= _stampAtFrameStart &&
                !_preloaded.count(it->first)) {
                release(t);
                it = map->erase(it);
            } else
                ++it;
        }
    _pages.erase(std::remove_if(_pages.begin(), _pages.end(),
                                [](const Page& p) { return p.storage->getReferenceCount() == 1; }),
                 _pages.end());
    if (std::none_of(_pages.begin(), _pages.end(), [&](const Page& p) { return p.storage.get() == _lastPage; }))
        _lastPage = nullptr;
}

void TextureCache::arrange(const std::vector<const Texture*>& drawn) {
    if (_placedThisFrame) letGoOfUnusedViews();
    _placedThisFrame = false;
    _stampAtFrameStart = _stamps;
    // An order is looked at once, when it has held for a few frames; while the order keeps
    // changing (a drag, a scroll, a transition), now and then.
    _madeThisFrame.clear();
    size_t hash = drawn.size();
    for (const Texture* t : drawn) hash = hash * 1000003u ^ std::hash<const Texture*>()(t);
    ++_framesSinceLook;
    if (hash != _orderHash) {
        _orderHash = hash;
        _sameOrderFrames = 0;
    } else
        ++_sameOrderFrames;
    if (!_pending.pages.empty()) {
        if (lackingPages() == 0)
            carryOutPending();
        else
            makeShareOfPages();
    }
    if (hash == _lookedAt || (_sameOrderFrames < kSteadyFrames && _framesSinceLook < kLookEvery)) {
        makePagesAhead(drawn, hash);
        return;
    }
    _lookedAt = hash;
    _framesSinceLook = 0;
    settle();
    Plan plan;
    const bool whole = planFor(drawn, _stamps, plan);
    if (!plan.local.empty()) {
        for (const Move& move : plan.local) takeOut(_pages[move.page].free, {move.x, move.y, move.w, move.h});
        carryOut(plan.local, _pages);
    }
    if (whole) {
        // The pages made ahead of the heights the plan takes; the others are made over the next
        // frames unless all are there.
        for (size_t p = 0; p < plan.pages.size(); ++p) plan.pages[p].storage = pageMadeAhead(plan.rows[p]);
        _pending = std::move(plan);
        if (lackingPages() == 0)
            carryOutPending();
        else
            makeShareOfPages();
    }
    letGoOfPagesMade();
}

bool TextureCache::planFor(const std::vector<const Texture*>& drawn, unsigned long long& stamps, Plan& plan) const {
    if (!Renderer::current() || drawn.size() < 2) return false;
    // Draws that follow one another, of two pictures that `counts` takes, from different
    // places.
    auto breaksBetween = [&](auto counts, auto place) {
        int n = 0;
        for (size_t i = 1; i < drawn.size(); ++i)
            if (counts(drawn[i]) && counts(drawn[i - 1]) && place(drawn[i]) != place(drawn[i - 1])) ++n;
        return n;
    };
    auto glTexture = [](const Texture* t) { return t->getName(); };
    // A first look, with no lookups: the draws in different textures that could share a page.
    auto couldShare = [&](const Texture* t) { return t->getPage() || fitsASlot(*t, kPageSize); };
    int breaks = breaksBetween(couldShare, glTexture);
    if (breaks < kCallsWorthArranging) return false;

    // The pictures the cache may move: every view of its pages, and its own pictures stored
    // alone that fit a page, when the frame drew them.
    std::unordered_set<const Texture*> alone;
    for (auto* map : {&_spriteTextures, &_regionTextures, &_wholeTextures})
        for (const auto& entry : *map)
            if (fitsASlot(*entry.second, kPageSize)) alone.insert(entry.second.get());
    auto movable = [&](const Texture* t) { return _slots.count(t) || alone.count(t); };
    breaks = breaksBetween(movable, glTexture);
    if (breaks < kCallsWorthArranging) return false;

    const int m = Texture::kPageMargin;
    auto slotSize = [&](const Texture* t, int& w, int& h) {
        auto slot = _slots.find(t);
        if (slot != _slots.end()) {
            w = slot->second.box.width;
            h = slot->second.box.height;
        } else {
            w = t->getStoredBox().width + 2 * m;
            h = t->getStoredBox().height + 2 * m;
        }
    };
    // First a picture drawn beside pictures of another page goes there when that page has
    // room and it then breaks fewer of the frame's runs: one slot's copy. The pages' free room
    // as those moves leave it.
    std::vector<std::vector<Texture::Box>> free;
    for (const Page& p : _pages) free.push_back(p.free);
    std::unordered_map<const Texture*, const TextureStorage*> movedTo;
    auto pageOf = [&](const Texture* t) -> const TextureStorage* {
        auto moved = movedTo.find(t);
        return moved != movedTo.end() ? moved->second : t->getStorage();
    };
    // Twice: a picture looked at before its neighbour moved may follow it.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < drawn.size(); ++i) {
            const Texture* t = drawn[i];
            if (!movable(t) || movedTo.count(t)) continue;
            const TextureStorage* here = pageOf(t);
            // Neighbours beside each showing of the picture on page `p`.
            auto besideOn = [&](const TextureStorage* p) {
                int n = 0;
                for (size_t j = 0; j < drawn.size(); ++j) {
                    if (drawn[j] != t) continue;
                    if (j > 0 && drawn[j - 1] != t && movable(drawn[j - 1]) && pageOf(drawn[j - 1]) == p) ++n;
                    if (j + 1 < drawn.size() && drawn[j + 1] != t && movable(drawn[j + 1]) && pageOf(drawn[j + 1]) == p)
                        ++n;
                }
                return n;
            };
            for (size_t k : {i - 1, i + 1}) {
                if (k >= drawn.size() || !movable(drawn[k])) continue;
                const TextureStorage* there = pageOf(drawn[k]);
                auto page = std::find_if(_pages.begin(), _pages.end(), [&](const Page& p) { return p.storage.get() == there; });
                if (there == here || page == _pages.end() || besideOn(there) <= besideOn(here)) continue;
                const size_t index = static_cast<size_t>(page - _pages.begin());
                int w = 0, h = 0;
                slotSize(t, w, h);
                const int f = bestFit(free[index], w, h);
                if (f < 0) continue;
                const Texture::Box room = free[index][static_cast<size_t>(f)];
                takeOut(free[index], {room.x, room.y, w, h});
                plan.local.push_back({const_cast<Texture*>(t), index, room.x, room.y, w, h, ++stamps});
                movedTo[t] = there;
                break;
            }
        }
    }
    if (!plan.local.empty()) {
        breaks = breaksBetween(movable, pageOf);
        if (breaks < kCallsWorthArranging) return false;
    }

    // Then the plan: new pages, and the pictures drawn, in the frame's order, each into the
    // newest page while it has room; then the others in the order they were placed, into the
    // newest page or the room left in those before it.
    std::vector<Page>& pages = plan.pages;
    std::vector<Move>& moves = plan.moves;
    std::unordered_map<const Texture*, size_t> planned;
    const size_t none = static_cast<size_t>(-1);
    size_t kept = none;
    auto put = [&](const Texture* t, bool drawnNow) {
        int w = 0, h = 0;
        slotSize(t, w, h);
        auto slot = _slots.find(t);
        const unsigned long long stamp = drawnNow || slot == _slots.end() ? ++stamps : slot->second.stamp;
        auto fits = [&](size_t p) {
            const int i = bestFit(pages[p].free, w, h);
            if (i < 0) return false;
            const Texture::Box f = pages[p].free[static_cast<size_t>(i)];
            takeOut(pages[p].free, {f.x, f.y, w, h});
            moves.push_back({const_cast<Texture*>(t), p, f.x, f.y, w, h, stamp});
            planned[t] = p;
            return true;
        };
        if (!pages.empty() && pages.size() - 1 != kept && fits(pages.size() - 1)) return;
        if (!drawnNow)
            for (size_t p = 0; p + 1 < pages.size(); ++p)
                if (p != kept && fits(p)) return;
        pages.push_back({nullptr, {{0, 0, kPageSize, kPageSize}}});
        fits(pages.size() - 1);
    };
    for (const Texture* t : drawn)
        if (movable(t) && !planned.count(t)) put(t, true);
    // The room left beside the last pictures drawn is kept for those loaded next (a list's
    // cells coming into view, say).
    kept = pages.empty() ? none : pages.size() - 1;
    plan.kept = kept;
    // Pictures loaded together stay together.
    std::vector<std::pair<unsigned long long, const Texture*>> rest;
    for (const auto& slot : _slots)
        if (!planned.count(slot.first)) rest.emplace_back(slot.second.stamp, slot.first);
    std::sort(rest.begin(), rest.end());
    for (const auto& entry : rest) put(entry.second, false);

    // Each new page only as tall as its slots need; the rows below stay free for a page to grow
    // into later.
    std::vector<int>& rows = plan.rows;
    rows.assign(pages.size(), 0);
    for (const Move& move : moves) rows[move.page] = std::max(rows[move.page], move.y + move.h);
    long long bytesPlanned = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        rows[p] = rowsFor(rows[p]);
        bytesPlanned += 4LL * kPageSize * rows[p];
        std::vector<Texture::Box>& room = pages[p].free;
        room.erase(std::remove_if(room.begin(), room.end(), [&](const Texture::Box& f) { return f.y >= rows[p]; }),
                   room.end());
        for (Texture::Box& f : room) f.height = std::min(f.height, rows[p] - f.y);
        prune(room);
    }
    // Worth it only when it saves calls and takes no more memory than one page beyond today's.
    const int after = breaksBetween(movable, [&](const Texture* t) { return planned[t]; });
    long long bytesNow = 0;
    for (const Page& p : _pages) bytesNow += 4 * area(*p.storage);
    for (const Move& move : moves)
        if (!_slots.count(move.texture) && !movedTo.count(move.texture)) bytesNow += move.texture->getStoredBytes();
    return after + kCallsWorthArranging <= breaks && bytesPlanned <= bytesNow + 4LL * kPageSize * kPageSize;
}

void TextureCache::makePagesAhead(const std::vector<const Texture*>& drawn, size_t hash) {
    // The frames until this order is looked at, if it holds or keeps changing.
    const int left = std::min(kSteadyFrames - _sameOrderFrames, kLookEvery - _framesSinceLook);
    if (!_pagesMade.empty() && ++_framesMade > kLookEvery) {
        // The look they were made for did not come.
        letGoOfPagesMade();
        return;
    }
    if (hash == _lookedAt || left > kFramesAhead || !_pending.pages.empty()) return;
    if (hash != _plannedAhead) {
        _plannedAhead = hash;
        Plan plan;
        unsigned long long stamps = _stamps;
        _pagesWanted.clear();
        if (planFor(drawn, stamps, plan)) _pagesWanted = plan.rows;
    }
    // The heights still lacking, made a share a frame so the last is made the frame before the
    // look.
    std::vector<int> lacking = _pagesWanted;
    for (const RefPtr<TextureStorage>& page : _pagesMade) {
        auto it = std::find(lacking.begin(), lacking.end(), page->getHeight());
        if (it != lacking.end()) lacking.erase(it);
    }
    const size_t now = std::min(kPagesAFrame, (lacking.size() + static_cast<size_t>(left) - 1) / static_cast<size_t>(left));
    for (size_t i = 0; i < now; ++i)
        if (RefPtr<TextureStorage> page = newPage(lacking[i])) {
            if (_pagesMade.empty()) _framesMade = 0;
            _pagesMade.push_back(std::move(page));
        }
}

RefPtr<TextureStorage> TextureCache::pageMadeAhead(int rows) {
    for (auto it = _pagesMade.begin(); it != _pagesMade.end(); ++it)
        if ((*it)->getHeight() == rows) {
            RefPtr<TextureStorage> page = std::move(*it);
            _pagesMade.erase(it);
            return page;
        }
    return nullptr;
}

size_t TextureCache::lackingPages() const {
    return static_cast<size_t>(std::count_if(_pending.pages.begin(), _pending.pages.end(),
                                             [](const Page& p) { return !p.storage; }));
}

bool TextureCache::makePages(size_t count) {
    for (size_t p = 0; p < _pending.pages.size() && count > 0; ++p) {
        if (_pending.pages[p].storage) continue;
        if (!(_pending.pages[p].storage = newPage(_pending.rows[p]))) return false;
        --count;
    }
    return true;
}

void TextureCache::makeShareOfPages() {
    if (!makePages(kPagesAFrame)) _pending = Plan();
}

void TextureCache::settle() {
    if (_pending.pages.empty()) return;
    if (makePages(lackingPages()))
        carryOutPending();
    else
        _pending = Plan();
}

void TextureCache::carryOutPending() {
    Plan plan = std::move(_pending);
    _pending = Plan();
    carryOut(plan.moves, plan.pages);
    _pages.swap(plan.pages);
    _lastPage = plan.kept < _pages.size() ? _pages[plan.kept].storage.get() : nullptr;
    ++_arrangements;
}

void TextureCache::letGoOfPagesMade() {
    _pagesMade.clear();
    _pagesWanted.clear();
    _plannedAhead = 0;
}

void TextureCache::carryOut(const std::vector<Move>& moves, std::vector<Page>& pages) {
    Renderer* r = Renderer::current();
    r->flush();
    r->useContext();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const int m = Texture::kPageMargin;
    for (const Move& move : moves) {
        TextureStorage& to = *pages[move.page].storage;
        auto slot = _slots.find(move.texture);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, move.texture->getName(), 0);
        glBindTexture(GL_TEXTURE_2D, to.getName());
        if (slot != _slots.end()) {
            // A slot of a page, margin and all; the page it leaves has the room back.
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x, move.y, slot->second.box.x, slot->second.box.y, move.w,
                                move.h);
            move.texture->moveToPage(to, move.x, move.y);
            for (Page& p : _pages)
                if (p.storage.get() == slot->second.page) giveBack(p.free, slot->second.box);
        } else {
            // A picture stored alone, with its edge repeated around it as clamping gave it.
            const int w = move.w - 2 * m, h = move.h - 2 * m;
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x + m, move.y + m, 0, 0, w, h);
            for (int k = 0; k < m; ++k) {
                glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x + k, move.y + m, 0, 0, 1, h);
                glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x + m + w + k, move.y + m, w - 1, 0, 1, h);
                glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x + m, move.y + k, 0, 0, w, 1);
                glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x + m, move.y + m + h + k, 0, h - 1, w, 1);
                for (int j = 0; j < m; ++j) {
                    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x + k, move.y + j, 0, 0, 1, 1);
                    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x + m + w + k, move.y + j, w - 1, 0, 1, 1);
                    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x + k, move.y + m + h + j, 0, h - 1, 1, 1);
                    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, move.x + m + w + k, move.y + m + h + j, w - 1, h - 1, 1, 1);
                }
            }
            move.texture->moveToPage(to, move.x, move.y);
        }
        _slots[move.texture] = {&to, {move.x, move.y, move.w, move.h}, move.stamp};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
}

void TextureCache::removeAllTextures() {
    _slots.clear();
    _held.clear();
    _lastPage = nullptr;
    _spriteTextures.clear();
    _regionTextures.clear();
    _wholeTextures.clear();
    _textures.clear();
    _pages.clear();
    _pending = Plan();
    letGoOfPagesMade();
    // Orders seen so far name textures that are gone; new ones may reuse their addresses.
    _orderHash = _lookedAt = 0;
    _sameOrderFrames = _framesSinceLook = 0;
    _madeThisFrame.clear();
    _refused.clear();
    // A picture refused again on the next context is reported again, once.
    _refusalsReported.clear();
    _preloaded.clear();
    _placedThisFrame = false;
    _stampAtFrameStart = _stamps;
}

}  // namespace engine
