// A skeleton written the way the editor exports 3.8 files (tests/data/skeleton/flower.*) drawn
// through the real GL pipeline and compared with a golden picture.
#include "RenderSupport.h"

#include "engine/base/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;
using namespace rendertest;

namespace {

class SkeletonGolden : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        FileUtils::getInstance().addSearchPath(GLIMMORA_SOURCE_DIR "/tests/data/skeleton");
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }
    // A flower posed at `time` of `animation`, held there while frames are drawn.
    SkeletonNode* add(const Vec2& at, const char* animation, float time) {
        RefPtr<SkeletonNode> n = SkeletonNode::create("flower.json", "flower.atlas");
        EXPECT_TRUE(n->getSkeleton());
        EXPECT_TRUE(n->setAnimation(0, animation, true));
        n->update(time);
        n->setTimeScale(0);
        n->setPosition(at);
        _scene->addChild(n);
        return n.get();
    }
    RefPtr<Scene> _scene;
};

TEST_F(SkeletonGolden, EditorStyleExportLoadsAndPlays) {
    LogCapture log;
    add({24, 8}, "daiji", 0);
    // Halfway through "donghua": stem bent, hip stepped up, right leaf in front of the head,
    // the second skin's head, and the whole flower mirrored.
    SkeletonNode* moved = add({70, 8}, "donghua", 0.5f);
    moved->setSkin("pifu1");
    moved->setFlippedX(true);
    // Blinking at 0.85 s of "daiji", faded to half.
    SkeletonNode* blink = add({108, 8}, "daiji", 0.85f);
    blink->setOpacity(128);
    EXPECT_EQ(log.lines().size(), 0u) << log.lines()[0];

    RefPtr<Image> frame = drawFrame();
    expectMatchesGolden(*frame, "skeleton_flower");

    // The set-up flower: stem base at (24, 12) going up 40, the head's centre 12 above its top.
    Color4B head = at(*frame, 24, 8 + 4 + 40 + 12);
    EXPECT_GT(head.r, 230);
    EXPECT_LT(head.b, 230);
    Color4B stem = at(*frame, 24, 8 + 4 + 20);
    EXPECT_GT(stem.g, stem.r);
    // The mirrored flower bends to the left; its head, from the second skin, is blue.
    const Bone* headBone = moved->findBone("head");
    Vec2 centre = moved->convertToWorldSpace(headBone->getWorldTransform().apply({0, 12}));
    EXPECT_LT(centre.x, 70 - 10);
    Color4B blue = at(*frame, static_cast<int>(centre.x + 0.5f), static_cast<int>(centre.y + 0.5f));
    EXPECT_GT(blue.b, blue.r + 20);
}

TEST_F(SkeletonGolden, TwoColourTintGivesTheDarkPartsTheirOwnColour) {
    // A picture black on its left half and white on its right, in a slot tinted with a light
    // colour of half red and a dark colour of sky blue: black becomes the dark colour, white
    // the light one; a slot without a dark colour draws black as black.
    RefPtr<Image> picture = Image::create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t v = x < 4 ? 0 : 255;
            uint8_t* p = picture->pixel(x, y);
            p[0] = p[1] = p[2] = v, p[3] = 255;
        }
    writeFixture("twotone.png", *picture);
    RefPtr<Atlas> atlas =
        Atlas::createFromText("\ntwotone.png\nsize: 8,8\nfilter: Nearest,Nearest\npic\n  xy: 0, 0\n  size: 8, 8\n", "twotone.atlas");
    RefPtr<SkeletonData> data = SkeletonJson::readText(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"tinted","bone":"root","color":"ff8080ff","dark":"4d95c9","attachment":"pic"},
                 {"name":"plain","bone":"root","color":"ff8080ff","attachment":"pic2"}],
        "skins":[{"name":"default","attachments":{"tinted":{"pic":{"x":20,"width":32,"height":32}},
                                                  "plain":{"pic2":{"path":"pic","x":70,"width":32,"height":32}}}}]})",
                                                       "twotone.json", atlas.get());
    ASSERT_TRUE(data);
    RefPtr<SkeletonNode> node = SkeletonNode::createWithData(data.get());
    node->setPosition(Vec2(10, 40));
    _scene->addChild(node);
    RefPtr<Image> frame = drawFrame();
    // Left half of the tinted picture: the dark colour #4d95c9.
    Color4B dark = at(*frame, 10 + 20 - 8, 40);
    EXPECT_NEAR(dark.r, 0x4d, 3);
    EXPECT_NEAR(dark.g, 0x95, 3);
    EXPECT_NEAR(dark.b, 0xc9, 3);
    // Right half: white times the light colour.
    Color4B light = at(*frame, 10 + 20 + 8, 40);
    EXPECT_NEAR(light.r, 255, 3);
    EXPECT_NEAR(light.g, 0x80, 3);
    EXPECT_NEAR(light.b, 0x80, 3);
    // The plain slot keeps black black.
    Color4B black = at(*frame, 10 + 70 - 8, 40);
    EXPECT_LT(black.r + black.g + black.b, 10);
}

// Draws a posed skeleton's triangles through one texture of its whole atlas page, as skeletons
// were drawn before each region took a texture of its own.
class WholePageSkeleton : public Node {
public:
    WholePageSkeleton(Skeleton& skeleton, Texture* page) : _skeleton(skeleton), _page(page) {}
    void draw(Renderer& renderer, const AffineTransform& toWorld) override {
        _geometry.build(_skeleton, toWorld, Color3B::white(), 255);
        const auto& v = _geometry.getVertices();
        const auto& i = _geometry.getIndices();
        for (const SkeletonBatch& b : _geometry.getBatches())
            renderer.drawTriangles(_page.get(), &v[b.firstVertex], b.vertexCount, &i[b.firstIndex], b.indexCount,
                                   b.blend, b.dark);
    }

private:
    Skeleton& _skeleton;
    RefPtr<Texture> _page;
    SkeletonGeometry _geometry;
};

// Each region drawn takes only its own part of the page: a large one a texture of its size, small
// ones slots in a shared page, beside each other. Opaque neighbours all round every region
// would show if a region's edge sampled anything but what the whole page has there. The
// regions go with the skeleton at the next scene change.
TEST_F(SkeletonGolden, RegionsTakeOnlyTheirPartOfThePageAndDrawAsTheWholePage) {
    resizeFrame(640, 160);
    _scene = Scene::create();
    Director::getInstance()->runWithScene(_scene);
    RefPtr<Image> page = Image::create(560, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 560; ++x) {
            uint8_t* p = page->pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 7), p[1] = (x + y) % 2 ? 255 : 0, p[2] = static_cast<uint8_t>((x ^ y) * 3);
            p[3] = static_cast<uint8_t>(120 + (x + y) % 136);
        }
    writeFixture("regions.png", *page);
    const char* atlasText = "\nregions.png\nsize: 560,48\n"
                            "wide\n  xy: 0, 0\n  size: 530, 40\n"
                            "dot\n  xy: 532, 2\n  size: 12, 12\n"
                            "turned\n  rotate: true\n  xy: 544, 20\n  size: 8, 14\n"
                            "unused\n  xy: 532, 30\n  size: 20, 16\n";
    RefPtr<Atlas> atlas = Atlas::createFromText(atlasText, "regions.atlas");
    ASSERT_TRUE(atlas);
    RefPtr<SkeletonData> data = SkeletonJson::readText(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"a","bone":"root","attachment":"wide"},{"name":"b","bone":"root","attachment":"dot"},
                 {"name":"c","bone":"root","attachment":"turned"}],
        "skins":[{"name":"default","attachments":{
            "a":{"wide":{"x":320,"y":110,"rotation":2,"width":600,"height":61}},
            "b":{"dot":{"x":40,"y":40,"rotation":33,"width":41,"height":37}},
            "c":{"turned":{"x":110,"y":40,"rotation":-20,"width":23,"height":45}}}}]})",
                                                       "regions.json", atlas.get());
    ASSERT_TRUE(data);
    const long long before = TextureStorage::getLiveBytes();
    RefPtr<SkeletonNode> node = SkeletonNode::createWithData(data.get());
    _scene->addChild(node);
    RefPtr<Image> actual = drawFrame();

    Texture* wide = atlas->getRegionTexture(*atlas->findRegion("wide"));
    Texture* dot = atlas->getRegionTexture(*atlas->findRegion("dot"));
    Texture* turned = atlas->getRegionTexture(*atlas->findRegion("turned"));
    ASSERT_TRUE(wide && dot && turned);
    EXPECT_EQ(wide->getPage(), nullptr);
    // Its margin of neighbours, where the page has them: none left of it or above it.
    EXPECT_EQ(wide->getStoredBox().width, 530 + Texture::kPageMargin);
    EXPECT_EQ(wide->getStoredBox().height, 40 + Texture::kPageMargin);
    ASSERT_NE(dot->getPage(), nullptr);
    EXPECT_EQ(dot->getPage(), turned->getPage());
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("regions.png"), nullptr);  // never loaded whole
    EXPECT_LE(TextureStorage::getLiveBytes() - before, 532LL * 42 * 4 + 1024 * 1024 * 4);

    RefPtr<Texture> whole = Texture::create(*page);
    RefPtr<Scene> reference = Scene::create();
    reference->addChild(RefPtr<WholePageSkeleton>(new WholePageSkeleton(*node->getSkeleton(), whole.get())));
    Director::getInstance()->replaceScene(reference);
    _scene = reference;
    RefPtr<Image> expected = drawFrame();
    // The same texels, reached through coordinates mapped once more: a last-bit rounding of the
    // sample point may move a colour by one level, never more.
    EXPECT_LE(maxDifference(*expected, *actual), 1);

    whole = nullptr;
    node = nullptr;
    data = nullptr;
    atlas = nullptr;
    reference = nullptr;
    _scene = Scene::create();
    Director::getInstance()->replaceScene(_scene);
    drawFrame();
    EXPECT_EQ(TextureStorage::getLiveBytes(), before);
}

// A region replaced by another (a hair style chosen instead) lets go of its texture once it has
// not been drawn for a while, and reads its picture again when shown again.
TEST_F(SkeletonGolden, ARegionNotDrawnForAWhileLetsGoOfItsTexture) {
    RefPtr<Image> page = Image::create(600, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 600; ++x) {
            uint8_t* p = page->pixel(x, y);
            p[0] = static_cast<uint8_t>(x), p[1] = y < 50 ? 200 : 40, p[2] = 90, p[3] = 255;
        }
    writeFixture("styles.png", *page);
    RefPtr<Atlas> atlas = Atlas::createFromText(
        "\nstyles.png\nsize: 600,100\none\n  xy: 0, 0\n  size: 530, 40\ntwo\n  xy: 0, 50\n  size: 530, 40\n",
        "styles.atlas");
    RefPtr<SkeletonData> data = SkeletonJson::readText(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"hair","bone":"root","attachment":"one"}],
        "skins":[{"name":"default","attachments":{"hair":{"one":{"x":64,"y":48,"width":120,"height":60},
                                                          "two":{"x":64,"y":48,"width":120,"height":60}}}}]})",
                                                       "styles.json", atlas.get());
    ASSERT_TRUE(data);
    RefPtr<SkeletonNode> node = SkeletonNode::createWithData(data.get());
    _scene->addChild(node);
    const long long before = TextureStorage::getLiveBytes();
    RefPtr<Image> first = drawFrame();
    // A texture of its own (too wide for a page): the region and its margin, none above it.
    EXPECT_EQ(TextureStorage::getLiveBytes() - before, 532LL * 42 * 4);
    TextureCache& cache = TextureCache::getInstance();
    ASSERT_NE(cache.getTextureForKey("styles.png#0,0,530,40"), nullptr);
    ASSERT_TRUE(node->setAttachment("hair", "two"));
    for (unsigned i = 0; i < Atlas::kIdleDraws - 32; ++i) drawFrame();
    EXPECT_NE(cache.getTextureForKey("styles.png#0,0,530,40"), nullptr);  // not yet
    for (int i = 0; i < 64; ++i) drawFrame();
    EXPECT_EQ(cache.getTextureForKey("styles.png#0,0,530,40"), nullptr);
    EXPECT_NE(cache.getTextureForKey("styles.png#0,50,530,40"), nullptr);
    EXPECT_EQ(TextureStorage::getLiveBytes() - before, 532LL * 44 * 4);  // only the style shown
    ASSERT_TRUE(node->setAttachment("hair", "one"));
    EXPECT_EQ(maxDifference(*first, *drawFrame()), 0);
}

// A page picture that is missing draws its regions as the placeholder, reported once.
TEST_F(SkeletonGolden, AMissingPageDrawsThePlaceholderReportedOnce) {
    LogCapture log;
    RefPtr<Atlas> atlas = Atlas::createFromText("\nnopage.png\nsize: 64,64\na\n  xy: 0, 0\n  size: 8, 8\n"
                                                "b\n  xy: 10, 0\n  size: 8, 8\n",
                                                "nopage.atlas");
    RefPtr<SkeletonData> data = SkeletonJson::readText(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"a","bone":"root","attachment":"a"},{"name":"b","bone":"root","attachment":"b"}],
        "skins":[{"name":"default","attachments":{"a":{"a":{"x":30,"y":40,"width":32,"height":32}},
                                                  "b":{"b":{"x":90,"y":40,"width":32,"height":32}}}}]})",
                                                       "nopage.json", atlas.get());
    ASSERT_TRUE(data);
    _scene->addChild(SkeletonNode::createWithData(data.get()));
    RefPtr<Image> frame = drawFrame();
    drawFrame();
    EXPECT_EQ(log.count("nopage.png"), 1);
    for (int x : {30, 90}) {
        Texture* t = atlas->getRegionTexture(*atlas->findRegion(x == 30 ? "a" : "b"));
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->isPlaceholder());
        const Color4B c = at(*frame, x, 40);
        EXPECT_EQ(c.r, 255) << x;  // magenta or white, not the clear colour
    }
}

}  // namespace
