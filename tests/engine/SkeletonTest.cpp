// Skeleton data, pose and animation state, without drawing. The rig in tests/data/skeleton
// is built so that every expected value below can be worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/FileUtils.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"
#include "support/EngineFixture.h"

using namespace engine;
using testsupport::LogRecorder;

namespace {

constexpr float kEps = 1e-3f;

#define EXPECT_VEC(actual, ex, ey) EXPECT_VEC_NEAR(actual, ex, ey, kEps)

class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance().addSearchPath(GLIMMORA_SOURCE_DIR "/tests/data/skeleton", true);
        atlas = Atlas::createFromFile("rig.atlas");
        ASSERT_TRUE(atlas);
        data = SkeletonJson::readFile("rig.json", atlas.get());
        ASSERT_TRUE(data);
        skeleton = std::make_unique<Skeleton>(data);
        state = std::make_unique<AnimationState>(data.get());
    }
    Bone& bone(const char* name) { return *skeleton->findBone(name); }
    // Plays one animation from its start to `time`.
    void poseAt(const char* animation, float time, bool loop = false) {
        state->setAnimation(0, animation, loop);
        state->update(time);
        state->apply(*skeleton);
    }
    // Where a bone's x axis points in skeleton space (its length is the world x scale).
    Vec2 xAxis(const char* name) { return bone(name).getWorldTransform().applyVector({1, 0}); }
    Vec2 yAxis(const char* name) { return bone(name).getWorldTransform().applyVector({0, 1}); }

    RefPtr<Atlas> atlas;
    RefPtr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
};

TEST_F(SkeletonTest, SetupPoseChainsThreeBones) {
    // a turns its children up: b sits 20 above a, c (turned back by -90) 10 above b.
    EXPECT_VEC(bone("a").getWorldPosition(), 10, 0);
    EXPECT_VEC(bone("b").getWorldPosition(), 10, 20);
    EXPECT_VEC(bone("c").getWorldPosition(), 10, 30);
    EXPECT_NEAR(bone("b").getWorldRotation(), 90, kEps);
    EXPECT_NEAR(bone("c").getWorldRotation(), 0, kEps);
    EXPECT_NEAR(bone("a").getRotation(), 90, kEps);
}

TEST_F(SkeletonTest, TransformInheritanceModes) {
    // Parent p: turned 90 and stretched 2x along its own x, so its x axis is (0, 2).
    struct Case {
        const char* bone;
        float px, py, ax, ay;
    } cases[] = {
        {"pn", 100, 20, 0, 2},   // normal: rotation and scale
        {"po", 100, 20, 1, 0},   // onlyTranslation: neither
        {"pr", 100, 20, 2, 0},   // noRotationOrReflection: the scale along the skeleton's x
        {"ps", 100, 20, 0, 1},   // noScale: the rotation only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        EXPECT_VEC(bone(c.bone).getWorldPosition(), c.px, c.py);
        EXPECT_VEC(xAxis(c.bone), c.ax, c.ay);
    }
    // Parent m mirrors x. noScale keeps the mirror, noScaleOrReflection turns by 180 instead.
    const float c30 = std::cos(30 * 3.14159265f / 180), s30 = 0.5f;
    EXPECT_VEC(bone("ms").getWorldPosition(), -110, 0);
    EXPECT_VEC(xAxis("ms"), -c30, s30);
    EXPECT_VEC(xAxis("mr"), -c30, -s30);
    // Shear in y leans the y axis to 120 degrees.
    EXPECT_VEC(xAxis("sh"), 1, 0);
    EXPECT_VEC(yAxis("sh"), -0.5f, std::sqrt(3.0f) / 2);
}

TEST_F(SkeletonTest, RotateTranslateScaleShearTimelines) {
    poseAt("rotate", 0.5f);
    // a at 90 + 45: b swings up and left.
    EXPECT_NEAR(bone("a").getRotation(), 135, kEps);
    EXPECT_VEC(bone("b").getWorldPosition(), 10 - 20 * std::sqrt(0.5f), 20 * std::sqrt(0.5f));

    poseAt("scaleShear", 0.5f);
    EXPECT_NEAR(bone("b").getScaleX(), 2, kEps);
    EXPECT_VEC(bone("c").getWorldPosition(), 10, 40);
    // Shear y 30 + 30: the y axis leans to 150 degrees.
    EXPECT_VEC(yAxis("sh"), -std::sqrt(3.0f) / 2, 0.5f);

    // Switching animations puts what the old one keyed back to the set-up pose.
    poseAt("steps", 0.25f);
    EXPECT_NEAR(bone("b").getScaleX(), 1, kEps);
    EXPECT_VEC(bone("c").getWorldPosition(), 10, 30);
}

TEST_F(SkeletonTest, LoadScaleMultipliesLengths) {
    RefPtr<SkeletonData> big = SkeletonJson::readFile("rig.json", atlas.get(), 2);
    ASSERT_TRUE(big);
    Skeleton s(big);
    EXPECT_VEC(s.findBone("c")->getWorldPosition(), 20, 60);
    EXPECT_NEAR(s.getBounds().getMinX(), -20, kEps);
    AnimationState st(big.get());
    st.setAnimation(0, "steps", false);
    st.update(1);
    st.apply(s);
    EXPECT_NEAR(s.findBone("root")->getX(), 20, kEps);
}

TEST_F(SkeletonTest, RotationTakesTheShortWayAcross180) {
    poseAt("wrap", 0.5f);
    // Keys 170 and -170 are 20 degrees apart through 180, not 340 through 0.
    EXPECT_NEAR(std::remainder(bone("a").getRotation() - (90 + 180), 360.0f), 0, kEps);
}

TEST_F(SkeletonTest, Curves) {
    Curve linear, stepped, bezier;
    stepped.type = Curve::Type::stepped;
    bezier.type = Curve::Type::bezier;
    bezier.cx1 = 0.25f, bezier.cy1 = 0.1f, bezier.cx2 = 0.25f, bezier.cy2 = 1;
    EXPECT_FLOAT_EQ(linear.apply(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(stepped.apply(0.99f), 0);
    EXPECT_FLOAT_EQ(stepped.apply(1), 1);
    // At curve parameter 0.5 the bezier passes time 0.3125 with value 0.5375.
    EXPECT_NEAR(bezier.apply(0.3125f), 0.5375f, 1e-4f);
    EXPECT_NEAR(bezier.apply(0), 0, 1e-6f);
    EXPECT_NEAR(bezier.apply(1), 1, 1e-6f);

    // The same curve read from "curve": c1, "c2", "c3" (c4 omitted: 1).
    poseAt("bezier", 0.3125f);
    EXPECT_NEAR(bone("c").getX(), 10 + 53.75f, 0.01f);
    poseAt("steps", 0.99f);
    EXPECT_NEAR(bone("root").getX(), 0, kEps);
    state->update(0.01f);
    state->apply(*skeleton);
    EXPECT_NEAR(bone("root").getX(), 10, kEps);
}

TEST_F(SkeletonTest, SlotColourAttachmentAndDrawOrderTimelines) {
    Slot& s0 = *skeleton->findSlot("s0");
    Slot& s1 = *skeleton->findSlot("s1");
    poseAt("colors", 0.25f);
    EXPECT_NEAR(s0.getColor().r, 0.75f, kEps);
    EXPECT_NEAR(s0.getColor().a, 1 - 0.25f * (1 - 128 / 255.0f), kEps);
    EXPECT_EQ(s1.getAttachment()->name, "img1");
    state->update(0.25f);
    state->apply(*skeleton);
    EXPECT_NEAR(s0.getColor().g, 0.5f, kEps);
    EXPECT_NEAR(s0.getColor().a, (1 + 128 / 255.0f) / 2, kEps);
    EXPECT_EQ(s1.getAttachment()->name, "img1b");
    state->update(0.5f);
    state->apply(*skeleton);
    EXPECT_EQ(s1.getAttachment(), nullptr);

    // s0 moves two places up: s1, s2, s0, s3; the key at 1 goes back to the set-up order.
    poseAt("order", 0.5f);
    EXPECT_EQ(skeleton->getDrawOrder(), (std::vector<int>{1, 2, 0, 3}));
    state->update(0.5f);
    state->apply(*skeleton);
    EXPECT_EQ(skeleton->getDrawOrder(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SkeletonTest, AttachmentSetByHandStaysUntilAKeyChangesIt) {
    poseAt("colors", 0.1f);
    ASSERT_TRUE(skeleton->setAttachment("s1", ""));
    state->update(0.1f);
    state->apply(*skeleton);
    EXPECT_EQ(skeleton->findSlot("s1")->getAttachment(), nullptr);
    state->update(0.4f);
    state->apply(*skeleton);
    EXPECT_EQ(skeleton->findSlot("s1")->getAttachment()->name, "img1b");
}

TEST_F(SkeletonTest, QueueOrderAndCompletions) {
    std::vector<std::string> events;
    float clock = 0;
    state->setCompleteListener([&](int track, const std::string& name) {
        events.push_back(std::to_string(track) + ":" + name + "@" + std::to_string(static_cast<int>(clock * 1000)));
    });
    state->setAnimation(0, "one", false);      // 1 s, ends at 1.0
    state->addAnimation(0, "two", false, 0);   // 0.5 s, 1.0 .. 1.5
    state->addAnimation(0, "one", true, 0);    // loops from 1.5
    state->addAnimation(1, "two", false, 0.375f);  // empty track: starts after 0.375 s, ends at 0.875
    state->setAnimation(2, "one", false);
    state->addAnimation(2, "two", false, 0.25f);  // 0.25 s after "one" started: "one" never ends
    // Steps of 1/16 s keep every sum exact.
    auto run = [&](float until) {
        while (clock < until) {
            clock += 0.0625f;
            state->update(0.0625f);
            state->apply(*skeleton);
            state->dispatchEvents();
        }
    };
    run(0.5f);
    EXPECT_EQ(state->getCurrent(2)->getName(), "two");
    EXPECT_FLOAT_EQ(state->getTrackTime(1), 0.125f);
    run(2.75f);
    EXPECT_EQ(state->getCurrent(0)->getName(), "one");
    // Queued behind a looping entry with delay 0: starts when the current loop ends (3.5).
    state->addAnimation(0, "two", false, 0);
    run(3.4375f);
    EXPECT_EQ(state->getCurrent(0)->getName(), "one");
    run(4.1875f);
    EXPECT_EQ(state->getCurrent(0)->getName(), "two");
    EXPECT_EQ(events, (std::vector<std::string>{"2:two@750", "1:two@875", "0:one@1000", "0:two@1500",
                                                "0:one@2500", "0:one@3500", "0:two@4000"}));
}

TEST_F(SkeletonTest, QueuedBehindAnEndedAnimationStartsAtOnce) {
    state->setAnimation(0, "two", false);
    state->update(2.5f);  // "two" ended at 0.5 and holds its last pose
    state->addAnimation(0, "one", false, 0);
    state->addAnimation(0, "two", false, 0);
    state->update(0.25f);
    // "one" starts now rather than 2 s into its run; "two" waits for it to end.
    EXPECT_EQ(state->getCurrent(0)->getName(), "one");
    EXPECT_FLOAT_EQ(state->getTrackTime(0), 0.25f);
}

TEST_F(SkeletonTest, ListenerMayReplaceTheAnimation) {
    int loops = 0;
    state->setCompleteListener([&](int track, const std::string& name) {
        ++loops;
        state->setAnimation(track, name == "two" ? "one" : "two", true);
    });
    state->setAnimation(0, "two", true);
    for (int i = 0; i < 60; ++i) {
        state->update(0.1f);
        state->apply(*skeleton);
        state->dispatchEvents();
    }
    // two (0.5 s) and one (1 s) take turns: 0.5, 1.5, 2.0, 3.0, 3.5, 4.5, 5.0, 6.0.
    EXPECT_EQ(loops, 8);
}

TEST_F(SkeletonTest, SkinsAndAttachments) {
    Slot& s1 = *skeleton->findSlot("s1");
    Slot& s3 = *skeleton->findSlot("s3");
    const Skin* def = data->findSkin("default");
    EXPECT_EQ(s1.getAttachment(), def->getAttachment(1, "img1"));
    EXPECT_EQ(skeleton->getSkin(), nullptr);

    EXPECT_FALSE(skeleton->setSkin("nope"));
    EXPECT_EQ(s1.getAttachment(), def->getAttachment(1, "img1"));

    // No skin before: each slot's set-up attachment comes from the new skin where it has one.
    ASSERT_TRUE(skeleton->setSkin("pifu1"));
    EXPECT_EQ(s1.getAttachment(), data->findSkin("pifu1")->getAttachment(1, "img1"));
    EXPECT_EQ(s3.getAttachment(), nullptr);
    // From a skin: what showed the old skin's attachment shows the new skin's.
    ASSERT_TRUE(skeleton->setSkin("pifu2"));
    EXPECT_EQ(s1.getAttachment(), data->findSkin("pifu2")->getAttachment(1, "img1"));
    EXPECT_EQ(skeleton->findSlot("s0")->getAttachment(), def->getAttachment(0, "img0"));

    // By name: the current skin first, then the default skin.
    EXPECT_TRUE(skeleton->setAttachment("s3", "hat"));
    EXPECT_EQ(s3.getAttachment(), data->findSkin("pifu2")->getAttachment(3, "hat"));
    EXPECT_TRUE(skeleton->setAttachment("s1", "img1b"));
    EXPECT_EQ(s1.getAttachment(), def->getAttachment(1, "img1b"));
    EXPECT_FALSE(skeleton->setAttachment("s3", "nope"));
    EXPECT_FALSE(skeleton->setAttachment("nope", "hat"));
    EXPECT_EQ(s3.getAttachment(), data->findSkin("pifu2")->getAttachment(3, "hat"));

    // Skins keep the file's order of entries; slot data keeps the set-up attachment.
    const auto& entries = data->findSkin("pifu1")->getEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "img1");
    EXPECT_EQ(entries[1].name, "hat");
    EXPECT_EQ(s1.getData().attachmentName, "img1");
}

TEST_F(SkeletonTest, FlipsMirrorWorldPositionsAndBounds) {
    Rect setup = skeleton->getBounds();
    // s0 spans -10..10 x -5..5, s1 on c 6..14 x 28..32, the mesh reaches (10, 30).
    EXPECT_NEAR(setup.getMinX(), -10, kEps);
    EXPECT_NEAR(setup.getMaxX(), 14, kEps);
    EXPECT_NEAR(setup.getMinY(), -5, kEps);
    EXPECT_NEAR(setup.getMaxY(), 32, kEps);

    skeleton->setFlipX(true);
    EXPECT_VEC(bone("c").getWorldPosition(), -10, 30);
    EXPECT_NEAR(skeleton->getBounds().getMinX(), -14, kEps);
    skeleton->setFlipY(true);
    EXPECT_VEC(bone("c").getWorldPosition(), -10, -30);
    EXPECT_NEAR(skeleton->getBounds().getMinY(), -32, kEps);
    skeleton->setFlipX(false);
    EXPECT_VEC(bone("b").getWorldPosition(), 10, -20);
    // Local values are not mirrored.
    EXPECT_NEAR(bone("a").getRotation(), 90, kEps);
}

TEST_F(SkeletonTest, WeightedMeshFollowsItsBones) {
    std::vector<float> v;
    ASSERT_EQ(skeleton->computeWorldVertices(*skeleton->findSlot("s2"), v), 4u);
    EXPECT_VEC(Vec2(v[0], v[1]), 10, 0);
    EXPECT_VEC(Vec2(v[2], v[3]), 10, 15);  // half on a, half on b
    EXPECT_VEC(Vec2(v[4], v[5]), 10, 30);
    EXPECT_VEC(Vec2(v[6], v[7]), 1, 1);
    bone("b").setPosition(30, 0);
    skeleton->computeWorldVertices(*skeleton->findSlot("s2"), v);
    EXPECT_VEC(Vec2(v[2], v[3]), 10, 20);
}

TEST_F(SkeletonTest, AtlasRegionsAndTheirTextureCoordinates) {
    ASSERT_EQ(atlas->getPages().size(), 2u);
    EXPECT_EQ(atlas->getPages()[1].file, "rig2.png");
    EXPECT_EQ(atlas->getPages()[1].minFilter, "Nearest");
    const AtlasRegion* green = atlas->findRegion("green");
    ASSERT_TRUE(green);
    // Rotated: 16 x 8 stored as 8 x 16 pixels at (16, 0) of a 64 x 32 page.
    EXPECT_TRUE(green->rotated);
    EXPECT_FLOAT_EQ(green->u, 0.25f);
    EXPECT_FLOAT_EQ(green->u2, 0.375f);
    EXPECT_FLOAT_EQ(green->v2, 0.5f);
    // The picture's bottom-left corner is stored at the rectangle's bottom-right.
    float u, v;
    green->mapPackedToPage(0, 1, u, v);
    EXPECT_FLOAT_EQ(u, 0.375f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    // Whitespace: the packed 16 x 8 sits at (2, 4) from the bottom-left of 20 x 16, so the
    // original point (0.1, 0.25) from the top-left is the packed picture's top-left corner.
    green->mapToPage(0.1f, 0.25f, u, v);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    // An attachment twice that size draws only the packed part.
    RefPtr<SkeletonData> d = SkeletonJson::readText(
        R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"g"}],
            "skins":[{"name":"default","attachments":{"s":{"g":{"path":"green","width":40,"height":32}}}}]})",
        "inline", atlas.get());
    ASSERT_TRUE(d);
    const auto& g = static_cast<const RegionAttachment&>(*d->defaultSkin->getAttachment(0, "g"));
    EXPECT_FLOAT_EQ(g.corners[0], -16);  // bottom-left
    EXPECT_FLOAT_EQ(g.corners[1], -8);
    EXPECT_FLOAT_EQ(g.corners[6], 16);   // top-right
    EXPECT_FLOAT_EQ(g.corners[7], 8);
}

TEST(SkeletonBadData, ReportedAndSurvived) {
    const char* atlasText = "\np.png\nsize: 32,32\nr\n  xy: 0, 0\n  size: 8, 8\n";
    struct Case {
        const char* what;
        const char* json;
        const char* logPart;
        bool loads;
    } cases[] = {
        {"bad JSON", R"({"bones": [)", "not a JSON object", false},
        {"unknown parent", R"({"bones":[{"name":"root"},{"name":"arm","parent":"torso"}]})",
         "bone \"arm\" has unknown parent \"torso\"", false},
        {"parent after child", R"({"bones":[{"name":"arm","parent":"root"},{"name":"root"}]})", "unknown parent", false},
        {"slot on unknown bone", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"leg"}]})",
         "slot \"s\" is on unknown bone \"leg\"", false},
        {"no bones", R"({"slots":[]})", "no bones", false},
        {"triangle index out of range",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"skins":[{"name":"default","attachments":
            {"s":{"m":{"type":"mesh","path":"r","uvs":[0,0,1,0,1,1],"triangles":[0,1,3],"vertices":[0,0,1,0,1,1]}}}}]})",
         "triangle index out of range", true},
        {"weighted bone out of range",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"skins":[{"name":"default","attachments":
            {"s":{"m":{"type":"mesh","path":"r","uvs":[0,0,1,0,1,1],"triangles":[0,1,2],
             "vertices":[1,0,0,0,1, 1,5,0,0,1, 1,0,1,1,1]}}}}]})",
         "bone index out of range", true},
        {"missing region",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"skins":[{"name":"default","attachments":
            {"s":{"x":{"path":"nothere"}}}}]})",
         "no region \"nothere\"", true},
        {"what is not supported, item by item",
         R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"gone"}],
            "skins":[{"name":"default","attachments":{"s":{"x":{"type":"spline"}}}}]})",
         "not supported: attachment \"s/x\" is of unknown type \"spline\": the slot shows nothing for it; slot \"s\" "
         "starts with attachment \"gone\", which no skin holds: the slot starts empty",
         true},
        {"timeline for an unknown bone", R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"x":{"rotate":[{}]}}}}})",
         "keys unknown bone \"x\"", true},
    };
    RefPtr<Atlas> atlas = Atlas::createFromText(atlasText, "inline.atlas");
    ASSERT_TRUE(atlas);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        RefPtr<SkeletonData> d = SkeletonJson::readText(c.json, "bad.json", atlas.get());
        EXPECT_EQ(static_cast<bool>(d), c.loads);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains("bad.json")) << log.lines[0];
        EXPECT_TRUE(log.contains(c.logPart)) << log.lines[0];
        if (d) {
            // What is left poses and plays.
            Skeleton s(d);
            AnimationState st(d.get());
            if (!d->animations.empty()) st.setAnimation(0, d->animations[0]->getName(), true);
            st.update(0.5f);
            st.apply(s);
            s.getBounds();
        }
    }
    LogRecorder log;
    EXPECT_FALSE(SkeletonJson::readFile("no_such_skeleton.json", atlas.get()));
    EXPECT_TRUE(log.contains("no_such_skeleton.json"));
}

TEST(SkeletonBadData, AtlasFaults) {
    struct Case {
        const char* what;
        const char* text;
        const char* logPart;
        size_t regions;
    } cases[] = {
        {"region outside its page", "\np.png\nsize: 16,16\nbig\n  xy: 8, 8\n  size: 16, 4\nok\n  xy: 0, 0\n  size: 4, 4\n",
         "region \"big\" lies outside its page", 1},
        {"rotated region outside its page", "\np.png\nsize: 16,16\ntall\n  rotate: true\n  xy: 0, 0\n  size: 4, 20\n",
         "outside its page", 0},
        {"bad number", "\np.png\nsize: 16,16\nr\n  xy: 0, x\n", "bad value \"0, x\" for xy", 0},
        {"page without size", "\np.png\nr\n  xy: 0, 0\n  size: 4, 4\n", "has no size", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        RefPtr<Atlas> a = Atlas::createFromText(c.text, "bad.atlas");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->getRegions().size(), c.regions);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains("bad.atlas")) << log.lines[0];
        EXPECT_TRUE(log.contains(c.logPart)) << log.lines[0];
    }
    LogRecorder log;
    EXPECT_FALSE(Atlas::createFromFile("no_such.atlas"));
    EXPECT_TRUE(log.contains("no_such.atlas"));
}

TEST(SkeletonBadData, AFileOfAnotherKindGivesOneLineNotOneForEachOfItsLines) {
    // A particle file where an atlas should be: every line a "region", none of them on a sized page.
    std::string text = "<plist version=\"1.0\">\n<dict>\n";
    for (int i = 0; i < 200; ++i) text += "<key>k" + std::to_string(i) + "</key><real>1.5</real>\n";
    text += "</dict>\n</plist>\n";
    LogRecorder log;
    Atlas::createFromText(text, "json.atlas");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("json.atlas"));
    EXPECT_TRUE(log.contains("more faults")) << log.lines[0];
}

}  // namespace
