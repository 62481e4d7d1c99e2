// A skeleton written the way the editor exports 3.8 files (tests/data/skeleton/flower.*) drawn
// through the real GL pipeline and compared with a golden picture.
#include "RenderSupport.h"

#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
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

}  // namespace
