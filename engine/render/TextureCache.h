#pragma once
// Textures by file name, so every sprite of one picture shares one texture. A missing or
// corrupt picture is reported once and gives the placeholder texture. The cache counts as one
// user of each texture; at a page change removeUnusedTextures lets go of those it alone holds,
// so texture memory follows what is on screen rather than everything ever shown, and hands the
// heap freed by then back to the system.
//
// Sprites take their pictures through addSpriteImage: a picture whose visible box is small is
// packed into a shared atlas page (a sprite draws only the box, so neighbours in the page never
// show), and the sprites of a screen then mostly share a few textures and draw calls. Skeletons
// take each region of their atlas pages that they draw through addAtlasRegion: only the regions
// shown take texture memory, small ones packed into the same shared pages. Particles sample
// whole pictures and take them through addWholeImage. Pictures loaded at different times end
// up in different pages; once a frame's order of drawing holds, arrange brings the pictures it
// draws one after another into the same pages, so a screen draws in a few calls.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class Image;

class TextureCache {
public:
    static TextureCache& getInstance();

    // Pictures come in two sets: the 1x set, drawn for the layouts' own points, and the 2x set
    // under kLargerSetFolder, the same art at twice the pixels: "2x/NAME.webp" for "NAME.png"
    // (or "2x/NAME.png"). A picture of
    // the 2x set has content scale 2, so it shows at its 1x twin's size and every size,
    // position and hit test stays the same. The cache loads from the 2x set while the drawing
    // scale (window pixels per 1x picture pixel: the layout scale times the window's pixels a
    // point) is above kLargerSetAbove, and from the 1x set at or below it; a picture missing
    // from the 2x set comes from the 1x set. Pictures already loaded keep their set.
    static constexpr float kLargerSetAbove = 1.25f;
    static constexpr const char* kLargerSetFolder = "2x/";
    // Points one pixel of a 1x picture shows at on the game's screens (its layouts' scale; 1,
    // the default, when pictures show at their size).
    void setLayoutScale(float pointsPerPixel);
    float getDrawingScale() const;
    bool usesLargerSet() const;
    // The file's picture from the set in use, and its content scale (1 when it is null).
    RefPtr<Image> loadPicture(const std::string& name, float& scale) const;

    // The cached texture of the file, loading it on first use. Never null while a GL context
    // exists: a bad file gives the placeholder.
    Texture* addImage(const std::string& name);
    // The texture of the file for a sprite, possibly a view of an atlas page.
    Texture* addSpriteImage(const std::string& name);
    // The same for a picture made in memory, cached under `key` as a file's would be: a later
    // call with the key gives the texture made first and does not look at the image.
    Texture* addSpriteImage(const std::string& key, const Image& image);
    // A sprite texture of a picture that changes now and then (a finished painting), kept under
    // `key` until the next call with the key: that one's texture replaces it, and the slot of
    // the one before goes back to its page once nothing but the cache holds it. Null without GL.
    // `contentScale` is the picture's pixels a point (2 for a painting at the 2x set's pixels).
    Texture* replaceSpriteImage(const std::string& key, const Image& image, float contentScale = 1);
    // The texture of the rectangle `rect` (page pixels) of an atlas page picture: that part with
    // kPageMargin pixels of its neighbours around it, packed into a shared page or, when large,
    // stored alone. It keeps the whole page's texture coordinates, so triangles made for the
    // page draw through it unchanged, wherever they stay inside the rectangle. `page` is the
    // decoded page picture, read from the file (and kept there for the next region) when null.
    // A bad file gives the placeholder, reported once; a picture of another size than
    // `pageWidth` x `pageHeight` gives the whole picture (its coordinates are the page's).
    Texture* addAtlasRegion(const std::string& pageFile, int pageWidth, int pageHeight, const Texture::Box& rect,
                            RefPtr<Image>& page);
    // The whole picture of the file (not trimmed: particles sample all of it), packed into a
    // shared page when it fits one, so particle systems batch with the sprites around them;
    // otherwise addImage's texture.
    Texture* addWholeImage(const std::string& name);
    // Drops an atlas region's texture now if nothing but the cache holds it (its atlas let go),
    // giving its slot back to its page.
    void removeAtlasRegionIfUnused(Texture* texture);
    // Loads the sprite form now so the first frame that shows the picture does not stall; it
    // stays until the next removeUnusedTextures even if nothing shows it by then.
    void preload(const std::string& name) {
        addSpriteImage(name);
        _preloaded.insert(name);
    }
    // The sprite form of the name when loaded, else the whole one; null when neither is.
    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    // Drops every texture no sprite, particle system or other holder uses any more. Placeholders
    // stay, so a bad file is still reported only once.
    void removeUnusedTextures();
    // Given the textures a frame drew with, in order (the renderer calls it at every frame's
    // end). When the frame placed pictures in the pages, those that only the cache holds and
    // that were placed before the frame go first (a closed list's icons, say), and pages left
    // empty with them: a screen's pages hold what it shows, not every picture it ever showed.
    // An order is looked at once, after kSteadyFrames frames in a row have drawn it, or
    // while the order keeps changing (a drag, a scroll) at most every kLookEvery frames. When
    // pictures of the cache drawn one after another sit in different textures:
    // - a picture goes into the page of its neighbours when that page has room and it then
    //   sits beside more of them (one slot's copy);
    // - if that leaves kCallsWorthArranging such breaks or more and a new arrangement saves
    //   that many, every packed picture moves into new pages, those drawn in the frame's order
    //   first (with the pictures drawn that have storage of their own and fit a page), and the
    //   old pages go. It takes at most one page more than before.
    // Making GL storage for new pages costs more than the copies, so it is kept off the frame
    // of the look: over the kFramesAhead frames before an order would be looked at, each order
    // drawn is planned as the look would plan it and the pages that plan takes are made, at
    // most kPagesAFrame a frame. The look takes those of the heights it needs; when some are
    // missing (an order that came unforeseen) they are made over the next frames, as many a
    // frame, while the old pages keep drawing, and the frame after the last moves the
    // pictures. Anything that would place or let go of a picture before then (a picture
    // loaded, a page change, the budget, the next look) first makes the rest of those pages
    // and moves the pictures, so the pages are always as the look left them. Pages made ahead
    // go at the look, at a page change, when the budget needs their bytes or when no look
    // comes.
    void arrange(const std::vector<const Texture*>& drawn);
    static constexpr int kCallsWorthArranging = 2;
    static constexpr int kSteadyFrames = 10;
    static constexpr int kLookEvery = 15;
    static constexpr int kFramesAhead = 9;
    static constexpr size_t kPagesAFrame = 1;
    // Whole arrangements carried out (every packed picture moved into new pages) since the
    // process began.
    unsigned long long getArrangements() const { return _arrangements; }
    // Drops every texture (the GL context is going away) and forgets the pictures refused.
    void removeAllTextures();

    // The most bytes of texture storage alive at once, set by the host (generous on the desktop,
    // tight in a browser). A picture of its own storage that would pass it first makes the
    // cache let go of such textures nothing else holds (not those made this frame, whose users
    // may not hold them yet); when the rest are all in use the picture is refused: one line a
    // picture a run, and the placeholder until the next page change tries it again.
    void setBudgetBytes(long long bytes) { _budgetBytes = bytes; }
    long long getBudgetBytes() const { return _budgetBytes; }
    static constexpr long long kDesktopBudgetBytes = 768LL << 20;

private:
    // The file of the 2x set that stands for `name`; empty when it has none.
    static std::string largerPicture(const std::string& name);
    // Where a texture of the file loaded at `scale` reads its picture again after a lost
    // context: the 2x set's file for a picture of the 2x set.
    static Texture::Source sourceOf(const std::string& name, float scale);
    // One shared texture that small pictures are packed into. `free` holds the largest empty
    // rectangles (they may overlap); a slot let go returns to it, so a page that stays for the
    // pictures still shown fills again with the next screen's.
    struct Page {
        RefPtr<TextureStorage> storage;
        std::vector<Texture::Box> free;
    };
    // Where a view's slot is, so it can be given back when the view goes.
    struct Slot {
        const TextureStorage* page;
        Texture::Box box;
        // When the picture was last placed: pictures placed one after another were loaded or
        // drawn together, and an arrangement keeps them together.
        unsigned long long stamp;
    };
    static constexpr int kPageSize = 1024;
    // Lets go of the views of pages that only the cache holds, placed before this frame and
    // not preloaded, and of the pages left empty.
    void letGoOfUnusedViews();
    // A sprite texture of the picture (of content scale `scale`): a view of a page when it fits
    // one, else its own, or the placeholder when the budget refuses that.
    RefPtr<Texture> spriteTexture(const Image& image, const std::string& key, float scale = 1);
    // Storage of its own for a picture: trimmed, or for an opaque picture of the 2x set larger
    // than a page (a full-screen background) 16 bits a pixel, half the bytes; such a picture
    // shows on a screen of twice the density, where a level or two of dither between
    // neighbouring pixels does not show.
    static RefPtr<Texture> stored(const Image& image, float scale);
    // Whether storage of w x h pixels for `key` fits the budget, after letting go what it can.
    bool roomFor(int w, int h, const std::string& key);
    // A view of `box` of the picture in a page; null when no page takes it.
    RefPtr<Texture> packed(const Image& image, const Texture::Box& box);
    // A place for a slot of w x h pixels in a page, growing a page or opening a new one when
    // none has room; false when the slot is too big to share one.
    bool place(int w, int h, Page*& page, int& x, int& y);
    // Transparent storage for a new page `rows` high; null without GL.
    static RefPtr<TextureStorage> newPage(int rows);
    // Pages are kPageSize wide and only as tall as the rows their slots need, in steps of a
    // kPageSteps-th of that: a page of a few pictures takes a strip, not a square.
    static constexpr int kPageSteps = 8;
    static int rowsFor(int rows);
    // Makes the page tall enough for a w x h slot below its slots (in steps, at most square): a
    // taller storage takes its slots by a GPU copy, at the same places. False when the page
    // cannot grow that much.
    bool grow(Page& page, int w, int h);
    // Moves the pictures of pages less than a quarter full into the free room of the page the
    // newest pictures went to, so those pages can go.
    void compact();
    // Copies the pictures into the pages planned for them and makes them draw from there.
    struct Move {
        Texture* texture;
        size_t page;
        int x, y, w, h;
        unsigned long long stamp;
    };
    void carryOut(const std::vector<Move>& moves, std::vector<Page>& pages);
    // What a look at a frame's order does: `local` moves single pictures into the pages of
    // their neighbours; when true, the pictures all move into new `pages` (storage not made
    // yet) of `rows` rows each, by `moves`, and the room of page `kept` stays for the pictures
    // loaded next. Stamps for the moves count on from `stamps`.
    struct Plan {
        std::vector<Move> local;
        std::vector<Page> pages;
        std::vector<int> rows;
        std::vector<Move> moves;
        size_t kept = 0;
    };
    bool planFor(const std::vector<const Texture*>& drawn, unsigned long long& stamps, Plan& plan) const;
    // Near a look, plans the order drawn (when it was not planned yet) and makes a share of
    // the pages that plan takes.
    void makePagesAhead(const std::vector<const Texture*>& drawn, size_t hash);
    // A page made ahead of `rows` rows, taken out of those made; null when none was.
    RefPtr<TextureStorage> pageMadeAhead(int rows);
    void letGoOfPagesMade();
    // The pages the arrangement waiting still lacks, making `count` of them (false when GL
    // gives none), this frame's share of them; all of them and the moves now; the moves.
    size_t lackingPages() const;
    bool makePages(size_t count);
    void makeShareOfPages();
    void settle();
    void carryOutPending();
    // Records that `view` holds the slot just placed.
    void taken(const Texture& view, const Page& page, int x, int y, int w, int h);
    // Gives the slot of a view that is going back to its page.
    void release(const Texture& view);

    std::unordered_map<std::string, RefPtr<Texture>> _textures;
    std::unordered_map<std::string, RefPtr<Texture>> _spriteTextures;
    std::unordered_map<std::string, RefPtr<Texture>> _wholeTextures;
    // Atlas regions by page file and rectangle.
    std::unordered_map<std::string, RefPtr<Texture>> _regionTextures;
    // Textures replaced under their key while a sprite still showed them: their slots go back
    // once the sprites let go.
    std::vector<RefPtr<Texture>> _held;
    std::vector<Page> _pages;
    std::unordered_map<const Texture*, Slot> _slots;
    // The page the last slot went to, tried first so pictures loaded together share a page.
    const TextureStorage* _lastPage = nullptr;
    // A hash of the last frame's order, and how many frames since have drawn the same.
    size_t _orderHash = 0;
    unsigned long long _stamps = 0;
    int _sameOrderFrames = 0;
    int _framesSinceLook = 0;
    // The hash of the last order looked at.
    size_t _lookedAt = 0;
    // Blank pages made for the next look, the heights the plan of the order last planned
    // ahead takes, that order's hash, and the frames since the first of those pages was made.
    std::vector<RefPtr<TextureStorage>> _pagesMade;
    std::vector<int> _pagesWanted;
    size_t _plannedAhead = 0;
    int _framesMade = 0;
    // A whole arrangement looked at and waiting for some of its pages.
    Plan _pending;
    unsigned long long _arrangements = 0;
    long long _budgetBytes = kDesktopBudgetBytes;
    // A slot placed since the last frame's end, and the stamp of the last slot placed before
    // this frame began.
    bool _placedThisFrame = false;
    unsigned long long _stampAtFrameStart = 0;
    std::unordered_set<std::string> _preloaded;
    // Keys given storage since the last frame's end, which the budget does not take back yet;
    // keys the budget refused (tried again after the next page change), and those reported.
    std::unordered_set<std::string> _madeThisFrame, _refused, _refusalsReported;
    float _layoutScale = 1;
};

}  // namespace engine
