// The painting surface: stamps, bars, copy and blend passes, the kept pictures, the overlay
// mode, the texture's partial updates and bad input. Pictures are generated here; what the sprite
// shows is read back through a render target.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Director.h"
#include "game/toolkit/DrawImageManager.h"

using namespace engine;

namespace {

constexpr int W = 120, H = 100;

// A pixel in the painted sprite's space: column x, height y (y = H is the top row).
using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

Rgba at(const Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, img.getHeight() - y);
    return {p[0], p[1], p[2], p[3]};
}

RefPtr<Image> makePicture(int w, int h, const std::function<Rgba(int x, int row)>& colour) {
    RefPtr<Image> img = Image::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const Rgba c = colour(x, row);
            uint8_t* p = img->pixel(x, row);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return img;
}

// Every pixel of a colour picture tells where it came from, so a copy from the wrong offset shows.
Rgba firstBrush(int x, int row) { return {uint8_t(x * 2), uint8_t(row * 2), 200, 255}; }
Rgba secondBrush(int x, int row) { return {uint8_t(255 - x), 50, uint8_t(row), 255}; }

// Pixels that differ between two pictures of the picture's size.
PixelSet changed(const Image& before, const Image& after) {
    PixelSet out;
    for (int y = 1; y <= H; ++y)
        for (int x = 0; x < W; ++x)
            if (!(at(before, x, y) == at(after, x, y))) out.insert({x, y});
    return out;
}

// Whole-pixel disc around (cx, cy), clipped to the picture.
PixelSet disc(int cx, int cy, int r) {
    PixelSet out;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= 0 && x < W && y >= 1 && y <= H)
                out.insert({x, y});
    return out;
}

// The inclusive box [x0, x1] x [y0, y1], clipped to the picture.
PixelSet box(int x0, int x1, int y0, int y1) {
    PixelSet out;
    for (int y = std::max(y0, 1); y <= std::min(y1, H); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, W - 1); ++x) out.insert({x, y});
    return out;
}

PixelSet operator+(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// `count` bars of brush radius r centred at centre(0), centre(1), ...: 11 pixels thick and
// 2r + 1 long, lying along x when horizontal.
PixelSet bars(int count, bool horizontal, int r, const std::function<Vec2(int i)>& centre) {
    PixelSet out;
    const float hx = horizontal ? r : 5, hy = horizontal ? 5 : r;
    for (int i = 0; i < count; ++i) {
        const Vec2 c = centre(i);
        out = out + box(int(c.x - hx), int(c.x + hx), int(c.y - hy), int(c.y + hy));
    }
    return out;
}

class DrawImageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        _gl = HeadlessContext::create(64, 64);
        ASSERT_TRUE(_gl) << "no headless GL context";
        _dir = std::string(GLIMMORA_BINARY_DIR) + "/paint_test_files/" + std::to_string(::getpid());
        std::filesystem::create_directories(_dir);
        FileUtils::getInstance().setSearchPaths({_dir});
        // Kept pictures live for the process, so each run of a test (a repeat too) paints
        // pictures of names of its own.
        static int runs = 0;
        _prefix = ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::to_string(++runs);
        _blank = makePicture(W, H, [](int, int) { return Rgba{0, 0, 0, 0}; });
        write("blank", *_blank);
        write("brush1", *makePicture(W, H, firstBrush));
        write("brush2", *makePicture(W, H, secondBrush));
        _sprite = Sprite::create(name("blank"));
        _sprite->setAnchorPoint({0, 0});
    }
    void TearDown() override {
        paint()->onEndTouch();
        // Its pictures go back to their blanks while their files are still there: a painted one
        // would otherwise stay painted in every look saved later in the process.
        paint()->forgetPaintings();
        _sprite = nullptr;
        Director::getInstance()->reset();
        _gl = nullptr;
        std::filesystem::remove_all(_dir);
    }

    static DrawImageManager* paint() { return DrawImageManager::getInstance(); }
    std::string name(const std::string& part) const { return _prefix + "_" + part + ".png"; }
    void write(const std::string& part, const Image& img) { ASSERT_TRUE(img.saveToFile(_dir + "/" + name(part))); }

    void start(const std::string& colour, DRAWTYPE type, int radius, bool lineMode) {
        paint()->setDrawImage(_sprite.get(), name("blank"), name(colour), type, radius, lineMode);
    }
    Image& kept() {
        Image* img = paint()->getDrawImageIcon(name("blank"));
        EXPECT_TRUE(img);
        return img ? *img : *_blank;
    }
    // What the sprite shows, drawn at its own size.
    RefPtr<Image> shown(Sprite& sprite) {
        RefPtr<RenderTarget> rt = RenderTarget::create(W, H);
        EXPECT_TRUE(rt);
        if (!rt) return _blank;
        rt->beginWithClear(Color4F(0, 0, 0, 0));
        sprite.visit(&_gl->getRenderer(), AffineTransform::identity());
        rt->end();
        return rt->newImage();
    }
    // Pixels of the kept picture that are no longer blank, each checked to hold the colour
    // picture's pixel from the same place.
    PixelSet paintedFrom(const std::function<Rgba(int, int)>& colour) {
        PixelSet out = changed(*_blank, kept());
        for (const Pixel& p : out) {
            EXPECT_EQ(at(kept(), p.first, p.second), colour(p.first, H - p.second)) << p.first << "," << p.second;
        }
        return out;
    }

    RefPtr<HeadlessContext> _gl;
    std::string _dir, _prefix;
    RefPtr<Image> _blank;
    RefPtr<Sprite> _sprite;
};

TEST_F(DrawImageManagerTest, TapPaintsExactlyOneDiscOfTheColourPicture) {
    struct Tap {
        Vec2 point;
        int cx, cy, r;
    };
    // Fractional points: the disc's centre is the whole pixel below and left of the point.
    const Tap taps[] = {{{50, 40}, 50, 40, 20}, {{50.7f, 40.2f}, 50, 40, 20}, {{61, 52}, 61, 52, 5}};
    for (const Tap& t : taps) {
        SCOPED_TRACE(testing::Message() << t.point.x << "," << t.point.y << " r " << t.r);
        paint()->initDrawImage(name("blank"));
        start("brush1", DRAWTYPE_COPY, t.r, true);
        paint()->onBeganTouch(t.point);
        const PixelSet painted = paintedFrom(firstBrush);
        EXPECT_EQ(painted, disc(t.cx, t.cy, t.r));
        paint()->onEndTouch();
    }
    EXPECT_EQ(disc(50, 40, 20).size(), 1257u);
}

// A new game begun while a stroke still runs (its page torn down under the finger) stops it:
// the page's sprite is let go and later touches paint nothing.
TEST_F(DrawImageManagerTest, ANewGameStopsAStrokeStillRunning) {
    paint()->initDrawImage(name("blank"));
    start("brush1", DRAWTYPE_COPY, 5, true);
    paint()->onBeganTouch({20, 20});
    ASSERT_GT(_sprite->getReferenceCount(), 1) << "the stroke holds the page's sprite";
    paint()->forgetPaintings();
    EXPECT_EQ(_sprite->getReferenceCount(), 1);
    paint()->onMovedTouch({40, 40});
    EXPECT_TRUE(changed(*_blank, kept()).empty());
}

TEST_F(DrawImageManagerTest, LineModeFillsTheGapWithBarsOnePixelApart) {
    struct Move {
        const char* what;
        Vec2 from, to;
        int bars;
        bool horizontal;
        std::function<Vec2(int i)> centre;
    };
    const int r = 20;
    const Move moves[] = {
        {"40 right, 10 up: vertical bars stepped along x", {30, 40}, {70, 50}, 40, false,
         [](int i) { return Vec2(30.0f + i, 40 + i * 0.25f); }},
        {"equal dx and dy: horizontal bars stepped along y", {40, 40}, {60, 60}, 20, true,
         [](int i) { return Vec2(40.0f + i, 40.0f + i); }},
        {"equal, down and left", {60, 60}, {40, 40}, 20, true, [](int i) { return Vec2(60.0f - i, 60.0f - i); }},
        {"straight up: bars centred on the last x", {50, 30}, {50, 60}, 30, true,
         [](int i) { return Vec2(50, 30.0f + i); }},
        {"steep: 10 right, 40 up", {30, 40}, {40, 80}, 40, true, [](int i) { return Vec2(30 + i * 0.25f, 40.0f + i); }},
        {"left along a row", {90, 50}, {60, 50}, 30, false, [](int i) { return Vec2(90.0f - i, 50); }},
        {"down and left over the corner, off the picture", {15, 12}, {-35, -8}, 50, false,
         [](int i) { return Vec2(15.0f - i, 12 - i * 0.4f); }},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        paint()->initDrawImage(name("blank"));
        start("brush1", DRAWTYPE_COPY, r, true);
        paint()->onBeganTouch(m.from);
        paint()->onMovedTouch(m.to);
        const PixelSet want = disc(int(m.from.x), int(m.from.y), r) + disc(int(m.to.x), int(m.to.y), r) +
                              bars(m.bars, m.horizontal, r, m.centre);
        EXPECT_EQ(paintedFrom(firstBrush), want);
        paint()->onEndTouch();
    }
}

TEST_F(DrawImageManagerTest, WithoutLineModeOnlyTheReportedPointsArePainted) {
    start("brush1", DRAWTYPE_COPY, 10, false);
    paint()->onBeganTouch({20, 40});
    paint()->onMovedTouch({80, 40});
    EXPECT_EQ(paintedFrom(firstBrush), disc(20, 40, 10) + disc(80, 40, 10));
}

TEST_F(DrawImageManagerTest, ShowerKeepsSixtyPercentOfTheDistanceToTheBlankAtEveryPass) {
    // A blank that is not zero, so the distance is measured to it and not to black.
    write("tinted", *makePicture(W, H, [](int, int) { return Rgba{10, 40, 90, 60}; }));
    const std::string base = name("tinted");
    paint()->setDrawImage(_sprite.get(), base, name("brush1"), DRAWTYPE_COPY, 25, false);
    paint()->onBeganTouch({60, 50});
    paint()->onEndTouch();
    Image& mask = *paint()->getDrawImageIcon(base);
    const RefPtr<Image> painted = makePicture(W, H, [&](int x, int row) {
        const uint8_t* p = mask.pixel(x, row);
        return Rgba{p[0], p[1], p[2], p[3]};
    });

    // The shower's colour picture is the blank itself; radius 30 covers the whole painted disc.
    paint()->setDrawImage(_sprite.get(), base, base, DRAWTYPE_BLEND, 30, false);
    const uint8_t blank[4] = {10, 40, 90, 60};
    std::vector<uint8_t> previous(mask.getData(), mask.getData() + mask.getDataLen());
    for (int pass = 0; pass < 4; ++pass) {
        if (pass == 0)
            paint()->onBeganTouch({60, 50});
        else
            paint()->onMovedTouch({60, 50});
        int checked = 0;
        for (int y = 1; y <= H; ++y)
            for (int x = 0; x < W; ++x) {
                const size_t o = (size_t(H - y) * W + x) * 4;
                const bool underShower = (x - 60) * (x - 60) + (y - 50) * (y - 50) <= 30 * 30;
                for (int c = 0; c < 4; ++c) {
                    const int before = previous[o + c] - blank[c], now = mask.getData()[o + c] - blank[c];
                    if (!underShower) {
                        ASSERT_EQ(now, before) << x << "," << y;
                        continue;
                    }
                    // 60 % of the distance, less what truncation to a byte drops.
                    ASSERT_LE(std::abs(now), std::abs(before) * 0.6 + 1e-3) << x << "," << y << " pass " << pass;
                    ASSERT_GT(std::abs(now), std::abs(before) * 0.6 - 1) << x << "," << y << " pass " << pass;
                    ++checked;
                }
            }
        EXPECT_EQ(checked, int(disc(60, 50, 30).size()) * 4);
        previous.assign(mask.getData(), mask.getData() + mask.getDataLen());
    }
    // After four passes the painted centre, red 120 above the blank's 10, is 0.6^4 of the way back.
    EXPECT_EQ(at(*painted, 60, 50).r, 120);
    EXPECT_NEAR(at(mask, 60, 50).r, 10 + 110 * 0.1296, 2);
    // And the sprite shows the washed picture.
    const RefPtr<Image> onScreen = shown(*_sprite);
    EXPECT_NEAR(at(*onScreen, 60, 50).r, at(mask, 60, 50).r, 1);
}

// Every pair of a kept byte and a colour byte, in every lane of the runs the pass takes at once
// and in the bytes left over at a row's end, moves to the same byte.
TEST_F(DrawImageManagerTest, TheShowerMovesEveryPairOfBytesAlike) {
    const int side = 256;
    auto base = [](int x, int row) { return Rgba{uint8_t(x), uint8_t(row), uint8_t(x * 7), uint8_t(255 - x)}; };
    auto colour = [](int x, int row) { return Rgba{uint8_t(row), uint8_t(x), uint8_t(row * 3), uint8_t(x ^ row)}; };
    const RefPtr<Image> before = makePicture(side, side, base);
    write("pairsBase", *before);
    write("pairsColour", *makePicture(side, side, colour));
    RefPtr<Sprite> sprite = Sprite::create(name("pairsBase"));
    paint()->setDrawImage(sprite.get(), name("pairsBase"), name("pairsColour"), DRAWTYPE_BLEND, 182, false);
    // One disc over the whole picture: each row's span starts and ends at its edges.
    paint()->onBeganTouch({128, 128});
    const Image& after = *paint()->getDrawImageIcon(name("pairsBase"));
    int wrong = 0;
    for (int row = 0; row < side; ++row)
        for (int x = 0; x < side; ++x) {
            const Rgba b = base(x, row), c = colour(x, row);
            const uint8_t was[4] = {b.r, b.g, b.b, b.a}, toward[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k) {
                const float kept = float(was[k]) * 0.6f;
                const float moved = float(toward[k]) * 0.4f;
                wrong += after.pixel(x, row)[k] != static_cast<uint8_t>(kept + moved);
            }
        }
    EXPECT_EQ(wrong, 0);
    paint()->onEndTouch();
}

TEST_F(DrawImageManagerTest, TwoBrushesAddUpOnOneKeptPicture) {
    start("brush1", DRAWTYPE_COPY, 15, true);
    paint()->onBeganTouch({30, 50});
    paint()->onEndTouch();
    // Another sprite of the same base file paints on the same kept picture.
    RefPtr<Sprite> other = Sprite::create(name("blank"));
    other->setAnchorPoint({0, 0});
    paint()->setDrawImage(other.get(), name("blank"), name("brush2"), DRAWTYPE_COPY, 15, true);
    paint()->onBeganTouch({50, 50});
    paint()->onEndTouch();

    const PixelSet first = disc(30, 50, 15), second = disc(50, 50, 15);
    EXPECT_EQ(changed(*_blank, kept()), first + second);
    const RefPtr<Image> onScreen = shown(*other);
    for (const Pixel& p : first + second) {
        const bool later = second.count(p) > 0;
        const Rgba want = later ? secondBrush(p.first, H - p.second) : firstBrush(p.first, H - p.second);
        ASSERT_EQ(at(kept(), p.first, p.second), want) << p.first << "," << p.second;
        ASSERT_EQ(at(*onScreen, p.first, p.second), want) << p.first << "," << p.second;
    }
}

TEST_F(DrawImageManagerTest, InitDrawImageStartsTheNextStrokeOnTheBlank) {
    start("brush1", DRAWTYPE_COPY, 12, true);
    paint()->onBeganTouch({30, 50});
    paint()->onEndTouch();
    // A name never painted changes nothing.
    paint()->initDrawImage(name("brush2"));
    EXPECT_EQ(changed(*_blank, kept()), disc(30, 50, 12));

    paint()->initDrawImage(name("blank"));
    EXPECT_TRUE(changed(*_blank, kept()).empty());
    start("brush1", DRAWTYPE_COPY, 12, true);
    paint()->onBeganTouch({80, 50});
    EXPECT_EQ(paintedFrom(firstBrush), disc(80, 50, 12));

    // Reset in the middle of a painting: the page shows the blank file, and the next move's
    // texture must not bring back the paint from before the reset.
    paint()->initDrawImage(name("blank"));
    _sprite->setTexture(name("blank"));
    paint()->onMovedTouch({80, 20});
    const RefPtr<Image> onScreen = shown(*_sprite);
    const PixelSet stroke = disc(80, 20, 12) + bars(30, true, 12, [](int i) { return Vec2(80, 50.0f - i); });
    EXPECT_EQ(paintedFrom(firstBrush), stroke);
    EXPECT_EQ(changed(*_blank, *onScreen), stroke);
}

TEST_F(DrawImageManagerTest, LayerModePaintsAnOverlayMergedByItsAlphaWhenTheTouchEnds) {
    write("white", *makePicture(W, H, [](int, int) { return Rgba{255, 255, 255, 255}; }));
    write("half", *makePicture(W, H, [](int, int) { return Rgba{200, 100, 50, 128}; }));
    start("white", DRAWTYPE_COPY, 15, false);
    paint()->onBeganTouch({40, 50});
    paint()->onEndTouch();

    start("half", DRAWTYPE_LAYER, 15, false);
    ASSERT_EQ(_sprite->getChildrenCount(), 1u);
    auto* overlay = dynamic_cast<Sprite*>(_sprite->getChildren()[0].get());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(overlay->getPosition(), Vec2(0, 0));
    paint()->onBeganTouch({55, 50});
    // A disc reaching the top row: that row is merged like every other.
    paint()->onMovedTouch({90, 95});
    const PixelSet white = disc(40, 50, 15), half = disc(55, 50, 15) + disc(90, 95, 15);
    // Until the touch ends only the overlay changes.
    EXPECT_EQ(changed(*_blank, kept()), white);
    EXPECT_EQ(changed(*_blank, *shown(*overlay)), half);

    paint()->onEndTouch();
    EXPECT_EQ(_sprite->getChildrenCount(), 0u);
    ASSERT_TRUE(half.count({90, H}));
    // (255 - a) * kept + a * overlay over 255, and the alpha by a * a, with a = 128.
    const Rgba both{227, 177, 152, 191}, overlayOnly{100, 50, 25, 64}, whiteOnly{255, 255, 255, 255};
    const RefPtr<Image> onScreen = shown(*_sprite);
    EXPECT_EQ(changed(*_blank, kept()), white + half);
    for (const Pixel& p : white + half) {
        const Rgba want = white.count(p) ? (half.count(p) ? both : whiteOnly) : overlayOnly;
        ASSERT_EQ(at(kept(), p.first, p.second), want) << p.first << "," << p.second;
        // The sprite shows it, give or take the rounding of premultiplied alpha.
        const Rgba got = at(*onScreen, p.first, p.second);
        ASSERT_NEAR(got.r, want.r, 3) << p.first << "," << p.second;
        ASSERT_NEAR(got.a, want.a, 1) << p.first << "," << p.second;
    }
}

TEST_F(DrawImageManagerTest, OnlyTheChangedRectangleIsUploaded) {
    start("brush1", DRAWTYPE_COPY, 20, true);
    // A change the manager does not know of: it must stay off the texture.
    uint8_t* poked = kept().pixel(5, H - 95);
    poked[0] = 255;
    poked[3] = 255;

    uint64_t before = paint()->getUploadedBytes();
    paint()->onBeganTouch({30, 40});
    EXPECT_EQ(paint()->getUploadedBytes() - before, 41u * 41 * 4);
    // 40 right and 10 up: bars from x 25 to 74 and heights 20 to 69, the disc 50 to 90 and 30 to 70.
    before = paint()->getUploadedBytes();
    paint()->onMovedTouch({70, 50});
    EXPECT_EQ(paint()->getUploadedBytes() - before, 66u * 51 * 4);
    // A stroke entirely off the picture uploads nothing.
    paint()->onMovedTouch({300, 50});
    before = paint()->getUploadedBytes();
    paint()->onMovedTouch({300, 250});
    EXPECT_EQ(paint()->getUploadedBytes(), before);

    PixelSet painted = changed(*_blank, kept());
    painted.erase({5, 95});
    const RefPtr<Image> onScreen = shown(*_sprite);
    EXPECT_EQ(at(*onScreen, 5, 95), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(changed(*_blank, *onScreen), painted);
    for (const Pixel& p : painted) ASSERT_EQ(at(*onScreen, p.first, p.second), firstBrush(p.first, H - p.second));
}

TEST_F(DrawImageManagerTest, StampsAtThePictureEdgesAreClipped) {
    const int r = 20;
    const Vec2 taps[] = {{0, 0}, {W - 1, H}, {W, H + 1}, {-20, 50}, {W + 19, 50}, {60, H + 20}, {60, 0}, {-21, -21}};
    for (const Vec2& t : taps) {
        SCOPED_TRACE(testing::Message() << t.x << "," << t.y);
        paint()->initDrawImage(name("blank"));
        start("brush1", DRAWTYPE_COPY, r, true);
        paint()->onBeganTouch(t);
        EXPECT_EQ(paintedFrom(firstBrush), disc(int(t.x), int(t.y), r));
        paint()->onEndTouch();
    }
    // The farthest edges are reached by one pixel each.
    EXPECT_EQ(disc(-20, 50, r).size(), 1u);
    EXPECT_EQ(disc(W + 19, 50, r).size(), 1u);
}

TEST_F(DrawImageManagerTest, BadStartsAreReportedAndTheirTouchesIgnored) {
    write("small", *makePicture(10, 10, firstBrush));
    struct Case {
        const char* what;
        bool sprite;
        std::string base, colour, logged;
    };
    const Case cases[] = {
        {"no sprite", false, name("blank"), name("brush1"), "no sprite"},
        {"colour picture of another size", true, name("blank"), name("small"), name("small")},
        {"missing colour picture", true, name("blank"), name("nothing"), name("nothing")},
        {"missing base picture", true, name("nobase"), name("brush1"), name("nobase")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        setLogHook([&](const std::string& l) { lines.push_back(l); }, true);
        Texture* shownBefore = _sprite->getTexture();
        paint()->setDrawImage(c.sprite ? _sprite.get() : nullptr, c.base, c.colour, DRAWTYPE_COPY, 20, true);
        paint()->onBeganTouch({50, 50});
        paint()->onMovedTouch({60, 50});
        paint()->onMovedTouch({70, 50});
        paint()->onEndTouch();
        setLogHook(nullptr);
        EXPECT_TRUE(changed(*_blank, kept()).empty());
        EXPECT_EQ(_sprite->getTexture(), shownBefore);
        int named = 0, ignored = 0;
        for (const std::string& l : lines) {
            named += l.find(c.logged) != std::string::npos;
            ignored += l.find("no painting running") != std::string::npos;
        }
        EXPECT_EQ(named, 1);
        EXPECT_EQ(ignored, 1);
    }
}

TEST_F(DrawImageManagerTest, PointsThatAreNotFiniteAreIgnoredAndFarOnesStayBounded) {
    start("brush1", DRAWTYPE_COPY, 10, true);
    std::vector<std::string> lines;
    setLogHook([&](const std::string& l) { lines.push_back(l); }, true);
    paint()->onBeganTouch({NAN, 10});
    paint()->onBeganTouch({30, 40});
    paint()->onMovedTouch({INFINITY, 40});
    setLogHook(nullptr);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(paintedFrom(firstBrush), disc(30, 40, 10));
    // A line towards a point far off the picture paints the picture's part of it and returns.
    paint()->onMovedTouch({1e30f, 40});
    EXPECT_EQ(paintedFrom(firstBrush), disc(30, 40, 10) + box(25, W - 1, 30, 50));
}

// The texture a painting shows holds its kept picture premultiplied, c * a / 255 rounded, byte
// for byte, through strokes of half-transparent brushes over each other, erasing, a reset in the
// middle of a painting and an overlay merge; and the kept picture keeps the straight colours a
// premultiplied copy could not give back.
TEST_F(DrawImageManagerTest, TheTextureHoldsTheKeptPictureExactlyPremultiplied) {
    // Alpha down to 1 and colours that differ from pixel to pixel: any pixel taken from the
    // premultiplied side, or premultiplied from the wrong place, shows.
    auto halfA = [](int x, int row) { return Rgba{uint8_t(x * 2 + 7), uint8_t(250 - row), uint8_t(x ^ row), uint8_t(1 + (x * 5 + row) % 200)}; };
    auto halfB = [](int x, int row) { return Rgba{uint8_t(90 + row), uint8_t(x * 3), 201, uint8_t(128 + (x - row) % 100)}; };
    write("halfA", *makePicture(W, H, halfA));
    write("halfB", *makePicture(W, H, halfB));
    write("clear", *makePicture(W, H, [](int x, int) { return Rgba{255, 255, uint8_t(x), 3}; }));
    auto premultiplied = [](const Image& img) {
        std::vector<uint8_t> out(img.getDataLen());
        for (size_t i = 0; i < out.size(); i += 4) {
            const unsigned a = img.getData()[i + 3];
            for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>((img.getData()[i + c] * a + 127) / 255);
            out[i + 3] = static_cast<uint8_t>(a);
        }
        return out;
    };
    // The texture's stored pixels against the picture premultiplied; outside what a trimmed
    // texture or a view of a page stores, the picture must be clear.
    auto expectTextureMatches = [&](Sprite& sprite, const Image& picture, const char* step) {
        Texture* tex = sprite.getTexture();
        ASSERT_TRUE(tex && tex->getName()) << step;
        ASSERT_EQ(tex->getPixelsWide(), W) << step;
        const Texture::Box box = tex->getStoredBox();
        // Where the stored box starts in the GL texture (a page, for a picture packed in one).
        const TextureStorage* storage = tex->getStorage();
        const int x0 = static_cast<int>(std::lround(tex->mapU(float(box.x) / W) * storage->getWidth()));
        const int y0 = static_cast<int>(std::lround(tex->mapV(float(box.y) / H) * storage->getHeight()));
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->getName(), 0);
        std::vector<uint8_t> raw(static_cast<size_t>(box.width) * box.height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x0, y0, box.width, box.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        const std::vector<uint8_t> want = premultiplied(picture);
        size_t wrong = 0, first = want.size();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool stored = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
                for (int c = 0; c < 4; ++c) {
                    const size_t i = (size_t(y) * W + x) * 4 + c;
                    const uint8_t got =
                        stored ? raw[(size_t(y - box.y) * box.width + (x - box.x)) * 4 + c] : uint8_t(0);
                    if (got != want[i]) wrong++, first = std::min(first, i);
                }
            }
        EXPECT_EQ(wrong, 0u) << step << ": first at pixel " << first / 4;
    };

    // Two half-transparent brushes, the second over the first.
    start("halfA", DRAWTYPE_COPY, 15, true);
    paint()->onBeganTouch({30, 50});
    paint()->onMovedTouch({70, 58});
    paint()->onMovedTouch({85, 30});
    paint()->onMovedTouch({60, 20});
    const PixelSet first = paintedFrom(halfA);
    EXPECT_GT(first.size(), 2000u);
    expectTextureMatches(*_sprite, kept(), "first brush");
    paint()->onEndTouch();
    start("halfB", DRAWTYPE_COPY, 12, false);
    paint()->onBeganTouch({55, 50});
    paint()->onMovedTouch({75, 45});
    const PixelSet second = disc(55, 50, 12) + disc(75, 45, 12);
    for (const Pixel& p : first + second) {
        const Rgba want = second.count(p) ? halfB(p.first, H - p.second) : halfA(p.first, H - p.second);
        ASSERT_EQ(at(kept(), p.first, p.second), want) << p.first << "," << p.second;
    }
    expectTextureMatches(*_sprite, kept(), "second brush over the first");
    paint()->onEndTouch();

    // Erasing: every pass moves the straight colours 40 % of the way to the nearly clear picture.
    start("clear", DRAWTYPE_BLEND, 20, false);
    const RefPtr<Image> clear = makePicture(W, H, [](int x, int) { return Rgba{255, 255, uint8_t(x), 3}; });
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<uint8_t> previous(kept().getData(), kept().getData() + kept().getDataLen());
        if (pass == 0)
            paint()->onBeganTouch({60, 48});
        else
            paint()->onMovedTouch({60, 48});
        const PixelSet under = disc(60, 48, 20);
        for (int y = 1; y <= H; ++y)
            for (int x = 0; x < W; ++x) {
                const size_t o = (size_t(H - y) * W + x) * 4;
                const bool erased = under.count({x, y}) > 0;
                for (int c = 0; c < 4; ++c) {
                    const uint8_t was = previous[o + c], toward = clear->getData()[o + c];
                    const uint8_t want = erased ? static_cast<uint8_t>(float(was) * 0.6f + float(toward) * 0.4f) : was;
                    ASSERT_EQ(kept().getData()[o + c], want) << x << "," << y << " pass " << pass;
                }
            }
        expectTextureMatches(*_sprite, kept(), "erasing");
    }
    paint()->onEndTouch();

    // A reset while painting, then one more dab: the texture follows the blank.
    start("halfA", DRAWTYPE_COPY, 10, true);
    paint()->onBeganTouch({20, 20});
    paint()->initDrawImage(name("blank"));
    paint()->onMovedTouch({24, 22});
    expectTextureMatches(*_sprite, kept(), "reset and a move");
    paint()->onEndTouch();

    // An overlay of the second brush merged by its alpha into the first brush's stroke.
    start("halfA", DRAWTYPE_COPY, 25, false);
    paint()->onBeganTouch({60, 50});
    paint()->onEndTouch();
    start("halfB", DRAWTYPE_LAYER, 15, false);
    auto* overlay = dynamic_cast<Sprite*>(_sprite->getChildren().at(0).get());
    ASSERT_TRUE(overlay);
    paint()->onBeganTouch({70, 50});
    const PixelSet dab = disc(70, 50, 15);
    expectTextureMatches(*overlay, *makePicture(W, H, [&](int x, int row) {
        return dab.count({x, H - row}) ? halfB(x, row) : Rgba{0, 0, 0, 0};
    }), "overlay");
    paint()->onEndTouch();
    expectTextureMatches(*_sprite, kept(), "merged overlay");

    // A finished painting draws from a shared page like any picture; painting it again and
    // again gives its slot back each time, so texture memory stays where it was (a hundred
    // slots of the picture would fill more than a page).
    EXPECT_NE(_sprite->getTexture()->getPage(), nullptr);
    const int live = TextureStorage::getLiveCount();
    const long long bytes = TextureStorage::getLiveBytes();
    for (int i = 0; i < 100; ++i) {
        start("halfB", DRAWTYPE_COPY, 6, false);
        paint()->onBeganTouch({10.0f + i, 30});
        paint()->onEndTouch();
    }
    EXPECT_EQ(TextureStorage::getLiveCount(), live);
    EXPECT_EQ(TextureStorage::getLiveBytes(), bytes);
    expectTextureMatches(*_sprite, kept(), "a hundred more strokes");
}

}  // namespace
