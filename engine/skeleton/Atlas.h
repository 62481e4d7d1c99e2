#pragma once
// A texture atlas in the libgdx text format: pages (one picture each) holding named regions.
// Parsing is separate from texture loading: a region's pixels load through the TextureCache
// the first time it is drawn, so an atlas can be read and inspected without a GL context, and
// the regions never shown (the other hair styles, the other dresses) take no texture memory.
//
//   auto atlas = Atlas::createFromFile("girl.atlas");        // null and one log line on failure
//   const AtlasRegion* head = atlas->findRegion("head");
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture;

struct AtlasPage {
    std::string name;  // as written in the atlas
    std::string file;  // the name the picture loads by: the atlas's folder plus `name`
    int width = 0, height = 0;
    std::string format = "RGBA8888";
    std::string minFilter = "Linear", magFilter = "Linear";
    bool repeatX = false, repeatY = false;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    // Where the packed picture sits on the page, in page pixels from its top-left corner.
    // width and height are the picture's own (unrotated) size; a region rotated by 90 degrees
    // covers height x width pixels of the page.
    int x = 0, y = 0, width = 0, height = 0;
    // The picture was stored turned 90 degrees counter-clockwise.
    bool rotated = false;
    // The picture before whitespace was stripped, and where the packed part sits in it
    // (offsets from its left and bottom edges).
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;
    int index = -1;
    // Page texture coordinates of the packed rectangle (v down, as textures store rows).
    float u = 0, v = 0, u2 = 0, v2 = 0;

    // Page texture coordinates of a point of the original picture, s from its left edge and t
    // from its top edge, both 0..1.
    void mapToPage(float s, float t, float& pageU, float& pageV) const;
    // The same for a point of the packed picture (s, t as fractions of width and height).
    void mapPackedToPage(float s, float t, float& pageU, float& pageV) const;
};

class Atlas : public Ref {
public:
    // Reads the atlas through FileUtils; null (one log line with the name and the fault) when
    // the file is missing or holds no usable page.
    static RefPtr<Atlas> createFromFile(const std::string& name);
    // Parses atlas text; `name` places the page pictures (same folder) and names the file in
    // the log. Bad lines and regions are reported and skipped.
    static RefPtr<Atlas> createFromText(const std::string& text, const std::string& name);

    const std::string& getName() const { return _name; }
    const std::vector<AtlasPage>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }
    const AtlasRegion* findRegion(const std::string& name) const;
    // The texture a region of this atlas draws through: its part of the page picture, in the
    // page's texture coordinates (see TextureCache::addAtlasRegion). Null for a region of
    // another atlas. The atlas holds the texture from then on, so it stays while the atlas does.
    Texture* getRegionTexture(const AtlasRegion& region) const;
    // Ends one draw of a skeleton of this atlas: lets go of page pictures decoded for regions
    // drawn since the last call (a draw that meets several new regions of one page reads the
    // file once), and of the textures of regions not drawn for kIdleDraws draws: a hair style
    // or dress chosen and then replaced does not keep its texture while the page lasts.
    void endDraw() const;
    static constexpr unsigned kIdleDraws = 180;

private:
    Atlas() = default;
    bool parse(const std::string& text);

    std::string _name;
    std::vector<AtlasPage> _pages;
    std::vector<AtlasRegion> _regions;
    // Filled as regions are first drawn; a texture of a GL context that has gone is fetched anew.
    mutable std::vector<RefPtr<Texture>> _regionTextures;
    mutable std::vector<unsigned> _lastDrawn;  // the draw count at each region's last draw
    mutable unsigned _draws = 0;
    mutable std::vector<RefPtr<Image>> _decodedPages;
};

}  // namespace engine
