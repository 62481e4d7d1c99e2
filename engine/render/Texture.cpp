/*
 * Turns pictures into GL storage and keeps, for each texture, a linear mapping from whole-picture
 * coordinates to wherever its stored part sits: in storage of its own or in a slot of a shared
 * page. The factories set the stored box first, then the storage, then scan the pixels for the
 * facts that let drawing be cheaper (opaque, invisible, uniform rows, drawn box). An update widens
 * a trimmed or paged texture to whole storage of its own, and otherwise drops those facts rather
 * than scanning again. Textures are listed in g_all, so that after a lost context the storages are
 * remade first and the pixels are then written again from each texture's source.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Every texture, for writing them all again after a lost context.
std::vector<Texture*> g_all;

// Transparent pixels kept around a trimmed picture's visible box: linear filtering reads one
// texel beyond a sample point, so with two the box's edge samples what the whole picture gave.
constexpr int kTrimBorder = 2;

}  // namespace

// The list holds plain pointers, so being on it keeps no texture alive; the destructor takes the
// entry out.
Texture::Texture(int width, int height) : _width(width), _height(height) { g_all.push_back(this); }

// The picture keeps its full size while only `box` is stored. Without storage the pixels are not
// scanned: the flags stay false and the whole box counts as drawn.
RefPtr<Texture> Texture::make(int width, int height, const uint8_t* rgba, bool premultiplied, const Box& box,
                              bool opaque16) {
    RefPtr<Texture> t(new Texture(width, height));
    t->setStored(box);
    t->_drawn = box;
    t->_storage = opaque16 ? TextureStorage::createOpaque16(rgba, width, box)
                           : TextureStorage::create(rgba, width, premultiplied, box);
    if (t->_storage) t->notePixels(rgba);
    return t;
}

void Texture::setLabel(std::string label) {
    _label = std::move(label);
    // A page is shared by many textures, so one texture's label must not be put on it.
    if (_storage && !_inPage) _storage->setLabel(_label);
}

// The box must not be empty, since its size divides here. For a picture 100 wide with a box at x
// 20, 40 wide, the scale is 2.5 and the offset -0.5, so u 0.2 maps to 0 and u 0.6 to 1, the box's
// edges.
void Texture::setStored(const Box& box) {
    _stored = box;
    _trimmed = box.x != 0 || box.y != 0 || box.width != _width || box.height != _height;
    const float w = static_cast<float>(box.width), h = static_cast<float>(box.height);
    _uScale = static_cast<float>(_width) / w;
    _uOffset = -static_cast<float>(box.x) / w;
    _vScale = static_cast<float>(_height) / h;
    _vOffset = -static_cast<float>(box.y) / h;
}

// The bounds start inverted, so the first visible pixel sets them all. Any alpha above 0 counts as
// visible here, while noteAlpha still calls a picture of alpha 1 invisible. Visible columns 10 to
// 19 in a box from 0 to 99 give 8 to 21, 14 wide.
Texture::Box Texture::visiblePart(const uint8_t* rgba, int rowPixels, const Box& box, int dx, int dy) {
    int x0 = box.x + box.width, y0 = box.y + box.height, x1 = -1, y1 = -1;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * rowPixels * 4;
        int first = -1, last = -1;
        for (int x = box.x; x < box.x + box.width; ++x)
            if (row[x * 4 + 3]) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        // Rows are visited downwards, so the latest visible one is the lowest so far.
        y1 = y;
    }
    if (x1 < 0) return {box.x + dx, box.y + dy, 0, 0};
    x0 = std::max(x0 - kTrimBorder, box.x), y0 = std::max(y0 - kTrimBorder, box.y);
    // The border stops at the box's edges, because pixels outside the box are not part of what was
    // asked about.
    x1 = std::min(x1 + kTrimBorder, box.x + box.width - 1), y1 = std::min(y1 + kTrimBorder, box.y + box.height - 1);
    return {x0 + dx, y0 + dy, x1 - x0 + 1, y1 - y0 + 1};
}

void Texture::noteAlpha(const uint8_t* rgba, int rowPixels, const Box& box) {
    uint8_t least = 255, most = 0;
    bool uniform = true;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const uint8_t* row = rgba + (static_cast<size_t>(y) * rowPixels + box.x) * 4;
        const uint8_t* p = row;
        for (int x = 0; x < box.width; ++x, p += 4) {
            least = std::min(least, p[3]);
            most = std::max(most, p[3]);
            // Each pixel is compared with the first of its own row, so rows may differ from one
            // another and the picture still counts as uniform along its rows.
            uniform = uniform && std::memcmp(p, row, 4) == 0;
        }
    }
    _opaque = least == 255;
    _invisible = most <= 1;
    _uniformRows = uniform;
}

void Texture::notePixels(const uint8_t* rgba) {
    if (rgba) {
        noteAlpha(rgba, _width, _stored);
        _drawn = visiblePart(rgba, _width, _stored, 0, 0);
    } else {
        // With no pixels to look at nothing can be promised, so drawing must blend and cover the
        // whole stored box.
        _opaque = _invisible = _uniformRows = false;
        _drawn = _stored;
    }
}

RefPtr<Texture> Texture::create(const Image& image) {
    return make(image.getWidth(), image.getHeight(), image.getData(), false, {0, 0, image.getWidth(), image.getHeight()});
}

RefPtr<Texture> Texture::createPremultiplied(int width, int height, const uint8_t* premultipliedRGBA) {
    if (width <= 0 || height <= 0 || !premultipliedRGBA) {
        log("Texture::createPremultiplied: bad size %d x %d or no pixels", width, height);
        return nullptr;
    }
    return make(width, height, premultipliedRGBA, true, {0, 0, width, height});
}

Texture::Box Texture::visibleBox(const Image& image) {
    const int w = image.getWidth(), h = image.getHeight();
    const Box kept = visiblePart(image.getData(), w, {0, 0, w, h}, 0, 0);
    // Nothing visible: one transparent texel stands for the whole picture.
    if (kept.width == 0) return {0, 0, 1, 1};
    // Trimming has to save at least half. In a 100 x 100 picture a 50 x 100 box is kept (10000 is
    // not above 10000), while 51 x 100 stores the whole. The products are 64-bit so that large
    // pictures don't overflow.
    if (static_cast<long long>(kept.width) * kept.height * 2 > static_cast<long long>(w) * h) return {0, 0, w, h};
    return kept;
}

RefPtr<Texture> Texture::createOpaque16(const Image& image) {
    return make(image.getWidth(), image.getHeight(), image.getData(), false, {0, 0, image.getWidth(), image.getHeight()},
                true);
}

RefPtr<Texture> Texture::createTrimmed(const Image& image) {
    return make(image.getWidth(), image.getHeight(), image.getData(), false, visibleBox(image));
}

// The clamps leave at least one pixel, which setStored needs to divide by. On an image 64 wide, a
// box at x 70, 10 wide, becomes x0 63 and x1 64, the last column.
RefPtr<Texture> Texture::createPart(const Image& image, const Box& box) {
    const int x0 = std::clamp(box.x, 0, image.getWidth() - 1), y0 = std::clamp(box.y, 0, image.getHeight() - 1);
    const int x1 = std::clamp(box.x + box.width, x0 + 1, image.getWidth());
    const int y1 = std::clamp(box.y + box.height, y0 + 1, image.getHeight());
    return make(image.getWidth(), image.getHeight(), image.getData(), false, {x0, y0, x1 - x0, y1 - y0});
}

// Reads _stored, so that must be set first. With a page 256 wide, a slot at 10, a picture 100 wide
// and a box at x 20, u 0.2 is picture pixel 20 and maps to 12/256, just past the slot's margin.
void Texture::showFrom(TextureStorage& page, int pageX, int pageY) {
    const float pw = static_cast<float>(page.getWidth()), ph = static_cast<float>(page.getHeight());
    _uScale = static_cast<float>(_width) / pw;
    _uOffset = static_cast<float>(pageX + kPageMargin - _stored.x) / pw;
    _vScale = static_cast<float>(_height) / ph;
    _vOffset = static_cast<float>(pageY + kPageMargin - _stored.y) / ph;
    _storage = &page;
    _inPage = true;
    // Set even when the box is the whole picture, since coordinates still need mapping into the
    // page.
    _trimmed = true;
    _pageX = pageX;
    _pageY = pageY;
}

void Texture::moveToPage(TextureStorage& page, int pageX, int pageY) {
    // The flags and the drawn box are left alone below, as they describe the picture's pixels and
    // not where they lie.
    if (hasSpareCopies()) return;
    showFrom(page, pageX, pageY);
}

RefPtr<Texture> Texture::createInPage(TextureStorage& page, const Image& image, const Box& box, int pageX, int pageY) {
    RefPtr<Texture> t(new Texture(image.getWidth(), image.getHeight()));
    t->_stored = box;
    t->_drawn = box;
    t->showFrom(page, pageX, pageY);
    const Renderer* r = Renderer::current();
    // The slot is written only when the page belongs to the current context. Otherwise the flags
    // stay false and the drawn box stays the whole box.
    if (r && r->getContextId() == page.getContextId()) t->fillSlot(image);
    return t;
}

void Texture::fillSlot(const Image& image) {
    const Box& box = _stored;
    // The box and its margin, read with the picture's coordinates clamped to its edges.
    const int sw = box.width + 2 * kPageMargin, sh = box.height + 2 * kPageMargin;
    std::vector<uint8_t> slot(static_cast<size_t>(sw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        // For a box at the picture's top, slot rows 0 and 1 ask for rows -2 and -1 and both get
        // row 0, which repeats the edge.
        const int py = std::clamp(box.y - kPageMargin + y, 0, image.getHeight() - 1);
        for (int x = 0; x < sw; ++x) {
            const int px = std::clamp(box.x - kPageMargin + x, 0, image.getWidth() - 1);
            std::memcpy(&slot[(static_cast<size_t>(y) * sw + x) * 4], image.pixel(px, py), 4);
        }
    }
    // The margin is included because filtering at the box's edge can read it, so the picture is
    // opaque only if its margin is too.
    noteAlpha(slot.data(), sw, {0, 0, sw, sh});
    // Only the inner box is searched. Its corner is at kPageMargin in the slot, and the shift
    // turns that back into box.x, box.y of the picture.
    _drawn = visiblePart(slot.data(), sw, {kPageMargin, kPageMargin, box.width, box.height}, box.x - kPageMargin,
                         box.y - kPageMargin);
    _storage->write(slot.data(), sw, false, {0, 0, sw, sh}, _pageX, _pageY);
}

RefPtr<Texture> Texture::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Texture::createEmpty: bad size %d x %d", width, height);
        return nullptr;
    }
    // Null pixels leave every flag false, as what will be drawn into the texture is not known.
    return make(width, height, nullptr, false, {0, 0, width, height});
}

namespace {

// Squares alternate by the parity of column plus row, starting with magenta at the top-left; only
// green changes between the two colours.
RefPtr<Image> checker() {
    constexpr int side = 32, square = 8;
    RefPtr<Image> picture = Image::create(side, side);
    Image& checker = *picture;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = checker.pixel(x, y);
            const bool magenta = ((x / square) + (y / square)) % 2 == 0;
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = 255;
            p[3] = 255;
        }
    return picture;
}

}  // namespace

RefPtr<Texture> Texture::createPlaceholder() {
    RefPtr<Texture> t = create(*checker());
    t->_placeholder = true;
    // The function itself is the source, so the checker is drawn anew after a lost context and no
    // image is kept.
    t->setSource(checker);
    return t;
}

void Texture::updateSubImage(const Image& source, int x, int y, int width, int height) {
    // updatePixels steps through the rows by the texture's width, so an image of another size
    // would be read at the wrong places.
    if (source.getWidth() != _width || source.getHeight() != _height) {
        log("Texture::updateSubImage: image is %d x %d, texture %d x %d", source.getWidth(), source.getHeight(),
            _width, _height);
        return;
    }
    updatePixels(source.getData(), false, x, y, width, height);
}

void Texture::update(const Image& source) { updateSubImage(source, 0, 0, _width, _height); }

void Texture::updatePremultiplied(const uint8_t* premultipliedRGBA, int x, int y, int width, int height) {
    if (premultipliedRGBA) updatePixels(premultipliedRGBA, true, x, y, width, height);
}

// `rgba` is the whole picture, not just the rectangle. The rectangle is clipped first: x -5 with
// width 10 updates columns 0 to 4. Nothing happens when none of it is left, or when the storage is
// not of the current context.
void Texture::updatePixels(const uint8_t* rgba, bool premultiplied, int x, int y, int width, int height) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, _width), y1 = std::min(y + height, _height);
    if (x1 <= x0 || y1 <= y0 || !_storage) return;
    Renderer* r = Renderer::current();
    if (!r || r->getContextId() != _storage->getContextId()) return;
    // Geometry already gathered must draw with the old pixels.
    r->flush();
    // The pixels outside the old box were never stored, so the whole picture is uploaded here,
    // whatever the rectangle. setStored comes first because the new storage takes its size from
    // _stored; it also clears _trimmed, so later updates take the short way below.
    if (_trimmed) {
        // A picture that changes may show anywhere: it takes its whole size, in storage of its
        // own, from now on.
        setStored({0, 0, _width, _height});
        _inPage = false;
        _storage = TextureStorage::create(rgba, _width, premultiplied, _stored);
        _storage->setLabel(_label);
        notePixels(rgba);
        return;
    }
    // Only a rectangle changes and the rest is not scanned again, so the flags fall back to what
    // holds for any pixels.
    _opaque = _invisible = _uniformRows = false;
    _drawn = {0, 0, _width, _height};
    _storage->update(rgba, premultiplied, {x0, y0, x1 - x0, y1 - y0});
}

void Texture::setSpareCopies(int count) {
    // Ignored for trimmed and paged textures; an update that gives one whole storage does not
    // bring the request back.
    if (_storage && !_inPage && !_trimmed) _storage->setSpareCopies(count);
}

// The last entry takes this one's place, which avoids shifting the list but does not keep its
// order. It also works when this texture is the last entry.
Texture::~Texture() {
    auto it = std::find(g_all.begin(), g_all.end(), this);
    *it = g_all.back();
    g_all.pop_back();
}

// The box must lie inside the image. The returned function shares ownership of the copied part, so
// the image may go away, and each call builds a new picture of the full size with the part back in
// place.
Texture::Source Texture::keptPart(const Image& image, const Box& box) {
    RefPtr<Image> part = Image::create(box.width, box.height);
    for (int y = 0; y < box.height; ++y)
        std::memcpy(part->pixel(0, y), image.pixel(box.x, box.y + y), static_cast<size_t>(box.width) * 4);
    const int width = image.getWidth(), height = image.getHeight();
    return [part, box, width, height] {
        RefPtr<Image> whole = Image::create(width, height);
        for (int y = 0; y < box.height; ++y)
            std::memcpy(whole->pixel(box.x, box.y + y), part->pixel(0, y), static_cast<size_t>(box.width) * 4);
        return whole;
    };
}

RefPtr<Image> Texture::sourcePicture() const {
    RefPtr<Image> picture = _source ? _source() : nullptr;
    // A source may give another size than before, such as a file that has changed; its rows would
    // not fit the stored box, so it counts as no source.
    return picture && picture->getWidth() == _width && picture->getHeight() == _height ? picture : nullptr;
}

void Texture::refill() {
    RefPtr<Image> picture = sourcePicture();
    if (_inPage) {
        if (picture) fillSlot(*picture);
        return;
    }
    notePixels(picture ? picture->getData() : nullptr);
    // Storage of its own is exactly the box's size, so the box lands at its origin.
    if (picture) _storage->write(picture->getData(), _width, false, _stored, 0, 0);
}

void Texture::rebuildAll() {
    const Renderer* r = Renderer::current();
    if (!r) return;
    // Collected before the storages are remade: afterwards their context matches the current one,
    // and the textures needing new pixels could no longer be told apart.
    std::vector<Texture*> lost;
    for (Texture* t : g_all)
        if (t->_storage && t->_storage->getContextId() != r->getContextId()) lost.push_back(t);
    TextureStorage::rebuildAll();
    for (Texture* t : lost) t->refill();
}

}  // namespace engine
