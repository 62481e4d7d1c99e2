/*
 * Turns atlas text into pages and regions, maps picture points to page coordinates, and hands out
 * each region's texture on demand. Parsing runs in two passes: the first fills pages and regions
 * line by line, the second drops regions that cannot be drawn and works out texture coordinates
 * for the rest. After that, drawing code asks for region textures and ends each draw with endDraw,
 * which moves the draw counter that decides when an idle texture is let go. Both steps work on the
 * same mutable vectors, indexed like the region and page lists.
 */
#include "engine/skeleton/Atlas.h"

#include <cerrno>
#include <cstdlib>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Carriage returns count as blanks here, so text with Windows line ends parses the same.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Yields at least one part: an empty string gives one empty part, and "4," gives "4" and an empty
// one, which parseInts then refuses.
std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        parts.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Page pictures are far below this; larger numbers are faults, not pictures.
constexpr long kMaxCoordinate = 1 << 20;

// Succeeds only with exactly `count` whole decimal numbers in range. On failure `out` may already
// hold the leading ones, so callers must check the result before using it.
bool parseInts(const std::string& value, int* out, size_t count) {
    std::vector<std::string> parts = splitCommas(value);
    if (parts.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        const char* begin = parts[i].c_str();
        char* end = nullptr;
        errno = 0;
        long v = std::strtol(begin, &end, 10);
        // Refuses an empty part (nothing read), trailing characters as in "12px", and overflow.
        // The limit also keeps later sums such as x + width well inside an int.
        if (end == begin || *end != '\0' || errno != 0 || v > kMaxCoordinate || v < -kMaxCoordinate) return false;
        out[i] = static_cast<int>(v);
    }
    return true;
}

// Keeps the final slash so a page name can be appended directly: "a/b/girl.atlas" gives "a/b/",
// and a bare name gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void AtlasRegion::mapToPage(float s, float t, float& pageU, float& pageV) const {
    // From the original picture to the packed (whitespace-stripped) rectangle.
    float w = width > 0 ? static_cast<float>(width) : 1.0f;
    // A region without pixels divides by 1 instead of 0.
    float h = height > 0 ? static_cast<float>(height) : 1.0f;
    // offsetY counts from the bottom edge but t runs from the top, so the stripped rows above are
    // what remains: original height 100, offset 10 and height 60 leave 30. Then t = 0.3 maps to 0,
    // the packed top edge. Points in the stripped margin come out below 0 or above 1.
    float top = static_cast<float>(originalHeight - offsetY - height);
    mapPackedToPage((s * originalWidth - offsetX) / w, (t * originalHeight - top) / h, pageU, pageV);
}

void AtlasRegion::mapPackedToPage(float ps, float pt, float& pageU, float& pageV) const {
    if (rotated) {
        // Stored turned counter-clockwise: the picture's left edge lies along the page
        // rectangle's bottom edge, its top edge along the rectangle's left edge.
        pageU = u + pt * (u2 - u);
        // The picture's top left (0, 0) lands on (u, v2) and its top right (1, 0) on (u, v), so
        // moving right in the picture moves up the page.
        pageV = v2 - ps * (v2 - v);
    } else {
        pageU = u + ps * (u2 - u);
        pageV = v + pt * (v2 - v);
    }
}

RefPtr<Atlas> Atlas::createFromFile(const std::string& name) {
    std::string text;
    if (!FileUtils::getInstance().readText(name, text)) {
        logFault("atlas %s: cannot read the file", name.c_str());
        return nullptr;
    }
    return createFromText(text, name);
}

RefPtr<Atlas> Atlas::createFromText(const std::string& text, const std::string& name) {
    RefPtr<Atlas> atlas(new Atlas());
    // Must be set before parse, which takes the page folder and the log name from it.
    atlas->_name = name;
    if (!atlas->parse(text)) return nullptr;
    return atlas;
}

namespace {
// What is wrong with one file, told in one line: the first fault, and how many more there were
// (a file of another kind would otherwise give a line for each of its lines).
class FaultReport {
public:
    explicit FaultReport(const std::string& file) : _file(file) {}
    // Logging in the destructor covers each way out of parse, early returns included. Three faults
    // give the first one and "(and 2 more faults)".
    ~FaultReport() {
        if (_count == 1) logFault("atlas %s: %s", _file.c_str(), _first.c_str());
        if (_count > 1) logFault("atlas %s: %s (and %d more faults)", _file.c_str(), _first.c_str(), _count - 1);
    }
    void add(const std::string& fault) {
        if (_count++ == 0) _first = fault;
    }

private:
    std::string _file, _first;
    int _count = 0;
};
}  // namespace

// False only when there is no page to work with; bad values and dropped regions still leave a
// usable atlas, even one with no regions.
bool Atlas::parse(const std::string& text) {
    FaultReport faults(_name);
    const std::string folder = folderOf(_name);
    bool expectPage = true;
    AtlasRegion* region = nullptr;
    std::vector<bool> badRegion;
    std::string unknownKey;
    size_t lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = trim(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        // Stepping past the end after the last line ends the loop; empty text still makes one
        // pass, as a blank line.
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (line.empty()) {
            expectPage = true;
            continue;
        }
        size_t colon = line.find(':');
        // A line without a colon names a page at the start or after a blank line, and a region
        // otherwise. A key line after a blank one still belongs to the current page or region.
        if (expectPage && colon == std::string::npos) {
            AtlasPage page;
            page.name = line;
            page.file = folder + line;
            _pages.push_back(page);
            region = nullptr;
            expectPage = false;
            continue;
        }
        expectPage = false;
        if (_pages.empty()) {
            faults.add("line " + std::to_string(lineNo) + ": \"" + line + "\" comes before any page");
            return false;
        }
        if (colon == std::string::npos) {
            AtlasRegion r;
            r.name = line;
            r.page = static_cast<int>(_pages.size()) - 1;
            _regions.push_back(r);
            badRegion.push_back(false);
            // Points into the vector, so the next push_back may invalidate it; it is set again
            // right after each one.
            region = &_regions.back();
            continue;
        }
        std::string key = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        int n[4] = {0, 0, 0, 0};
        bool ok = true;
        if (!region) {
            AtlasPage& page = _pages.back();
            if (key == "size") {
                ok = parseInts(value, n, 2) && n[0] > 0 && n[1] > 0;
                if (ok) page.width = n[0], page.height = n[1];
            } else if (key == "format") {
                page.format = value;
            } else if (key == "filter") {
                std::vector<std::string> f = splitCommas(value);
                ok = f.size() == 2;
                if (ok) page.minFilter = f[0], page.magFilter = f[1];
            } else if (key == "repeat") {
                page.repeatX = value == "x" || value == "xy";
                page.repeatY = value == "y" || value == "xy";
            } else if (key != "pma" && key != "scale") {
                // Only the first unknown key is kept and it does not spoil its page or region.
                if (unknownKey.empty()) unknownKey = key;
            }
        } else {
            AtlasRegion& r = *region;
            if (key == "rotate") {
                // Only quarter turns written as "true" or "90" are supported; another angle, such
                // as 180, drops the region.
                if (value == "true" || value == "90") r.rotated = true;
                else if (value == "false" || value == "0") r.rotated = false;
                else ok = false;
            } else if (key == "xy") {
                ok = parseInts(value, n, 2);
                if (ok) r.x = n[0], r.y = n[1];
            } else if (key == "size") {
                ok = parseInts(value, n, 2) && n[0] >= 0 && n[1] >= 0;
                if (ok) r.width = n[0], r.height = n[1];
            } else if (key == "bounds") {
                ok = parseInts(value, n, 4) && n[2] >= 0 && n[3] >= 0;
                if (ok) r.x = n[0], r.y = n[1], r.width = n[2], r.height = n[3];
            } else if (key == "orig") {
                ok = parseInts(value, n, 2) && n[0] >= 0 && n[1] >= 0;
                if (ok) r.originalWidth = n[0], r.originalHeight = n[1];
            } else if (key == "offset") {
                ok = parseInts(value, n, 2);
                if (ok) r.offsetX = n[0], r.offsetY = n[1];
            } else if (key == "offsets") {
                ok = parseInts(value, n, 4) && n[2] >= 0 && n[3] >= 0;
                if (ok) r.offsetX = n[0], r.offsetY = n[1], r.originalWidth = n[2], r.originalHeight = n[3];
            } else if (key == "index") {
                ok = parseInts(value, n, 1);
                if (ok) r.index = n[0];
            } else if (key != "split" && key != "pad") {
                if (unknownKey.empty()) unknownKey = key;
            }
        }
        if (!ok) {
            faults.add("line " + std::to_string(lineNo) + ": bad value \"" + value + "\" for " + key);
            // Only the region being read is dropped. A bad page size instead leaves the page's
            // size as it was, 0 by default, which rules out its regions below.
            if (region) badRegion[badRegion.size() - 1] = true;
        }
    }
    if (!unknownKey.empty()) faults.add("ignored unknown key \"" + unknownKey + "\" (and any others)");

    std::vector<AtlasRegion> kept;
    // Regions are checked only once all lines are read, since their keys may come in any order and
    // "rotate" changes which page area "size" covers.
    for (size_t i = 0; i < _regions.size(); ++i) {
        AtlasRegion r = _regions[i];
        const AtlasPage& page = _pages[r.page];
        if (badRegion[i]) continue;
        if (page.width <= 0 || page.height <= 0) {
            faults.add("region \"" + r.name + "\": page \"" + page.name + "\" has no size");
            continue;
        }
        // The area taken on the page: a rotated 40 x 100 region covers 100 x 40.
        int pw = r.rotated ? r.height : r.width, ph = r.rotated ? r.width : r.height;
        if (r.x < 0 || r.y < 0 || r.x + pw > page.width || r.y + ph > page.height) {
            faults.add("region \"" + r.name + "\" lies outside its page \"" + page.name + "\"");
            continue;
        }
        // Without "orig" or "offsets" sizes nothing counts as stripped, and the original takes the
        // packed size.
        if (r.originalWidth == 0 && r.originalHeight == 0) r.originalWidth = r.width, r.originalHeight = r.height;
        r.u = static_cast<float>(r.x) / page.width;
        r.v = static_cast<float>(r.y) / page.height;
        // With x = 128, a width of 64 and a page 512 wide, u is 0.25 and u2 is 0.375.
        r.u2 = static_cast<float>(r.x + pw) / page.width;
        r.v2 = static_cast<float>(r.y + ph) / page.height;
        kept.push_back(r);
    }
    _regions.swap(kept);
    if (_pages.empty()) {
        faults.add("no page");
        return false;
    }
    return true;
}

// Among regions sharing a name the first in the file wins; their index values are not compared.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& r : _regions)
        if (r.name == name) return &r;
    return nullptr;
}

Texture* Atlas::getRegionTexture(const AtlasRegion& region) const {
    // Membership goes by address, so pass a reference from getRegions or findRegion; a copy of a
    // region gives null.
    if (_regions.empty() || &region < _regions.data() || &region >= _regions.data() + _regions.size()) return nullptr;
    const size_t index = static_cast<size_t>(&region - _regions.data());
    if (_regionTextures.size() != _regions.size()) {
        _regionTextures.resize(_regions.size());
        _lastDrawn.resize(_regions.size());
    }
    // Stamped before the early return below, so drawing a texture already held also keeps it from
    // going idle.
    _lastDrawn[index] = _draws;
    RefPtr<Texture>& held = _regionTextures[index];
    Renderer* renderer = Renderer::current();
    // Without a current renderer there is no context to compare, and the held texture is returned
    // as it is. A null one is requested again on each call.
    if (held && (!renderer || held->getContextId() == renderer->getContextId())) return held.get();
    if (_decodedPages.size() != _pages.size()) _decodedPages.resize(_pages.size());
    const AtlasPage& page = _pages[region.page];
    const int w = region.rotated ? region.height : region.width, h = region.rotated ? region.width : region.height;
    held = TextureCache::getInstance().addAtlasRegion(page.file, page.width, page.height, {region.x, region.y, w, h},
                                                      _decodedPages[region.page]);
    return held.get();
}

void Atlas::endDraw() const {
    for (RefPtr<Image>& p : _decodedPages) p = nullptr;
    // Looked over now and then, not every draw.
    if (++_draws % 32 != 0) return;
    for (size_t i = 0; i < _regionTextures.size(); ++i) {
        // Unsigned subtraction stays right when the counter wraps. A region last drawn at count 10
        // survives the look at 160 (150 draws idle) and goes at 192 (182 idle).
        if (!_regionTextures[i] || _draws - _lastDrawn[i] < kIdleDraws) continue;
        Texture* t = _regionTextures[i].get();
        // The atlas gives up its own reference before asking the cache, so that it does not itself
        // count as a user.
        _regionTextures[i] = nullptr;
        TextureCache::getInstance().removeAtlasRegionIfUnused(t);
    }
}

}  // namespace engine
