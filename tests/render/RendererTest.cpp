// Batching, clipping, raw geometry and texture updates of the GL renderer.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "RenderSupport.h"
#include "engine/base/Heap.h"
#include "engine/platform/SceneDrawer.h"
#include "engine/platform/tooling/MemoryBreakdown.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

// Clips its subtree to a world rectangle.
class ClipNode : public Node {
public:
    static RefPtr<ClipNode> create(const Rect& r) {
        RefPtr<ClipNode> n = createNode<ClipNode>();
        n->_rect = r;
        return n;
    }
    void visit(Renderer* renderer, const AffineTransform& parent) override {
        if (renderer) renderer->pushClip(_rect);
        Node::visit(renderer, parent);
        if (renderer) renderer->popClip();
    }

private:
    Rect _rect;
};

class RendererTest : public RenderTest {
public:
    void SetUp() override {
        RenderTest::SetUp();
        writeFixture("a.png", *makeSolid(8, 8, 255, 0, 0));
        writeFixture("b.png", *makeSolid(8, 8, 0, 255, 0));
        writeFixture("wide.png", *makeSolid(1100, 8, 0, 0, 255));  // wider than a page: not packed
        writeFixture("half.png", *makeSolid(8, 8, 0, 0, 255, 128));
        // A blank painting layer: white at alpha 1 everywhere.
        writeFixture("blank.png", *makeSolid(8, 8, 255, 255, 255, 1));
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }
    Sprite* add(const char* file, Node* parent = nullptr, Vec2 at = {20, 20}) {
        RefPtr<Sprite> s = Sprite::create(file);
        s->setPosition(at);
        (parent ? parent : _scene.get())->addChild(s);
        return s.get();
    }
    RefPtr<Scene> _scene;
};

TEST_F(RendererTest, DrawCallsFollowTextureBlendAndClipChanges) {
    struct Case {
        const char* name;
        std::function<void(RendererTest&)> build;
        int drawCalls;
    } cases[] = {
        {"one picture under many parents",
         [](RendererTest& t) {
             RefPtr<Node> p = Node::create();
             t._scene->addChild(p);
             for (int i = 0; i < 5; ++i) t.add("a.png", i % 2 ? p.get() : nullptr);
         },
         1},
        {"picture changes", [](RendererTest& t) { for (const char* f : {"a.png", "a.png", "wide.png", "a.png"}) t.add(f); }, 3},
        {"small pictures share an atlas page",
         [](RendererTest& t) { for (const char* f : {"a.png", "b.png", "a.png", "b.png"}) t.add(f); }, 1},
        {"blend change", [](RendererTest& t) {
             t.add("a.png");
             t.add("a.png")->setBlendFunc(BlendFunc::additive());
             t.add("a.png");
         }, 3},
        {"clip change", [](RendererTest& t) {
             t.add("a.png");
             RefPtr<ClipNode> clip = ClipNode::create(Rect(0, 0, 50, 50));
             t._scene->addChild(clip);
             t.add("a.png", clip.get());
             t.add("a.png");
         }, 3},
        {"sprites off the frame neither draw nor split batches", [](RendererTest& t) {
             t.add("a.png");
             t.add("b.png", nullptr, {-30, 20});
             t.add("b.png", nullptr, {20, 200});
             t.add("a.png");
         }, 1},
        {"invisible and transparent sprites draw nothing", [](RendererTest& t) {
             t.add("a.png")->setVisible(false);
             t.add("b.png")->setOpacity(0);
             t.add("a.png");
             t.add("blank.png");
         }, 1},
        {"opaque and see-through pictures of one page share a call", [](RendererTest& t) {
             for (const char* f : {"a.png", "half.png", "b.png", "half.png"}) t.add(f);
         }, 1},
    };
    for (const Case& c : cases) {
        _scene->removeAllChildren();
        c.build(*this);
        drawFrame();
        EXPECT_EQ(_gl->getRenderer().getLastFrameDrawCalls(), c.drawCalls) << c.name;
    }
}

// What a texture knows of its alpha from the pixels it was made from, for the renderer to
// draw it unblended or not at all; an update forgets it.
TEST_F(RendererTest, TexturesKnowWhetherTheyAreOpaqueInvisibleOrUniformAlongRows) {
    RefPtr<Image> holed = makeSolid(8, 8, 10, 20, 30);
    holed->pixel(7, 7)[3] = 254;
    RefPtr<Image> speck = makeSolid(8, 8, 255, 255, 255, 0);
    speck->pixel(3, 3)[3] = 2;
    RefPtr<Image> rows = makeSolid(8, 8, 10, 20, 30), columns = makeSolid(8, 8, 10, 20, 30);
    for (int i = 0; i < 8; ++i) {
        rows->pixel(i, 2)[0] = 200;
        columns->pixel(2, i)[0] = 200;
    }
    const struct {
        const char* name;
        RefPtr<Image> image;
        bool opaque, invisible, uniformRows;
    } cases[] = {
        {"solid", makeSolid(8, 8, 10, 20, 30), true, false, true},
        {"one pixel short of solid", holed, false, false, false},
        {"half transparent", makeSolid(8, 8, 10, 20, 30, 128), false, false, true},
        {"transparent", makeSolid(8, 8, 0, 0, 0, 0), false, true, true},
        {"alpha 1 everywhere", makeSolid(8, 8, 255, 255, 255, 1), false, true, true},
        {"one faint speck", speck, false, false, false},
        {"a row of another colour", rows, true, false, true},
        {"a column of another colour", columns, true, false, false},
    };
    for (const auto& c : cases) {
        RefPtr<Texture> own = Texture::create(*c.image);
        EXPECT_EQ(own->isOpaque(), c.opaque) << c.name;
        EXPECT_EQ(own->isInvisible(), c.invisible) << c.name;
        EXPECT_EQ(own->isUniformAlongRows(), c.uniformRows) << c.name;
        Texture* packed = TextureCache::getInstance().addSpriteImage(c.name, *c.image);
        ASSERT_TRUE(packed->getPage()) << c.name;
        EXPECT_EQ(packed->isOpaque(), c.opaque) << c.name << " in a page";
        EXPECT_EQ(packed->isInvisible(), c.invisible) << c.name << " in a page";
        EXPECT_EQ(packed->isUniformAlongRows(), c.uniformRows) << c.name << " in a page";
        own->updateSubImage(*c.image, 0, 0, 1, 1);
        EXPECT_FALSE(own->isOpaque() || own->isInvisible() || own->isUniformAlongRows()) << c.name << " updated";
    }
    // A texture made for a framebuffer to draw into shows whatever is drawn there.
    RefPtr<Texture> empty = Texture::createEmpty(8, 8);
    EXPECT_FALSE(empty->isOpaque() || empty->isInvisible() || empty->isUniformAlongRows());
}

// Opaque pictures at full opacity are drawn without blending, which must look the same as
// blending them; faded, added or see-through drawing still blends.
TEST_F(RendererTest, OpaquePicturesDrawTheSameUnblended) {
    _gl->getRenderer().setClearColor(Color4F(1, 0, 0, 1));
    add("b.png", nullptr, {10, 10});
    add("b.png", nullptr, {30, 10})->setOpacity(128);
    add("b.png", nullptr, {50, 10})->setBlendFunc(BlendFunc::additive());
    add("half.png", nullptr, {70, 10});
    add("a.png", nullptr, {90, 10})->setColor({0, 0, 255});
    RefPtr<Image> frame = drawFrame();
    EXPECT_EQ(at(*frame, 10, 10), Color4B(0, 255, 0, 255));
    const Color4B faded = at(*frame, 30, 10);
    EXPECT_NEAR(faded.r, 127, 1);
    EXPECT_NEAR(faded.g, 128, 1);
    EXPECT_EQ(at(*frame, 50, 10), Color4B(255, 255, 0, 255));
    const Color4B half = at(*frame, 70, 10);
    EXPECT_NEAR(half.r, 127, 1);
    EXPECT_NEAR(half.b, 128, 1);
    EXPECT_EQ(at(*frame, 90, 10), Color4B(0, 0, 0, 255));  // red tinted blue: black, covering
    EXPECT_EQ(at(*frame, 110, 10), Color4B(255, 0, 0, 255));
}

// An opaque picture in 16-bit storage takes half the bytes and draws within a dither step of
// the 32-bit one, every pixel; averaged over the dither's 4 x 4 cells it keeps the colours of a
// soft gradient to a level, with no bands.
TEST_F(RendererTest, SixteenBitStorageDrawsAnOpaqueGradientWithinADitherStep) {
    resizeFrame(128, 96);
    RefPtr<Image> gradient = Image::create(128, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = gradient->pixel(x, y);
            p[0] = static_cast<uint8_t>(40 + x), p[1] = static_cast<uint8_t>(200 - y), p[2] = static_cast<uint8_t>(90 + (x + y) / 4);
            p[3] = 255;
        }
    const long long before = TextureStorage::getLiveBytes();
    RefPtr<Texture> full = Texture::create(*gradient), half = Texture::createOpaque16(*gradient);
    ASSERT_TRUE(half->getStorage() && half->getStorage()->isOpaque16());
    EXPECT_EQ(half->getStoredBytes(), 128 * 96 * 2);
    EXPECT_EQ(TextureStorage::getLiveBytes(), before + 128 * 96 * 4 + 128 * 96 * 2);
    EXPECT_TRUE(half->isOpaque());
    auto frameOf = [&](Texture* t) {
        _scene->removeAllChildren();
        RefPtr<Sprite> s = Sprite::createWithTexture(t);
        s->setPosition(64, 48);
        _scene->addChild(s);
        return drawFrame();
    };
    RefPtr<Image> want = frameOf(full.get());
    auto check = [&](const Image& got) {
        EXPECT_LE(maxDifference(*want, got), 9);
        int worstCell = 0;
        for (int cy = 0; cy < 96; cy += 4)
            for (int cx = 0; cx < 128; cx += 4)
                for (int c = 0; c < 3; ++c) {
                    int a = 0, b = 0;
                    for (int y = cy; y < cy + 4; ++y)
                        for (int x = cx; x < cx + 4; ++x) a += want->pixel(x, y)[c], b += got.pixel(x, y)[c];
                    worstCell = std::max(worstCell, std::abs(a - b));
                }
        EXPECT_LE(worstCell, 16 * 2) << "a 4 x 4 cell's sum, two levels a pixel at most";
    };
    check(*frameOf(half.get()));
    _scene->removeAllChildren();
    full = half = nullptr;
    EXPECT_EQ(TextureStorage::getLiveBytes(), before);
}

// Pictures whose texels land on whole pixels draw with the nearest texel and, when white, without
// their vertex colour, which must give exactly what filtering and the colour would: stripes one
// texel wide stay pure there (mirrored when flipped), while a picture half a pixel off, one in a
// window placed at twice the frame's pixels, and one tinted or faded still show the mix and the
// colour.
TEST_F(RendererTest, PicturesOnWholePixelsDrawTheirTexelsAndOthersAreFilteredAndColoured) {
    RefPtr<Image> stripes = Image::create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = stripes->pixel(x, y);
            p[0] = x % 2 ? 0 : 255;
            p[2] = x % 2 ? 255 : 0;
            p[1] = 0;
            p[3] = 255;
        }
    RefPtr<Texture> picture = Texture::create(*stripes);
    auto place = [&](Vec2 at) {
        RefPtr<Sprite> s = Sprite::createWithTexture(picture.get());
        s->setPosition(at);
        _scene->addChild(s);
        return s.get();
    };
    const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
    auto mixed = [](const Color4B& c) { return c.r > 40 && c.b > 40; };
    // Columns 16..23 and 36..43 of the frame, the second mirrored.
    place({20, 20});
    place({40, 20})->setScaleX(-1);
    auto expectStripes = [&](const Image& frame) {
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(at(frame, 16 + k, 20), k % 2 ? blue : red) << k;
            EXPECT_EQ(at(frame, 36 + k, 20), k % 2 ? red : blue) << k;
        }
    };
    expectStripes(*drawFrame());
    // Drawn in one batch with the others: pixel centres 57.5 .. 63.5 fall between texels.
    place({60.5f, 20});
    RefPtr<Image> frame = drawFrame();
    expectStripes(*frame);
    for (int x = 57; x < 64; ++x) EXPECT_TRUE(mixed(at(*frame, x, 20))) << x;

    // The stripes turned to rows of one colour each, stretched sideways: on whole pixels up and
    // down each row stays pure however wide, half a pixel off they mix.
    RefPtr<Image> rowStripes = Image::create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) std::memcpy(rowStripes->pixel(x, y), stripes->pixel(y, x), 4);
    RefPtr<Texture> strip = Texture::create(*rowStripes);
    ASSERT_TRUE(strip->isUniformAlongRows());
    _scene->removeAllChildren();
    for (float y : {50.0f, 70.5f}) {
        RefPtr<Sprite> s = Sprite::createWithTexture(strip.get());
        s->setPosition({40.3f, y});
        s->setScaleX(5.3f);
        _scene->addChild(s);
    }
    frame = drawFrame();
    for (int x = 20; x < 60; x += 13)
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(at(*frame, x, 46 + k), k % 2 ? red : blue) << x << "," << k;
            if (k > 0) EXPECT_TRUE(mixed(at(*frame, x, 66 + k))) << x << "," << k;
        }

    _scene->removeAllChildren();
    Sprite* alone = place({20, 20});
    alone->setColor({255, 0, 0});
    alone->setOpacity(128);
    _gl->getRenderer().setClearColor(Color4F(0, 0, 0, 1));
    frame = drawFrame();
    EXPECT_NEAR(at(*frame, 16, 20).r, 128, 1);
    EXPECT_EQ(at(*frame, 17, 20), Color4B(0, 0, 0, 255));  // blue alone red is black
    alone->setColor({255, 255, 255});
    frame = drawFrame();
    EXPECT_NEAR(at(*frame, 16, 20).r, 128, 1);
    EXPECT_NEAR(at(*frame, 17, 20).b, 128, 1);

    alone->setOpacity(255);
    _gl->getRenderer().setWindowPlacement(Rect(0, 0, 2.0f * _gl->getWidth(), 2.0f * _gl->getHeight()));
    frame = drawFrame();
    _gl->getRenderer().setWindowPlacement(Rect());
    // Each texel covers two pixels, whose centres lie a quarter of a texel from its edges.
    for (int x = 33; x < 47; ++x) EXPECT_TRUE(mixed(at(*frame, x, 40))) << x;
}

// The pixels a frame's triangles cover, counted when asked: inside the frame and the clip only,
// each drawing counted again where it overlaps another.
TEST_F(RendererTest, CoverageCountsThePixelsInsideTheFrameAndTheClip) {
    Renderer& r = _gl->getRenderer();
    r.setCoverageCounted(true);
    add("a.png", nullptr, {20, 20});                   // 8 x 8 inside: 64
    add("b.png", nullptr, {22, 22});                   // over it: 64 more
    add("a.png", nullptr, {0, 20});                    // half past the left edge: 32
    add("a.png", nullptr, {60, 60})->setRotation(30);  // turned: 64
    add("blank.png", nullptr, {40, 40});               // shows nothing, not drawn
    RefPtr<ClipNode> clip = ClipNode::create(Rect(100, 0, 2, 100));
    _scene->addChild(clip);
    add("a.png", clip.get(), {100, 20});  // a strip 2 wide: 16
    // Stored whole (most of it shows), but only its visible 30 x 30 and their border are shaded.
    RefPtr<Image> core = makeSolid(40, 40, 0, 0, 0, 0);
    for (int y = 5; y < 35; ++y)
        for (int x = 5; x < 35; ++x) core->pixel(x, y)[3] = 255;
    writeFixture("core.png", *core);
    add("core.png", nullptr, {64, 48});
    drawFrame();
    EXPECT_NEAR(r.getLastFrameCoverage(), 64 + 64 + 32 + 64 + 16 + 34 * 34, 0.01);
    r.setCoverageCounted(false);
    _scene->removeAllChildren();
    drawFrame();
    EXPECT_NEAR(r.getLastFrameCoverage(), 240 + 34 * 34, 0.01) << "the last frame counted";
}

// An opaque rectangle hides what was drawn before it: the parts it covers from side to side
// are not shaded, and the frame looks the same. Under a clip it hides nothing.
TEST_F(RendererTest, OpaqueRectanglesHideWhatIsUnderThem) {
    writeFixture("wall.png", *makeSolid(128, 96, 200, 200, 200));
    writeFixture("counter.png", *makeSolid(128, 30, 0, 0, 255));
    Renderer& r = _gl->getRenderer();
    r.setCoverageCounted(true);
    for (bool clipped : {false, true}) {
        _scene->removeAllChildren();
        add("wall.png", nullptr, {64, 48});
        add("half.png", nullptr, {40, 20});  // wholly under the counter
        add("half.png", nullptr, {40, 30});  // its top half above it
        RefPtr<ClipNode> clip = ClipNode::create(Rect(0, 0, 128, 96));
        _scene->addChild(clip);
        add("counter.png", clipped ? clip.get() : nullptr, {64, 15});
        RefPtr<Image> frame = drawFrame();
        EXPECT_EQ(at(*frame, 40, 20), Color4B(0, 0, 255, 255)) << clipped;
        const Color4B above = at(*frame, 40, 32);
        EXPECT_NEAR(above.r, 100, 1) << clipped;
        EXPECT_NEAR(above.b, 228, 1) << clipped;
        EXPECT_EQ(at(*frame, 100, 60), Color4B(200, 200, 200, 255)) << clipped;
        // The wall above the counter, the half sprite's top half and the counter.
        const double shaded = clipped ? 128 * 96 + 64 + 64 + 128 * 30 : 128 * 66 + 32 + 128 * 30;
        EXPECT_NEAR(r.getLastFrameCoverage(), shaded, 0.01) << clipped;
    }
    r.setCoverageCounted(false);
}

// A region's quad (a skeleton's) shades only the visible part of its picture, whatever order its
// corners come in and however its picture is turned, and draws the same pixels.
TEST_F(RendererTest, RegionQuadsAreCutToTheVisiblePartOfTheirPicture) {
    RefPtr<Image> img = makeSolid(40, 40, 0, 0, 0, 0);
    for (int y = 20; y < 30; ++y)
        for (int x = 10; x < 20; ++x) {
            uint8_t* p = img->pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 12), p[1] = static_cast<uint8_t>(y * 8), p[3] = 255;
        }
    RefPtr<Texture> texture = Texture::create(*img);
    const Color4B white(255, 255, 255, 255);
    // Its visible part with a border of 2: u 8..22, v 18..32 of 40.
    const Vertex upright[4] = {{40, 20, 0, 1, white}, {80, 20, 1, 1, white}, {80, 60, 1, 0, white}, {40, 60, 0, 0, white}};
    Vertex quad[4];
    std::copy(upright, upright + 4, quad);
    ASSERT_TRUE(cutQuadToDrawnBox(*texture, quad));
    EXPECT_FLOAT_EQ(quad[0].x, 48);
    EXPECT_FLOAT_EQ(quad[0].y, 28);
    EXPECT_FLOAT_EQ(quad[0].u, 8 / 40.0f);
    EXPECT_FLOAT_EQ(quad[0].v, 32 / 40.0f);
    EXPECT_FLOAT_EQ(quad[2].x, 62);
    EXPECT_FLOAT_EQ(quad[2].y, 42);
    // Turned a quarter: u runs up the screen.
    const Vertex turned[4] = {{40, 20, 1, 1, white}, {80, 20, 1, 0, white}, {80, 60, 0, 0, white}, {40, 60, 0, 1, white}};
    std::copy(turned, turned + 4, quad);
    ASSERT_TRUE(cutQuadToDrawnBox(*texture, quad));
    EXPECT_FLOAT_EQ(quad[0].x, 48);
    EXPECT_FLOAT_EQ(quad[0].y, 38);

    // Drawn cut and whole, the pixels are the same.
    auto frameOf = [&](const Vertex* corners) {
        class Quad : public Node {
        public:
            Quad(Texture* t, const Vertex* v) : _t(t) { std::copy(v, v + 4, _v); }
            void draw(Renderer& r, const AffineTransform&) override {
                static const uint16_t idx[6] = {0, 1, 2, 2, 3, 0};
                r.drawTriangles(_t, _v, 4, idx, 6, BlendFunc::premultiplied());
            }
            Texture* _t;
            Vertex _v[4];
        };
        _scene->removeAllChildren();
        _scene->addChild(RefPtr<Node>(new Quad(texture.get(), corners)));
        return drawFrame();
    };
    RefPtr<Image> whole = frameOf(turned);
    EXPECT_LE(maxDifference(*whole, *frameOf(quad)), 1);

    // A quad whose coordinates are no rectangle is left as it is; a picture with nothing to
    // show leaves nothing to draw.
    std::copy(upright, upright + 4, quad);
    quad[2].u = 0.9f;
    ASSERT_TRUE(cutQuadToDrawnBox(*texture, quad));
    EXPECT_FLOAT_EQ(quad[0].x, 40);
    RefPtr<Texture> clear = Texture::create(*makeSolid(40, 40, 0, 0, 0, 0));
    std::copy(upright, upright + 4, quad);
    EXPECT_FALSE(cutQuadToDrawnBox(*clear, quad));
}

// More quads than 16-bit indices reach in one flush: the batch splits and the quads after the
// split still land where they belong.
TEST_F(RendererTest, FlushLargerThanSixteenBitIndicesSplitsCorrectly) {
    writeFixture("white.png", *makeSolid(4, 4, 255, 255, 255));
    const int count = 16384 + 200;  // 4 vertices each: past 65,536
    for (int i = 0; i < count; ++i) {
        Sprite* s = add("white.png", nullptr, {static_cast<float>(4 + (i % 30) * 4), 4});
        if (i == 16384 + 100) {
            s->setPosition(100, 80);
            s->setColor({0, 255, 0});
        }
    }
    RefPtr<Image> frame = drawFrame();
    EXPECT_EQ(_gl->getRenderer().getLastFrameDrawCalls(), 2);
    EXPECT_EQ(at(*frame, 100, 80), Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(*frame, 60, 4), Color4B(255, 255, 255, 255));
    EXPECT_EQ(at(*frame, 60, 60), at(*frame, 5, 90));  // nothing strays into the frame
}

// The last frame's draw calls, each with the texture it drew with and what split it from the
// call before.
TEST_F(RendererTest, LastFrameBatchesTellTheirTextureAndWhyTheyBroke) {
    add("a.png");
    add("b.png");
    add("wide.png");
    add("a.png");
    add("a.png")->setBlendFunc(BlendFunc::additive());
    add("a.png");
    RefPtr<ClipNode> clip = ClipNode::create(Rect(0, 0, 50, 50));
    _scene->addChild(clip);
    add("a.png", clip.get());
    add("a.png");
    drawFrame();
    drawFrame();  // only the last frame's calls are told
    struct Expected {
        const char *texture, *picture, *cause;
        bool additive, clipped;
        int triangles;
    } expected[] = {
        {"shared page", "a.png", "first", false, false, 4},  // a and b share the page
        {"wide.png", "wide.png", "texture", false, false, 2},
        {"shared page", "a.png", "texture", false, false, 2},
        {"shared page", "a.png", "blend", true, false, 2},
        {"shared page", "a.png", "blend", false, false, 2},
        {"shared page", "a.png", "clip", false, true, 2},
        {"shared page", "a.png", "clip", false, false, 2},
    };
    const auto batches = _gl->getRenderer().getLastFrameBatches();
    ASSERT_EQ(batches.size(), std::size(expected));
    ASSERT_EQ(static_cast<int>(batches.size()), _gl->getRenderer().getLastFrameDrawCalls());
    for (size_t i = 0; i < batches.size(); ++i) {
        const auto& b = batches[i];
        const Expected& e = expected[i];
        EXPECT_EQ(b.texture, e.texture) << i;
        EXPECT_EQ(b.picture, e.picture) << i;
        EXPECT_STREQ(b.cause, e.cause) << i;
        EXPECT_EQ(b.blend == BlendFunc::additive(), e.additive) << i;
        EXPECT_EQ(b.clipped, e.clipped) << i;
        EXPECT_EQ(b.triangles, e.triangles) << i;
    }
    EXPECT_EQ(batches[0].textureId, batches[2].textureId);
    EXPECT_NE(batches[0].textureId, batches[1].textureId);
}

TEST_F(RendererTest, ClipsIntersectAndLiftWhenPopped) {
    RefPtr<ClipNode> outer = ClipNode::create(Rect(10, 10, 60, 60));
    RefPtr<ClipNode> inner = ClipNode::create(Rect(40, 40, 60, 60));
    _scene->addChild(outer);
    outer->addChild(inner);
    add("a.png", inner.get(), {50, 50})->setScale(10);  // would cover the whole frame
    add("b.png", nullptr, {120, 90});                     // after the pops: not clipped
    RefPtr<Image> frame = drawFrame();
    const Color4B red(255, 0, 0, 255), background = at(*frame, 5, 5);
    EXPECT_EQ(at(*frame, 45, 45), red);
    EXPECT_EQ(at(*frame, 69, 69), red);
    EXPECT_EQ(at(*frame, 35, 45), background);  // inside outer only
    EXPECT_EQ(at(*frame, 75, 75), background);  // inside inner only
    EXPECT_EQ(at(*frame, 121, 91), Color4B(0, 255, 0, 255));
}

// Untextured triangles carry their own premultiplied colours; indices are per call.
TEST_F(RendererTest, TrianglesWithAndWithoutTexture) {
    class Shapes : public Node {
    public:
        void draw(Renderer& r, const AffineTransform&) override {
            const Color4B half = premultipliedColor({255, 255, 255}, 128);
            const Vertex tri[3] = {{10, 10, 0, 0, half}, {50, 10, 0, 0, half}, {10, 50, 0, 0, half}};
            const uint16_t idx[3] = {0, 1, 2};
            r.drawTriangles(nullptr, tri, 3, idx, 3, BlendFunc::premultiplied());
            const Color4B white(255, 255, 255, 255);
            Texture* green = TextureCache::getInstance().addImage("b.png");
            const Vertex quad[4] = {{80, 10, 0, 1, white}, {120, 10, 1, 1, white}, {80, 50, 0, 0, white},
                                    {120, 50, 1, 0, white}};
            r.drawQuad(green, quad, BlendFunc::premultiplied());
        }
    };
    RefPtr<Node> shapes(new Shapes());
    _scene->addChild(shapes);
    _gl->getRenderer().setClearColor(Color4F(0, 0, 0, 1));
    RefPtr<Image> frame = drawFrame();
    const Color4B grey = at(*frame, 15, 15);
    EXPECT_NEAR(grey.r, 128, 1);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(at(*frame, 45, 45), Color4B(0, 0, 0, 255));  // beyond the hypotenuse
    EXPECT_EQ(at(*frame, 100, 30), Color4B(0, 255, 0, 255));
}

// A large picture's upload keeps no copy of its pixels on the heap once GL has them: the heap
// grows by the driver's storage of the texture and not by a second picture's worth.
TEST_F(RendererTest, ALargeUploadKeepsNoCopyOfThePixels) {
    if (!MemoryBreakdown::now().known) GTEST_SKIP() << "only glibc's allocator tells the heap in use";
    constexpr int kSide = 1000;
    constexpr long long kPicture = 4LL * kSide * kSide;
    RefPtr<Image> img = makeSolid(kSide, kSide, 200, 100, 50, 128);
    const long long before = heapBytesInUse();
    RefPtr<Texture> tex = Texture::create(*img);
    ASSERT_TRUE(tex);
    EXPECT_LT(heapBytesInUse() - before, kPicture * 3 / 2);
}

// Only the given rectangle crosses to the GPU: pixels changed outside it keep their old look.
TEST_F(RendererTest, SubImageUpdateUploadsOnlyTheRectangle) {
    RefPtr<Image> img = makeSolid(16, 16, 255, 0, 0);
    RefPtr<Texture> tex = Texture::create(*img);
    RefPtr<Sprite> s = Sprite::createWithTexture(tex.get());
    s->setAnchorPoint({0, 0});
    s->setScale(4);  // picture pixel (x, y from top) covers frame x 4x..4x+3, y 60-4y..63-4y
    _scene->addChild(s);
    drawFrame();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = img->pixel(x, y);
            p[0] = 0;
            p[2] = 255;
            p[3] = 128;
        }
    tex->updateSubImage(*img, 4, 2, 8, 6);  // x 4..11, rows 2..7 from the top
    _gl->getRenderer().setClearColor(Color4F(0, 0, 0, 1));
    RefPtr<Image> frame = drawFrame();
    // Sampled at least one texel away from the rectangle's edge, where filtering mixes.
    auto texel = [&](int x, int y) { return at(*frame, x * 4 + 2, 61 - y * 4); };
    EXPECT_EQ(texel(6, 4), Color4B(0, 0, 128, 255));  // half-transparent blue over black
    EXPECT_EQ(texel(9, 5), Color4B(0, 0, 128, 255));
    EXPECT_EQ(texel(1, 4), Color4B(255, 0, 0, 255));
    EXPECT_EQ(texel(14, 4), Color4B(255, 0, 0, 255));
    EXPECT_EQ(texel(6, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(texel(6, 10), Color4B(255, 0, 0, 255));
}

// The texture's stored pixels, rows from the top, read raw through a framebuffer (with no
// un-premultiplying on the way).
std::vector<uint8_t> storedPixels(Texture& tex) {
    const int w = tex.getStoredBox().width, h = tex.getStoredBox().height;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex.getName(), 0);
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return raw;
}

// Every colour value under every alpha lands in the texture as c * a / 255 rounded, through a
// whole upload and through a sub-rectangle update alike, and Texture::premultiply gives the same
// bytes. The texture is read back raw.
TEST_F(RendererTest, UploadsPremultiplyEveryColourAndAlphaExactly) {
    RefPtr<Image> img = Image::create(256, 256);  // column: colour value, row: alpha
    auto fill = [&](int shift) {
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) {
                uint8_t* p = img->pixel(c, a);
                p[0] = static_cast<uint8_t>(c + shift), p[1] = static_cast<uint8_t>(255 - c - shift);
                p[2] = static_cast<uint8_t>(c * 7 + shift), p[3] = static_cast<uint8_t>(a);
            }
    };
    auto expectTexels = [&](Texture& tex, int shift, int x0, int y0, int x1, int y1) {
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex.getName(), 0);
        std::vector<uint8_t> raw(256 * 256 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        int wrong = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* want = img->pixel(x, y);
                const uint8_t* got = &raw[(static_cast<size_t>(y) * 256 + x) * 4];  // texture row y is picture row y
                for (int c = 0; c < 3; ++c) wrong += got[c] != (want[c] * want[3] + 127) / 255;
                wrong += got[3] != want[3];
            }
        EXPECT_EQ(wrong, 0) << "shift " << shift;
    };
    fill(0);
    RefPtr<Texture> tex = Texture::create(*img);
    expectTexels(*tex, 0, 0, 0, 256, 256);
    fill(3);
    tex->updateSubImage(*img, 17, 40, 201, 150);
    expectTexels(*tex, 3, 17, 40, 218, 190);

    // Odd lengths, so the runs' last pixels go the one-at-a-time way too.
    for (int row : {0, 77, 255}) {
        std::vector<uint8_t> out(253 * 4);
        TextureStorage::premultiply(img->pixel(1, row), out.data(), 253);
        int wrong = 0;
        for (int x = 0; x < 253; ++x) {
            const uint8_t* want = img->pixel(1 + x, row);
            for (int c = 0; c < 3; ++c) wrong += out[x * 4 + c] != (want[c] * want[3] + 127) / 255;
            wrong += out[x * 4 + 3] != want[3];
        }
        EXPECT_EQ(wrong, 0) << "row " << row;
    }
}

// Premultiplied pixels go in as they are: a whole texture, a rectangle of the picture's rows
// (through the unpack row length and through a tight copy), and a trimmed texture, which takes
// its whole picture.
TEST_F(RendererTest, PremultipliedUploadsStoreTheirPixelsUnchanged) {
    const int w = 37, h = 23;
    auto picture = [&](int seed) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 31 + seed * 7 + i / 97);
        return px;
    };
    const std::vector<uint8_t> before = picture(1), after = picture(2);
    struct Case {
        const char* what;
        bool rowLength;
        int x, y, width, height;
    };
    const Case cases[] = {
        {"inside, with the row length", true, 5, 3, 19, 11},
        {"inside, through a copy", false, 5, 3, 19, 11},
        {"whole rows", false, 0, 4, w, 6},
        {"hanging over the corner: clipped", true, 30, 18, 20, 20},
        {"hanging over the corner, through a copy", false, -4, -2, 10, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Texture> tex = Texture::createPremultiplied(w, h, before.data());
        ASSERT_TRUE(tex && tex->getName());
        EXPECT_EQ(storedPixels(*tex), before);
        TextureStorage::setRowLengthUploads(c.rowLength);
        tex->updatePremultiplied(after.data(), c.x, c.y, c.width, c.height);
        TextureStorage::setRowLengthUploads(true);
        const std::vector<uint8_t> got = storedPixels(*tex);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                const size_t o = (static_cast<size_t>(y) * w + x) * 4;
                for (int k = 0; k < 4; ++k) wrong += got[o + k] != (inside ? after : before)[o + k];
            }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(Texture::createPremultiplied(0, 5, before.data()), nullptr);

    // With spare copies every update shows the next copy, brought up to date with what the
    // updates since it was last shown changed; letting the spares go keeps the copy shown.
    {
        const int liveCount = TextureStorage::getLiveCount();
        const long long liveBytes = TextureStorage::getLiveBytes();
        std::vector<uint8_t> picture = before;
        RefPtr<Texture> tex = Texture::createPremultiplied(w, h, picture.data());
        tex->setSpareCopies(2);
        EXPECT_EQ(TextureStorage::getLiveCount(), liveCount + 1);
        EXPECT_EQ(TextureStorage::getLiveBytes(), liveBytes + 3LL * w * h * 4);
        EXPECT_EQ(tex->getStoredBytes(), 3LL * w * h * 4);
        std::set<unsigned> names{tex->getName()};
        const Texture::Box rects[] = {{0, 0, 4, 4}, {30, 15, 7, 8}, {10, 5, 3, 12}, {2, 20, 30, 3}, {33, 0, 4, 2}};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const Texture::Box& b = rects[i];
            for (int y = b.y; y < b.y + b.height; ++y)
                for (int x = b.x; x < b.x + b.width; ++x) picture[(static_cast<size_t>(y) * w + x) * 4 + i % 4] ^= 0x5A;
            TextureStorage::setRowLengthUploads(i % 2 == 0);
            tex->updatePremultiplied(picture.data(), b.x, b.y, b.width, b.height);
            TextureStorage::setRowLengthUploads(true);
            names.insert(tex->getName());
            EXPECT_TRUE(storedPixels(*tex) == picture);
        }
        EXPECT_EQ(names.size(), 3u);
        tex->setSpareCopies(0);
        EXPECT_TRUE(storedPixels(*tex) == picture);
        EXPECT_EQ(TextureStorage::getLiveBytes(), liveBytes + 1LL * w * h * 4);
        tex->setSpareCopies(1);
        tex = nullptr;
        EXPECT_EQ(TextureStorage::getLiveCount(), liveCount);
        EXPECT_EQ(TextureStorage::getLiveBytes(), liveBytes);
    }

    // A mostly empty picture is stored trimmed; a premultiplied update stores it whole.
    RefPtr<Image> dot = Image::create(w, h);
    dot->pixel(3, 3)[3] = 255;
    RefPtr<Texture> trimmed = Texture::createTrimmed(*dot);
    ASSERT_TRUE(trimmed->isTrimmed());
    trimmed->updatePremultiplied(after.data(), 1, 1, 2, 2);
    EXPECT_FALSE(trimmed->isTrimmed());
    EXPECT_EQ(storedPixels(*trimmed), after);
}

// A scene change lets go of the pictures only the old scene used; what the new one shows, and
// the placeholder of a bad file (so it is still reported once), stay. An atlas page goes with
// the last picture packed into it.
TEST_F(RendererTest, SceneChangeLetsGoOfTexturesNoNodeUses) {
    TextureCache& cache = TextureCache::getInstance();
    add("a.png");
    add("b.png");
    add("wide.png");
    add("missing.png");
    drawFrame();
    const long long loaded = TextureStorage::getLiveBytes();
    auto change = [&](RefPtr<Scene> next) {
        Director::getInstance()->replaceScene(next);
        _scene = next;
        drawFrame();
    };
    RefPtr<Scene> next = Scene::create();
    RefPtr<Sprite> kept = Sprite::create("b.png");
    next->addChild(kept);
    change(next);
    EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("wide.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("b.png"), kept->getTexture());
    ASSERT_NE(cache.getTextureForKey("missing.png"), nullptr);
    EXPECT_TRUE(cache.getTextureForKey("missing.png")->isPlaceholder());
    EXPECT_EQ(TextureStorage::getLiveBytes(), loaded - 1100 * 8 * 4);  // the page stays for b.png
    // A page of a few small pictures takes the rows they need, not a whole square.
    ASSERT_NE(kept->getTexture()->getPage(), nullptr);
    const long long pageBytes = kept->getTexture()->getPage()->getBytes();
    EXPECT_EQ(pageBytes, 1024 * 128 * 4);
    kept = nullptr;
    next = nullptr;
    change(Scene::create());
    EXPECT_EQ(TextureStorage::getLiveBytes(), loaded - 1100 * 8 * 4 - pageBytes);
}

// A mostly empty picture from a file is stored as its visible box only, alone or packed into an
// atlas page, yet draws pixel for pixel as the whole picture does: scaled, turned, flipped, cut
// to a texture rectangle. Painting into it afterwards may reach outside the box, so the texture
// is stored whole from then on.
TEST_F(RendererTest, TrimmedPicturesDrawExactlyAsTheWholePicture) {
    RefPtr<Image> img = Image::create(64, 48);  // a soft blob, then transparent all round
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x - 40.5f, dy = y - 14.5f, d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = img->pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 4), p[1] = 90, p[2] = static_cast<uint8_t>(y * 5);
            p[3] = d < 9 ? static_cast<uint8_t>(255 - d * 20) : 0;
        }
    writeFixture("blob.png", *img);
    RefPtr<Texture> trimmed = TextureCache::getInstance().addImage("blob.png");  // held past the scene changes
    RefPtr<Texture> whole = Texture::create(*img);
    ASSERT_TRUE(trimmed->isTrimmed());
    EXPECT_FALSE(whole->isTrimmed());
    EXPECT_EQ(trimmed->getContentSize(), whole->getContentSize());
    const long long before = TextureStorage::getLiveBytes();
    RefPtr<Texture> again = Texture::createTrimmed(*img);
    EXPECT_LE(TextureStorage::getLiveBytes() - before, 64 * 48 * 4 / 4);  // the blob's box, not the picture

    auto frameOf = [&](Texture* texture) {
        RefPtr<Scene> scene = Scene::create();
        struct Placement {
            Vec2 at;
            float scale, rotation;
            bool flipX, flipY;
            Rect rect;
        } placements[] = {
            {{30, 30}, 1, 0, false, false, Rect(0, 0, 64, 48)},
            {{90, 50}, 1.7f, 33, true, false, Rect(0, 0, 64, 48)},
            {{60, 70}, 0.6f, -70, false, true, Rect(0, 0, 64, 48)},
            {{100, 20}, 1.3f, 10, false, false, Rect(30, 4, 20, 22)},  // cut through the blob
        };
        for (const Placement& p : placements) {
            RefPtr<Sprite> s = Sprite::createWithTexture(texture, p.rect);
            s->setPosition(p.at);
            s->setScale(p.scale);
            s->setRotation(p.rotation);
            s->setFlippedX(p.flipX);
            s->setFlippedY(p.flipY);
            scene->addChild(s);
        }
        Director::getInstance()->replaceScene(scene);
        _scene = scene;
        return drawFrame();
    };
    RefPtr<Image> expected = frameOf(whole.get());
    RefPtr<Image> actual = frameOf(trimmed.get());
    EXPECT_EQ(maxDifference(*expected, *actual), 0);
    // Packed into an atlas page beside a picture that would bleed in if its box were left.
    writeFixture("neighbour.png", *makeSolid(40, 40, 255, 0, 255));
    RefPtr<Texture> neighbour = TextureCache::getInstance().addSpriteImage("neighbour.png");
    RefPtr<Texture> packed = TextureCache::getInstance().addSpriteImage("blob.png");
    ASSERT_NE(packed->getPage(), nullptr);
    EXPECT_EQ(packed->getPage(), neighbour->getPage());
    EXPECT_EQ(maxDifference(*expected, *frameOf(packed.get())), 0);

    // A stroke far from the blob shows on the formerly trimmed texture.
    for (int y = 40; y < 46; ++y)
        for (int x = 2; x < 10; ++x) {
            uint8_t* p = img->pixel(x, y);
            p[0] = 255, p[1] = 255, p[2] = 0, p[3] = 255;
        }
    trimmed->updateSubImage(*img, 2, 40, 8, 6);
    whole->updateSubImage(*img, 2, 40, 8, 6);
    EXPECT_FALSE(trimmed->isTrimmed());
    EXPECT_EQ(maxDifference(*frameOf(whole.get()), *frameOf(trimmed.get())), 0);
}

TEST(BlendFunc, StraightAlphaFactorsBecomePremultiplied) {
    EXPECT_EQ(BlendFunc::fromStraightAlpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), BlendFunc::premultiplied());
    EXPECT_EQ(BlendFunc::fromStraightAlpha(GL_SRC_ALPHA, GL_ONE), BlendFunc::additive());
    EXPECT_EQ(BlendFunc::fromStraightAlpha(GL_ONE, GL_ONE_MINUS_SRC_ALPHA), BlendFunc::premultiplied());
    EXPECT_EQ(BlendFunc::fromStraightAlpha(GL_DST_COLOR, GL_ZERO), (BlendFunc{GL_DST_COLOR, GL_ZERO}));
    EXPECT_EQ(premultipliedColor({255, 128, 0}, 128), Color4B(128, 64, 0, 128));
    EXPECT_EQ(premultipliedColor({255, 255, 255}, 255), Color4B(255, 255, 255, 255));
}

// A page that stays for the pictures still shown gives the slots of those let go to the next
// pictures, which then draw their own pixels.
TEST_F(RendererTest, PagesReuseTheSlotsOfPicturesLetGo) {
    TextureCache& cache = TextureCache::getInstance();
    std::vector<RefPtr<Sprite>> sprites;
    for (int i = 0; i < 9; ++i) {  // slots of 304 x 304: nine fill a 1024 page
        const std::string name = "old" + std::to_string(i) + ".png";
        writeFixture(name, *makeSolid(300, 300, static_cast<uint8_t>(20 * i), 0, 0));
        sprites.push_back(Sprite::create(name));
    }
    TextureStorage* page = sprites[0]->getTexture()->getPage();
    ASSERT_NE(page, nullptr);
    for (const auto& s : sprites) EXPECT_EQ(s->getTexture()->getPage(), page);
    const int textures = TextureStorage::getLiveCount();
    sprites.resize(1);  // the page stays for the first
    cache.removeUnusedTextures();
    for (int i = 0; i < 8; ++i) {
        const std::string name = "new" + std::to_string(i) + ".png";
        writeFixture(name, *makeSolid(300, 300, 0, static_cast<uint8_t>(40 + 20 * i), 0));
        sprites.push_back(Sprite::create(name));
        EXPECT_EQ(sprites.back()->getTexture()->getPage(), page) << name;
    }
    EXPECT_EQ(TextureStorage::getLiveCount(), textures);
    for (size_t i = 0; i < sprites.size(); ++i) {
        _scene->removeAllChildren();
        sprites[i]->setPosition(64, 48);
        _scene->addChild(sprites[i]);
        const Color4B want = i == 0 ? Color4B(0, 0, 0, 255) : Color4B(0, static_cast<uint8_t>(40 + 20 * (i - 1)), 0, 255);
        EXPECT_EQ(at(*drawFrame(), 64, 48), want) << i;
    }
}

// At a scene change the pictures left in a page less than a quarter full move into the page
// the newest pictures went to, the emptied page goes, and every picture still draws its pixels.
TEST_F(RendererTest, SceneChangeMovesWhatIsLeftOfSparsePagesIntoTheNewest) {
    TextureCache& cache = TextureCache::getInstance();
    std::vector<RefPtr<Sprite>> sprites;
    for (int i = 0; i < 10; ++i) {  // nine fill a page, the tenth opens the next
        const std::string name = "pic" + std::to_string(i) + ".png";
        writeFixture(name, *makeSolid(300, 300, static_cast<uint8_t>(25 * i), 0, 255));
        sprites.push_back(Sprite::create(name));
    }
    TextureStorage* first = sprites[0]->getTexture()->getPage();
    TextureStorage* newest = sprites[9]->getTexture()->getPage();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(newest, nullptr);
    ASSERT_NE(first, newest);
    const int textures = TextureStorage::getLiveCount();
    RefPtr<Sprite> left = sprites[4], last = sprites[9];
    sprites.clear();
    cache.removeUnusedTextures();
    EXPECT_EQ(left->getTexture()->getPage(), newest);
    EXPECT_EQ(TextureStorage::getLiveCount(), textures - 1);
    for (const auto& [sprite, red] : {std::make_pair(left, 100), std::make_pair(last, 225)}) {
        _scene->removeAllChildren();
        sprite->setPosition(64, 48);
        _scene->addChild(sprite);
        EXPECT_EQ(at(*drawFrame(), 64, 48), Color4B(static_cast<uint8_t>(red), 0, 255, 255)) << red;
    }
}

// A picture whose every pixel differs from its neighbours, opaque, so a pixel taken from the
// wrong place shows.
RefPtr<Image> makePattern(int w, int h, int seed) {
    RefPtr<Image> img = Image::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img->pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 7 + seed * 40);
            p[1] = static_cast<uint8_t>(y * 5 + seed * 90);
            p[2] = static_cast<uint8_t>((x ^ y) * 3 + seed);
            p[3] = 255;
        }
    return img;
}

// Small pictures in two pages full of 300 x 300 fillers: "a" ones in the first, "b" ones in the
// second, which the tenth filler opened.
class ArrangeTest : public RendererTest {
public:
    void SetUp() override {
        RendererTest::SetUp();
        resizeFrame(400, 300);
        for (int i = 0; i < 10; ++i) {
            if (i == 9)
                for (int k = 0; k < 4; ++k) _a.push_back(load("a" + std::to_string(k), 12, 10, k));
            _fillers.push_back(load("filler" + std::to_string(i), 300, 300, 0));
        }
        for (int k = 0; k < 4; ++k) _b.push_back(load("b" + std::to_string(k), 12, 10, k + 4));
        for (int i = 10; i < 18; ++i) _fillers.push_back(load("filler" + std::to_string(i), 300, 300, 0));
    }
    RefPtr<Sprite> load(const std::string& name, int w, int h, int seed) {
        writeFixture(name + ".png", *makePattern(w, h, seed));
        return Sprite::create(name + ".png");
    }
    // Shows the sprites in order, 4 times their size, in rows across the frame.
    void show(const std::vector<Sprite*>& order) {
        _scene->removeAllChildren();
        for (size_t i = 0; i < order.size(); ++i) {
            order[i]->setScale(4);
            order[i]->setPosition(40 + 80 * static_cast<float>(i % 4), 60 + 90 * static_cast<float>(i / 4));
            _scene->addChild(order[i]);
        }
    }
    // A rest longer than kLookEvery on an order looked at: the next order is looked at on its
    // first frame, with no frame before it to make its pages.
    void restOnAnotherOrder() {
        show({_a[0].get(), _b[0].get()});
        for (int i = 0; i < 2 * TextureCache::kLookEvery; ++i) drawFrame();
        for (auto& f : _fillers) f->setScale(1);
    }
    // Fillers of the two pages taking turns: none fits beside the other page's, so an
    // arrangement moves every picture into new pages.
    void showFillersTakingTurns() {
        std::vector<Sprite*> order;
        for (size_t i = 0; i < 3; ++i) {
            order.push_back(_fillers[i].get());
            order.push_back(_fillers[i + 9].get());
        }
        show(order);
    }
    // Every page a picture of the fixture draws from, and every shared page alive.
    std::set<const TextureStorage*> pagesShown() const {
        std::set<const TextureStorage*> pages;
        for (const auto* set : {&_fillers, &_a, &_b})
            for (const auto& s : *set) pages.insert(s->getTexture()->getPage());
        return pages;
    }
    static std::set<const TextureStorage*> pagesAlive() {
        std::set<const TextureStorage*> pages;
        for (const TextureStorage* s : TextureStorage::getLive())
            if (s->getLabel() == "shared page") pages.insert(s);
        return pages;
    }
    Renderer& renderer() { return _gl->getRenderer(); }
    std::vector<RefPtr<Sprite>> _fillers, _a, _b;
};

TEST_F(ArrangeTest, PicturesDrawnTogetherComeIntoOnePageAndDrawTheSame) {
    TextureStorage* pageA = _a[0]->getTexture()->getPage();
    TextureStorage* pageB = _b[0]->getTexture()->getPage();
    ASSERT_NE(pageA, nullptr);
    ASSERT_NE(pageB, nullptr);
    ASSERT_NE(pageA, pageB);
    // A picture too big to share a page when loaded, drawn by its two corners.
    writeFixture("big.png", *makePattern(520, 520, 9));
    RefPtr<Sprite> corner = Sprite::create("big.png"), farCorner = Sprite::create("big.png");
    ASSERT_EQ(corner->getTexture()->getPage(), nullptr);
    corner->setTextureRect(Rect(0, 0, 16, 12));
    farCorner->setTextureRect(Rect(504, 508, 16, 12));
    show({_a[0].get(), corner.get(), _b[0].get(), _a[1].get(), _b[1].get(), farCorner.get(), _a[2].get(), _b[2].get()});
    RefPtr<Image> before = drawFrame();
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 8);
    const long long bytes = TextureStorage::getLiveBytes();
    for (int i = 0; i < TextureCache::kSteadyFrames; ++i) drawFrame();
    RefPtr<Image> after = drawFrame();
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 1);
    // No page had room for the big one: all went into a new page.
    TextureStorage* now = corner->getTexture()->getPage();
    EXPECT_NE(now, nullptr);
    EXPECT_NE(now, pageA);
    EXPECT_NE(now, pageB);
    for (const auto& s : {_a[0], _a[2], _b[1], farCorner}) EXPECT_EQ(s->getTexture()->getPage(), now);
    EXPECT_LE(maxDifference(*before, *after), 1);
    // At most a page more than before, and the pictures not drawn still show theirs.
    EXPECT_LE(TextureStorage::getLiveBytes(), bytes + 1024LL * 1024 * 4);
    for (int i : {0, 9, 17}) {
        show({_fillers[static_cast<size_t>(i)].get()});
        _fillers[static_cast<size_t>(i)]->setScale(1);
        _fillers[static_cast<size_t>(i)]->setPosition(200, 150);
        RefPtr<Image> frame = drawFrame();
        const RefPtr<Image> filler = makePattern(300, 300, 0);
        const uint8_t* want = filler->pixel(150, 149);  // frame rows count up, the picture's down
        EXPECT_EQ(at(*frame, 200, 150), Color4B(want[0], want[1], want[2], 255)) << "filler " << i;
    }
}

// One picture drawn between two of another page that has room goes there alone; nothing else
// moves. An order that changes every frame is looked at only now and then.
TEST_F(ArrangeTest, APictureBetweenNeighboursOfAnotherPageJoinsThem) {
    TextureStorage* pageA = _a[0]->getTexture()->getPage();
    show({_a[0].get(), _a[1].get(), _b[0].get(), _a[2].get(), _a[3].get()});
    RefPtr<Image> before = drawFrame();
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 3);
    for (int i = 0; i < TextureCache::kSteadyFrames; ++i) drawFrame();
    RefPtr<Image> after = drawFrame();
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 1);
    EXPECT_EQ(_b[0]->getTexture()->getPage(), pageA);
    for (const auto& a : _a) EXPECT_EQ(a->getTexture()->getPage(), pageA);
    EXPECT_NE(_b[1]->getTexture()->getPage(), pageA);
    EXPECT_LE(maxDifference(*before, *after), 1);

    // Two orders taking turns every frame: only the looks kLookEvery frames apart arrange.
    show({_b[1].get(), _a[0].get(), _b[2].get(), _a[1].get()});
    _scene->addChild(_b[3]);
    _b[3]->setPosition(360, 260);
    drawFrame();
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 5);
    for (int i = 0; i < TextureCache::kLookEvery - 2; ++i) {
        _b[3]->setVisible(i % 2 == 0);
        drawFrame();
    }
    EXPECT_GE(renderer().getLastFrameDrawCalls(), 4);
    for (int i = 0; i < 3; ++i) {
        _b[3]->setVisible(i % 2 == 0);
        drawFrame();
    }
    EXPECT_LE(renderer().getLastFrameDrawCalls(), 2);
}

// Whole arrangements of the fillers taking turns, for an order that held before its look
// (true) or one looked at on its first frame, after a rest longer than kLookEvery on another.
class WholeArrangementTest : public ArrangeTest, public ::testing::WithParamInterface<bool> {
public:
    void SetUp() override {
        ArrangeTest::SetUp();
        if (!GetParam()) restOnAnotherOrder();
        showFillersTakingTurns();
    }
};
INSTANTIATE_TEST_SUITE_P(Orders, WholeArrangementTest, ::testing::Values(true, false));

// The pages come from frames before the one that moves the pictures, at most kPagesAFrame a
// frame: ahead of the look for an order that held, after it (the old pages drawing meanwhile)
// for one that came unforeseen. No page made for it is left over.
TEST_P(WholeArrangementTest, MakesItsPagesOnOtherFramesThanTheMove) {
    const bool foreseen = GetParam();
    TextureCache& cache = TextureCache::getInstance();
    const unsigned long long arrangements = cache.getArrangements();
    std::set<const TextureStorage*> aliveBefore;
    int framesMaking = 0, frames = 0;
    for (; frames < TextureCache::kSteadyFrames + TextureCache::kLookEvery; ++frames) {
        aliveBefore = pagesAlive();
        const unsigned long long made = TextureStorage::getMadeCount();
        drawFrame();
        const unsigned long long madeNow = TextureStorage::getMadeCount() - made;
        EXPECT_LE(madeNow, TextureCache::kPagesAFrame) << "frame " << frames;
        if (madeNow) ++framesMaking;
        if (cache.getArrangements() != arrangements) {
            EXPECT_EQ(madeNow, 0u) << "the frame that moved the pictures made a page";
            break;
        }
        EXPECT_EQ(renderer().getLastFrameDrawCalls(), 6) << "frame " << frames;
    }
    ASSERT_EQ(cache.getArrangements(), arrangements + 1);
    EXPECT_GE(framesMaking, 2);
    if (!foreseen) EXPECT_EQ(frames, framesMaking) << "the old pages drew longer than the pages took";
    drawFrame();
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 1);
    const std::set<const TextureStorage*> shown = pagesShown();
    for (const TextureStorage* page : shown) EXPECT_TRUE(aliveBefore.count(page)) << "a page made on the move's frame";
    EXPECT_EQ(pagesAlive(), shown);
}

// What places or lets go of pictures while an unforeseen order's arrangement waits for its
// pages first moves the pictures, so it finds the pages as the look left them: a picture
// loaded goes beside the pictures drawn last (true); a page change (false) leaves only the
// pages shown.
class WaitingArrangementTest : public ArrangeTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(LoadOrPageChange, WaitingArrangementTest, ::testing::Values(true, false));

TEST_P(WaitingArrangementTest, MovesThePicturesFirst) {
    TextureCache& cache = TextureCache::getInstance();
    restOnAnotherOrder();
    showFillersTakingTurns();
    const unsigned long long arrangements = cache.getArrangements();
    drawFrame();
    ASSERT_EQ(cache.getArrangements(), arrangements) << "the pages were all there";
    if (!GetParam()) {
        cache.removeUnusedTextures();
        EXPECT_EQ(cache.getArrangements(), arrangements + 1);
        EXPECT_EQ(pagesAlive(), pagesShown());
        return;
    }
    writeFixture("late.png", *makePattern(12, 10, 20));
    RefPtr<Sprite> late = Sprite::create("late.png");
    EXPECT_EQ(cache.getArrangements(), arrangements + 1);
    EXPECT_EQ(late->getTexture()->getPage(), _fillers[11]->getTexture()->getPage());
    drawFrame();
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 1);
}

// A page is only as tall as its pictures need: it grows in steps as they come, each picture
// keeping its place and its pixels, until the page is square and the next opens another.
TEST_F(RendererTest, PagesGrowAsPicturesComeAndKeepTheirPixels) {
    std::vector<RefPtr<Sprite>> sprites;
    std::vector<int> heights;
    for (int i = 0; i < 10; ++i) {  // slots of 124 x 124: eight to a row of a 1024 page
        const std::string name = "grow" + std::to_string(i) + ".png";
        writeFixture(name, *makePattern(120, 120, i));
        sprites.push_back(Sprite::create(name));
        heights.push_back(sprites.back()->getTexture()->getPage()->getHeight());
    }
    TextureStorage* page = sprites[0]->getTexture()->getPage();
    for (const auto& s : sprites) EXPECT_EQ(s->getTexture()->getPage(), page);
    EXPECT_EQ(heights, (std::vector<int>{128, 128, 128, 128, 128, 128, 128, 128, 256, 256}));
    EXPECT_EQ(page->getBytes(), 1024LL * 256 * 4);
    for (int i : {0, 7, 9}) {
        _scene->removeAllChildren();
        sprites[static_cast<size_t>(i)]->setPosition(64, 48);
        _scene->addChild(sprites[static_cast<size_t>(i)]);
        const RefPtr<Image> picture = makePattern(120, 120, i);
        const uint8_t* want = picture->pixel(60, 59);  // frame rows count up, the picture's down
        EXPECT_EQ(at(*drawFrame(), 64, 48), Color4B(want[0], want[1], want[2], 255)) << i;
    }
}

// Pictures only the cache holds go at the end of a frame that placed others (a list's icons
// when the next list opens), and a page left empty goes with them; a preloaded picture, or one
// placed in that frame, stays.
TEST_F(RendererTest, AFrameThatPlacesPicturesLetsGoOfThoseNothingShows) {
    TextureCache& cache = TextureCache::getInstance();
    for (const char* name : {"shown", "closed", "preloaded", "new", "later"})
        writeFixture(std::string(name) + ".png", *makeSolid(600, 400, 0, 200, 0));  // one to a page
    RefPtr<Sprite> shown = Sprite::create("shown.png");
    RefPtr<Sprite> closed = Sprite::create("closed.png");
    cache.preload("preloaded.png");
    _scene->addChild(shown);
    drawFrame();
    const int storage = TextureStorage::getLiveCount();
    closed = nullptr;
    drawFrame();  // nothing placed: the picture stays for now
    ASSERT_NE(cache.getTextureForKey("closed.png"), nullptr);
    cache.addSpriteImage("new.png");
    drawFrame();
    EXPECT_EQ(cache.getTextureForKey("closed.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("preloaded.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("new.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("shown.png"), nullptr);
    EXPECT_EQ(TextureStorage::getLiveCount(), storage);  // the closed one's page went, the new one's came
    RefPtr<Sprite> later = Sprite::create("later.png");
    drawFrame();
    EXPECT_EQ(cache.getTextureForKey("new.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("preloaded.png"), nullptr);
    EXPECT_EQ(at(*drawFrame(), 64, 48), Color4B(0, 200, 0, 255));
}

// Pictures made in memory are cached under their key and packed with the files' pictures.
TEST_F(RendererTest, PicturesMadeInMemoryShareThePages) {
    TextureCache& cache = TextureCache::getInstance();
    Texture* file = cache.addSpriteImage("a.png");
    Texture* made = cache.addSpriteImage("card", *makeSolid(700, 40, 0, 255, 0));  // long but small
    ASSERT_NE(made->getPage(), nullptr);
    EXPECT_EQ(made->getPage(), file->getPage());
    EXPECT_EQ(made->getLabel(), "card");
    EXPECT_EQ(cache.addSpriteImage("card", *makeSolid(8, 8, 255, 0, 0)), made);  // the key's first picture
    EXPECT_EQ(cache.getTextureForKey("card"), made);
    RefPtr<Sprite> s = Sprite::createWithTexture(made);
    s->setPosition(64, 48);
    _scene->addChild(s);
    EXPECT_EQ(at(*drawFrame(), 64, 48), Color4B(0, 255, 0, 255));
    // Screen-sized pictures keep a texture of their own.
    EXPECT_EQ(cache.addSpriteImage("screen", *makeSolid(768, 1024, 0, 0, 255))->getPage(), nullptr);
}

TEST_F(RendererTest, TextureCacheSharesByNameAndPreloads) {
    TextureCache& cache = TextureCache::getInstance();
    EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);
    cache.preload("a.png");
    Texture* preloaded = cache.getTextureForKey("a.png");
    ASSERT_NE(preloaded, nullptr);
    EXPECT_NE(preloaded->getName(), 0u);
    EXPECT_FALSE(preloaded->isPlaceholder());
    EXPECT_EQ(Sprite::create("a.png")->getTexture(), preloaded);
    EXPECT_NE(Sprite::create("b.png")->getTexture(), preloaded);
    // A picture that changes on disk is read again once its entry is dropped.
    writeFixture("a.png", *makeSolid(4, 2, 0, 0, 255));
    cache.removeTextureForKey("a.png");
    EXPECT_EQ(Sprite::create("a.png")->getContentSize(), Size(4, 2));
}

// A lost context takes every GL object with it: after the rebuild on a new renderer the frame
// shows the same, each picture from its source (a file, a picture made in memory, one its
// owner keeps and paints into, a render target's kept picture) and views back in their pages.
TEST_F(RendererTest, ALostContextComesBackFromTheSourcesOfItsTextures) {
    writeFixture("c.png", *makeSolid(8, 8, 0, 0, 255));
    add("a.png", nullptr, {20, 20});
    add("wide.png", nullptr, {64, 40});
    add("missing.png", nullptr, {100, 20});
    RefPtr<Sprite> made = Sprite::createWithTexture(TextureCache::getInstance().addSpriteImage("made", *makeSolid(12, 6, 255, 255, 0)));
    made->setPosition(40, 70);
    _scene->addChild(made);
    RefPtr<Image> kept = makeSolid(16, 16, 255, 0, 255);
    RefPtr<Texture> painting = Texture::create(*kept);
    painting->setSource([kept] { return kept; });
    painting->setSpareCopies(2);
    for (int y = 4; y < 12; ++y) std::memset(kept->pixel(0, y), 255, 16 * 4);
    painting->update(*kept);
    RefPtr<Sprite> painted = Sprite::createWithTexture(painting.get());
    painted->setPosition(80, 70);
    _scene->addChild(painted);
    RefPtr<Image> opaque = makePattern(16, 12, 3);
    RefPtr<Texture> sixteen = Texture::createOpaque16(*opaque);
    sixteen->setSource([opaque] { return opaque; });
    RefPtr<Sprite> background = Sprite::createWithTexture(sixteen.get());
    background->setPosition(20, 80);
    _scene->addChild(background);
    RefPtr<RenderTarget> target = RenderTarget::create(20, 10);
    ASSERT_TRUE(target);
    RefPtr<Sprite> into = Sprite::create("c.png");
    into->setPosition(6, 5);
    target->begin();
    into->visit(&_gl->getRenderer(), AffineTransform::identity());
    target->end();
    target->keepPicture();
    target->setPosition(110, 70);
    _scene->addChild(target);
    RefPtr<Image> before = drawFrame();

    // The old names go, as a lost context takes them, and a new renderer stands in.
    for (const TextureStorage* t : TextureStorage::getLive()) {
        const unsigned name = t->getName();
        glDeleteTextures(1, &name);
    }
    Renderer fresh;
    fresh.setViewport(128, 96);
    fresh.setClearColor(Color4F(0.2f, 0.3f, 0.4f, 1.0f));
    Renderer::setCurrent(&fresh);
    FrameDrawer* headless = Director::getInstance()->getFrameDrawer();
    SceneDrawer drawer(fresh);
    Director::getInstance()->setFrameDrawer(&drawer);
    Texture::rebuildAll();
    RefPtr<Image> after = drawFrame();
    EXPECT_LE(maxDifference(*before, *after), 1);
    for (const TextureStorage* t : TextureStorage::getLive())
        EXPECT_EQ(t->getContextId(), fresh.getContextId()) << t->getLabel();

    // The painting goes on from where it was, and the render target draws again.
    std::memset(kept->pixel(0, 0), 0, 16 * 4 * 4);
    painting->update(*kept);
    target->beginWithClear(Color4F(0, 1, 0, 1));
    target->end();
    RefPtr<Image> later = drawFrame();
    EXPECT_EQ(at(*later, 80, 76), at(*later, 5, 90));  // the clear colour
    EXPECT_EQ(at(*later, 80, 70), Color4B(255, 255, 255, 255));
    EXPECT_EQ(at(*later, 110, 70), Color4B(0, 255, 0, 255));
    Director::getInstance()->reset();
    Renderer::setCurrent(&_gl->getRenderer());
    Director::getInstance()->setFrameDrawer(headless);
}

}  // namespace

// Past the texture budget a picture first makes the cache let go of pictures nothing shows; it
// is refused (one line, the placeholder) only when the rest are all in use, and shown once a
// page change leaves room.
TEST_F(RendererTest, PicturesPastTheTextureBudgetLetUnusedOnesGoAndAreRefusedOnlyWhenAllAreInUse) {
    TextureCache& cache = TextureCache::getInstance();
    const char* names[] = {"big0.png", "big1.png", "big2.png", "big3.png", "big4.png"};
    for (const char* n : names) writeFixture(n, *makeSolid(600, 600, 200, 100, 50));  // too big to share a page
    drawFrame();
    const long long picture = 600LL * 600 * 4;
    struct Budget {
        ~Budget() { TextureCache::getInstance().setBudgetBytes(TextureCache::kDesktopBudgetBytes); }
    } restored;
    cache.setBudgetBytes(TextureStorage::getLiveBytes() + 3 * picture + picture / 2);
    LogCapture log;
    Sprite* shown[3] = {add(names[0]), add(names[1]), add(names[2])};
    drawFrame();
    shown[0]->removeFromParent();
    Sprite* third = add(names[3]);
    EXPECT_FALSE(third->getTexture()->isPlaceholder());
    EXPECT_EQ(cache.getTextureForKey(names[0]), nullptr) << "the picture nothing showed stayed";
    drawFrame();
    Sprite* refused = add(names[4]);
    EXPECT_TRUE(refused->getTexture()->isPlaceholder());
    EXPECT_FALSE(shown[1]->getTexture()->isPlaceholder());
    add(names[4]);
    EXPECT_EQ(log.count("big4.png"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_LE(TextureStorage::getLiveBytes(), cache.getBudgetBytes());
    // A page change lets the picture it showed go; the refused one gets its room.
    shown[1]->removeFromParent();
    refused->removeFromParent();
    _scene->removeAllChildren();
    add(names[2]);
    cache.removeUnusedTextures();
    EXPECT_FALSE(add(names[4])->getTexture()->isPlaceholder());
    drawFrame();
    EXPECT_EQ(log.lines().size(), 1u);
}
