// The skeleton node in a running scene, without GL: loading, the frame clock, listeners, bones
// in node and world space, bounds and the triangles it would draw.
#include <gtest/gtest.h>

#include "engine/base/FileUtils.h"
#include "engine/skeleton/SkeletonNode.h"
#include "support/EngineFixture.h"

using namespace engine;
using testsupport::LogRecorder;

namespace {

class SkeletonNodeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance().addSearchPath(GLIMMORA_SOURCE_DIR "/tests/data/skeleton", true);
        node = SkeletonNode::create("rig.json", "rig.atlas");
        ASSERT_TRUE(node->getSkeleton());
    }
    RefPtr<SkeletonNode> node;
};

TEST_F(SkeletonNodeTest, PlaysWithTheFrameClockAndItsTimeScale) {
    node->setPosition(100, 200);
    scene->addChild(node);
    ASSERT_TRUE(node->setAnimation(0, "rotate", false));
    node->update(0);
    EXPECT_FLOAT_EQ(node->findBone("a")->getRotation(), 90);
    frames(30);  // 0.5 s: halfway through a 90-degree turn
    EXPECT_NEAR(node->findBone("a")->getRotation(), 135, 0.01f);
    node->setTimeScale(0.5f);
    frames(30);
    EXPECT_NEAR(node->findBone("a")->getRotation(), 90 + 67.5f, 0.01f);

    // Bone positions are in the node's space; the scene graph carries them to the world.
    node->setAnimation(0, "one", false);
    node->update(0);
    Vec2 c = node->findBone("c")->getWorldPosition();
    EXPECT_NEAR(c.x, 10, 1e-3f);
    EXPECT_NEAR(c.y, 30, 1e-3f);
    node->setScale(2);
    Vec2 w = node->convertToWorldSpace(c);
    EXPECT_NEAR(w.x, 120, 1e-3f);
    EXPECT_NEAR(w.y, 260, 1e-3f);
}

TEST_F(SkeletonNodeTest, CompletionListenerAndQueue) {
    scene->addChild(node);
    std::vector<std::string> done;
    node->setCompleteListener([&](int track, const std::string& name) {
        done.push_back(std::to_string(track) + name);
        if (name == "one") node->setAnimation(0, "two", true);
    });
    node->setAnimation(0, "two", false);
    node->addAnimation(0, "one", false);
    frames(60 + 30 + 2);  // 1.5 s and a little
    EXPECT_EQ(done, (std::vector<std::string>{"0two", "0one"}));
    EXPECT_EQ(node->getState()->getCurrent(0)->getName(), "two");
}

TEST_F(SkeletonNodeTest, BoundsInTheParentsSpace) {
    node->setPosition(50, 60);
    node->setScale(2);
    Rect own = node->getSkeletonBounds();
    EXPECT_FLOAT_EQ(own.getMinX(), -10);
    EXPECT_FLOAT_EQ(own.getMaxY(), 32);
    Node* asNode = node.get();
    Rect box = asNode->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 50 - 20);
    EXPECT_FLOAT_EQ(box.getMaxX(), 50 + 28);
    EXPECT_FLOAT_EQ(box.getMaxY(), 60 + 64);
    node->setFlippedX(true);
    EXPECT_TRUE(node->isFlippedX());
    EXPECT_FLOAT_EQ(asNode->getBoundingBox().getMinX(), 50 - 28);
}

TEST_F(SkeletonNodeTest, TrianglesBatchByRegionAndBlend) {
    SkeletonGeometry g;
    Skeleton& sk = *node->getSkeleton();
    g.build(sk, AffineTransform::translation(100, 0), Color3B::white(), 255);
    // Two quads of region "red", then a two-triangle mesh of "green", all on page 0 with normal
    // blending: a batch for each region.
    const Atlas& atlas = *sk.getData().atlas;
    ASSERT_EQ(g.getBatches().size(), 2u);
    EXPECT_EQ(g.getBatches()[0].region, atlas.findRegion("red"));
    EXPECT_EQ(g.getBatches()[0].vertexCount, 8u);
    EXPECT_EQ(g.getBatches()[0].indexCount, 12u);
    EXPECT_EQ(g.getBatches()[1].region, atlas.findRegion("green"));
    EXPECT_EQ(g.getBatches()[1].firstVertex, 8u);
    EXPECT_EQ(g.getBatches()[1].indexCount, 6u);
    // The first quad is s0's, 20 x 10 about the origin, moved by the transform.
    EXPECT_FLOAT_EQ(g.getVertices()[0].x, 90);
    EXPECT_FLOAT_EQ(g.getVertices()[0].y, -5);
    EXPECT_FLOAT_EQ(g.getVertices()[3].x, 110);

    // The hat on page 1, additive, breaks the batch; a red slot colour under half opacity is
    // premultiplied.
    ASSERT_TRUE(node->setSkin("pifu2"));
    ASSERT_TRUE(node->setAttachment("s3", "hat"));
    g.build(sk, AffineTransform::identity(), Color3B::white(), 128);
    ASSERT_EQ(g.getBatches().size(), 3u);
    EXPECT_EQ(g.getBatches()[2].region, atlas.findRegion("blue"));
    EXPECT_EQ(g.getBatches()[2].page, 1);
    EXPECT_EQ(g.getBatches()[2].blend, (BlendFunc{1, 1}));
    EXPECT_EQ(g.getBatches()[2].firstVertex, 12u);
    const Vertex& s1 = g.getVertices()[4];
    EXPECT_EQ(s1.color, Color4B(128, 0, 0, 128));
    // Indices count from their batch's first vertex.
    EXPECT_EQ(g.getIndices()[g.getBatches()[2].firstIndex], 0);

    // Draw order decides the order of the triangles: s0 moved behind s2.
    node->setAnimation(0, "order", false);
    node->update(0.5f);
    g.build(sk, AffineTransform::identity(), Color3B::white(), 255);
    EXPECT_NEAR(g.getVertices()[0].x, 6, 1e-4f);  // s1 on bone c comes first now
}

TEST(SkeletonNodeEmpty, MissingFilesGiveAnEmptyNodeThatTakesEveryCall) {
    LogRecorder log;
    RefPtr<SkeletonNode> n = SkeletonNode::create("nothere.json", "nothere.atlas");
    ASSERT_TRUE(n);
    EXPECT_TRUE(log.contains("nothere.atlas"));
    EXPECT_TRUE(log.contains("nothere.json"));
    EXPECT_EQ(n->getSkeleton(), nullptr);
    EXPECT_FALSE(n->setAnimation(0, "daiji", true));
    EXPECT_FALSE(n->addAnimation(0, "daiji", true));
    EXPECT_FALSE(n->setSkin("pifu1"));
    EXPECT_FALSE(n->setAttachment("a", "b"));
    EXPECT_EQ(n->findBone("toubu"), nullptr);
    EXPECT_EQ(n->findSlot("hair"), nullptr);
    EXPECT_EQ(n->getSkinName(), "");
    n->setFlippedX(true);
    EXPECT_FALSE(n->isFlippedX());
    n->update(0.1f);
    EXPECT_EQ(n->getBoundingBox().size, Size());
}

}  // namespace
