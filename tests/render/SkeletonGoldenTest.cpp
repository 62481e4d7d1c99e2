// A skeleton written the way the editor exports 3.8 files (tests/data/skeleton/flower.*) drawn
// through the real GL pipeline and compared with a golden picture.
#include "RenderSupport.h"

#include "engine/base/FileUtils.h"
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

}  // namespace
