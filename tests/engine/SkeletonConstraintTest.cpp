// What exported skeletons do beyond bones and slots: IK, transform and path constraints,
// clipping, deform keys, linked meshes, events and two-colour tint. Each fixture is small
// enough that the expected numbers can be worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonGeometry.h"
#include "engine/skeleton/SkeletonJson.h"
#include "support/EngineFixture.h"

using namespace engine;
using testsupport::LogRecorder;

namespace {

// Wide enough for float rounding and for expected values written to three decimals, such as
// 70.711.
constexpr float kEps = 1e-2f;

#define EXPECT_VEC(actual, ex, ey) EXPECT_VEC_NEAR(actual, ex, ey, kEps)

// One page of 64 by 64 with two regions side by side: r covers u from 0 to 0.5 and q from 0.5 to
// 1. The texture coordinate checks below rest on these numbers.
const char* kAtlas = "\nfix.png\nsize: 64,64\nr\n  xy: 0, 0\n  size: 32, 32\nq\n  xy: 32, 0\n  size: 32, 32\n";

// Members are destroyed from last to first, and this order is needed: the animation state was
// given only a plain pointer to the data, so it has to go before the data does.
struct Loaded {
    RefPtr<Atlas> atlas;
    RefPtr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    // The result is dereferenced at once, so the name must exist in the fixture and the load must
    // have succeeded.
    Bone& bone(const char* name) { return *skeleton->findBone(name); }
    // The tip of a bone: its origin plus its length along its x axis.
    Vec2 tip(const char* name) {
        Bone& b = bone(name);
        return b.getWorldTransform().apply({b.getData().length, 0});
    }
    // Starts the animation afresh on track 0 and shows it at `time`. The order is fixed: update
    // moves the clock, apply writes the local pose and the last call works out the world pose with
    // its constraints.
    void poseAt(const char* animation, float time) {
        state->setAnimation(0, animation, false);
        state->update(time);
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }
};

// If the text cannot be read, skeleton and state stay null. Tests therefore assert `data` before
// they touch anything else.
Loaded load(const std::string& json) {
    Loaded l;
    l.atlas = Atlas::createFromText(kAtlas, "fix.atlas");
    l.data = SkeletonJson::readText(json, "fix.json", l.atlas.get());
    if (l.data) {
        l.skeleton = std::make_unique<Skeleton>(l.data);
        l.state = std::make_unique<AnimationState>(l.data.get());
    }
    return l;
}

// Adds up the area of all drawn triangles. Overlapping triangles count twice, which lets a test
// tell one drawn shape from two lying on each other.
float area(const SkeletonGeometry& g) {
    float sum = 0;
    const auto& v = g.getVertices();
    const auto& idx = g.getIndices();
    for (const SkeletonBatch& b : g.getBatches()) {
        for (size_t i = 0; i < b.indexCount; i += 3) {
            // Indices count from the batch's own first vertex, so that offset has to be added;
            // without it every batch after the first could read the wrong vertices.
            const Vertex& p = v[b.firstVertex + idx[b.firstIndex + i]];
            const Vertex& q = v[b.firstVertex + idx[b.firstIndex + i + 1]];
            const Vertex& r = v[b.firstVertex + idx[b.firstIndex + i + 2]];
            // Half the cross product of two edges. For (0,0), (200,0), (0,200) that is 40000 / 2 =
            // 20000. The absolute value keeps triangles of opposite winding from cancelling out.
            sum += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
        }
    }
    return sum;
}

// An arm of two 100-long bones from the origin along x, and a target bone.
std::string arm(const std::string& ik, const std::string& animations = "{}") {
    // `ik` is spliced into an array, so it may hold several constraints separated by commas. The
    // lower bone starts at the tip of the upper one, and "single" is a separate bone for
    // constraints on one bone.
    return R"({"bones":[{"name":"root"},{"name":"upper","parent":"root","length":100},
        {"name":"lower","parent":"upper","x":100,"length":100},{"name":"target","parent":"root","x":100,"y":100},
        {"name":"single","parent":"root","length":100}],
        "ik":[)" + ik + R"(],"animations":)" + animations + "}";
}

}  // namespace

// With bones of 100 and a target at (100,100) there are exactly two solutions: out along x and
// then up, or up and then out. The start of the lower bone is the elbow, so its position tells
// which was chosen.
TEST(SkeletonIk, TwoBonesReachTheTargetAndBendTheWayAsked) {
    struct Case {
        const char* bend;
        float elbowX, elbowY;
    } cases[] = {{"true", 100, 0}, {"false", 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bend);
        Loaded l = load(arm(std::string(R"({"name":"reach","bones":["upper","lower"],"target":"target","bendPositive":)") +
                            c.bend + "}"));
        ASSERT_TRUE(l.data);
        EXPECT_VEC(l.tip("lower"), 100, 100);
        EXPECT_VEC(l.bone("lower").getWorldPosition(), c.elbowX, c.elbowY);
        // The local pose is the animation's: the constraint only bends the world pose.
        EXPECT_NEAR(l.bone("upper").getRotation(), 0, kEps);
        // The target moves, the arm follows.
        l.bone("target").setPosition(0, 150);
        // Nothing asks for an update after the target moves: reading a world transform gives the
        // newly solved pose. The distance of 150 is below the reach of 200, so the tip lands on
        // the target.
        EXPECT_VEC(l.tip("lower"), 0, 150);
    }
}

// The arm reaches 200 and the target is 300 away. A plain arm straightens towards it and stops at
// 200; with stretch the tip gets all the way to 300.
TEST(SkeletonIk, OutOfReachStraightensOrStretches) {
    Loaded plain = load(arm(R"({"name":"reach","bones":["upper","lower"],"target":"target"})"));
    plain.bone("target").setPosition(300, 0);
    EXPECT_VEC(plain.tip("lower"), 200, 0);
    Loaded stretch = load(arm(R"({"name":"reach","bones":["upper","lower"],"target":"target","stretch":true})"));
    stretch.bone("target").setPosition(300, 0);
    EXPECT_VEC(stretch.tip("lower"), 300, 0);
}

// The bone starts out along x and is 100 long. Unless it may stretch or compress only its angle
// changes, so with a target 50 away the tip goes past it to 100. A mix of 0.5 turns it 45 degrees,
// which puts the tip at 100 * 0.70711 on both axes.
TEST(SkeletonIk, OneBoneTurnsByItsMixAndStretches) {
    struct Case {
        const char* extra;
        float targetX, targetY, tipX, tipY;
    } cases[] = {
        {"", 0, 50, 0, 100},                                    // turns to point at the target
        {R"(,"mix":0.5)", 0, 50, 70.711f, 70.711f},              // half way: 45 degrees
        {R"(,"stretch":true)", 0, 250, 0, 250},                  // reaches it
        {R"(,"compress":true)", 0, 40, 0, 40},                   // shrinks to it
        {R"(,"stretch":true)", 0, 40, 0, 100},                   // stretch never shrinks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        Loaded l = load(arm(std::string(R"({"name":"aim","bones":["single"],"target":"target")") + c.extra + "}"));
        ASSERT_TRUE(l.data);
        l.bone("target").setPosition(c.targetX, c.targetY);
        EXPECT_VEC(l.tip("single"), c.tipX, c.tipY);
    }
}

// Constraints are looked up by index, in the order of the JSON: 0 is "aim" and 1 is "reach". The
// mix is interpolated between its keys, while the bend direction is stepped and holds until the
// next key.
TEST(SkeletonIk, TimelinesKeyTheMixAndHoldTheBendDirection) {
    Loaded l = load(arm(R"({"name":"aim","bones":["single"],"target":"target"},
                           {"name":"reach","bones":["upper","lower"],"target":"target"})",
                        R"({"a":{"ik":{"aim":[{"time":0,"mix":0},{"time":1,"mix":1}],
                                       "reach":[{"time":0,"bendPositive":false},{"time":1}]}}})"));
    ASSERT_TRUE(l.data);
    l.bone("target").setPosition(0, 50);
    l.poseAt("a", 0.5f);
    EXPECT_NEAR(l.skeleton->getIkConstraints()[0].mix, 0.5f, kEps);
    EXPECT_VEC(l.tip("single"), 70.711f, 70.711f);
    // Bend negative until the key at 1: the elbow is on the other side.
    EXPECT_EQ(l.skeleton->getIkConstraints()[1].bendDirection, -1);
    // The clock goes from 0.5 to 1.1, past the key at 1. That key names no direction and so falls
    // back to the positive bend.
    l.state->update(0.6f);
    l.state->apply(*l.skeleton);
    EXPECT_EQ(l.skeleton->getIkConstraints()[1].bendDirection, 1);
}

// The target stands at (50,50) turned by 30 degrees and the bone at the origin, so half mixes give
// (25,25) and 15 degrees. Offsets are measured along the target's own axes: x 20 adds 20 * cos 30
// and 20 * sin 30, and the extra 10 degrees make 40. The local case gives the same numbers because
// the root has no transform of its own.
TEST(SkeletonTransformConstraint, BonesFollowTheTargetByTheirMixes) {
    struct Case {
        const char* settings;
        float x, y, rotation;
    } cases[] = {
        {"", 50, 50, 30},
        {R"(,"rotateMix":0.5,"translateMix":0.5)", 25, 25, 15},
        {R"(,"rotation":10,"x":20)", 50 + 20 * 0.8660254f, 50 + 20 * 0.5f, 40},
        {R"(,"local":true)", 50, 50, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Loaded l = load(std::string(R"({"bones":[{"name":"root"},{"name":"t","parent":"root","x":50,"y":50,"rotation":30},
            {"name":"b","parent":"root","length":10},{"name":"child","parent":"b","x":10}],
            "transform":[{"name":"follow","bones":["b"],"target":"t")") + c.settings + "}]}");
        ASSERT_TRUE(l.data);
        EXPECT_VEC(l.bone("b").getWorldPosition(), c.x, c.y);
        EXPECT_NEAR(l.bone("b").getWorldRotation(), c.rotation, kEps);
        // Bones below a constrained bone move with it.
        float r = c.rotation * 3.14159265f / 180;
        // The child sits 10 along its parent's x axis, so it shows that both position and rotation
        // of the constrained bone are passed down.
        EXPECT_VEC(l.bone("child").getWorldPosition(), c.x + 10 * std::cos(r), c.y + 10 * std::sin(r));
    }
}

TEST(SkeletonPathConstraint, BonesSitOnThePathAndTurnAlongIt) {
    // A straight path along x from 0 to 300, and an arch from (0, 0) up to y 75 and down to
    // (200, 0): its middle is (100, 75), where it runs level.
    const char* straight = "[0,0, 0,0, 100,0, 200,0, 300,0, 300,0]";
    // Each path point takes three pairs: incoming handle, the point itself, outgoing handle. The
    // middle of the curve is the mean of its four control points weighted 1, 3, 3, 1, all over 8:
    // x = (0 + 0 + 600 + 200) / 8 = 100 and y = (0 + 300 + 300 + 0) / 8 = 75.
    const char* arch = "[0,-100, 0,0, 0,100, 200,100, 200,0, 200,-100]";
    struct Case {
        const char* vertices;
        const char* settings;
        float x, y, rotation;
    } cases[] = {
        {straight, R"("position":0.5)", 150, 0, 0},
        {straight, R"("positionMode":"fixed","position":60)", 60, 0, 0},
        {arch, R"("position":0.5)", 100, 75, 0},
        {arch, R"("position":0)", 0, 0, 90},
        {arch, R"("position":0.5,"translateMix":0)", 0, 0, 0},
    };
    // A position is a share of the path unless the mode is "fixed", where it is a distance: 0.5 of
    // 300 gives 150, and 60 stays 60. The arch leaves its start towards the handle straight above
    // it, hence 90 degrees at position 0. With a translate mix of 0 the bone stays at the origin
    // and only takes the angle, which is level at the middle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Loaded l = load(std::string(R"({"bones":[{"name":"root"},{"name":"b","parent":"root","length":10}],
            "slots":[{"name":"way","bone":"root","attachment":"way"}],
            "skins":[{"name":"default","attachments":{"way":{"way":{"type":"path","vertexCount":6,"lengths":[300],
              "vertices":)") + c.vertices + R"(}}}}],
            "path":[{"name":"along","bones":["b"],"target":"way",)" + c.settings + "}]}");
        ASSERT_TRUE(l.data);
        EXPECT_VEC(l.bone("b").getWorldPosition(), c.x, c.y);
        EXPECT_NEAR(l.bone("b").getWorldRotation(), c.rotation, 0.5f);
        // A path is not drawn and has no bounds.
        EXPECT_EQ(l.skeleton->getBounds().size.width, 0);
    }
}

// In chain mode each bone is placed further along the path by the length of the one before it.
// Bone a is 100 long, so b sits 100 past it wherever the chain starts.
TEST(SkeletonPathConstraint, ChainSpacesBonesByTheirLengthsAndAnimates) {
    Loaded l = load(R"({"bones":[{"name":"root"},{"name":"a","parent":"root","length":100},
        {"name":"b","parent":"a","x":100,"length":100}],
        "slots":[{"name":"way","bone":"root","attachment":"way"}],
        "skins":[{"name":"default","attachments":{"way":{"way":{"type":"path","vertexCount":6,
          "vertices":[0,0, 0,0, 100,0, 200,0, 300,0, 300,0]}}}}],
        "path":[{"name":"along","bones":["a","b"],"target":"way","rotateMode":"chain","position":0}],
        "animations":{"slide":{"path":{"along":{"position":[{"time":0,"position":0},{"time":1,"position":0.2}]}}}}})");
    ASSERT_TRUE(l.data);
    EXPECT_VEC(l.bone("a").getWorldPosition(), 0, 0);
    EXPECT_VEC(l.bone("b").getWorldPosition(), 100, 0);
    // Half way between the keys the position is 0.1, which is 30 along a path of 300. Both bones
    // move by that amount, so their spacing stays 100.
    l.poseAt("slide", 0.5f);
    EXPECT_VEC(l.bone("a").getWorldPosition(), 30, 0);
    EXPECT_VEC(l.bone("b").getWorldPosition(), 130, 0);
}

TEST(SkeletonClipping, ATriangleIsCutToTheSquare) {
    // A triangle (0,0) (200,0) (0,200) under a clip square (0,0)-(100,100): what is left is the
    // square, and its texture coordinates follow. The slot after the end slot is not clipped.
    Loaded l = load(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"clip","bone":"root","attachment":"clip"},{"name":"tri","bone":"root","attachment":"tri"},
                 {"name":"after","bone":"root","attachment":"tri"}],
        "skins":[{"name":"default","attachments":{
          "clip":{"clip":{"type":"clipping","end":"tri","vertexCount":4,"vertices":[0,0, 100,0, 100,100, 0,100]}},
          "tri":{"tri":{"type":"mesh","path":"r","uvs":[0,1, 1,1, 0,0],"triangles":[0,1,2],"vertices":[0,0, 200,0, 0,200]}},
          "after":{"tri":{"type":"mesh","path":"r","uvs":[0,1, 1,1, 0,0],"triangles":[0,1,2],
                          "vertices":[0,0, 200,0, 0,200]}}}}]})");
    ASSERT_TRUE(l.data);
    SkeletonGeometry g;
    // The third slot shows the same triangle unclipped. It is emptied first so that the area and
    // vertex checks see only the clipped one.
    l.skeleton->findSlot("after")->setAttachment(nullptr);
    g.build(*l.skeleton, AffineTransform::identity(), Color3B(), 255);
    // The corner (100,100) lies on the triangle's long side, so the square is wholly inside the
    // triangle and its full 100 * 100 remains.
    EXPECT_NEAR(area(g), 10000, 1);
    for (const Vertex& v : g.getVertices()) {
        EXPECT_GE(v.x, -kEps);
        EXPECT_LE(v.x, 100 + kEps);
        EXPECT_LE(v.y, 100 + kEps);
        // The picture's u runs 0..1 over x 0..200 in region r (the left half of the page).
        EXPECT_NEAR(v.u, v.x / 200 * 0.5f, 1e-3f);
    }
    // The bounds follow what is drawn and not the uncut mesh, which would reach to 200.
    Rect clipped = l.skeleton->getBounds();
    EXPECT_NEAR(clipped.getMaxX(), 100, kEps);
    EXPECT_NEAR(clipped.getMaxY(), 100, kEps);

    // Slot index 2 is "after". Clipping ended with the slot named as its end, so this triangle
    // comes out whole and adds its full 20000.
    l.skeleton->findSlot("after")->setAttachment(l.skeleton->getAttachment(2, "tri"));
    // The same geometry object is built a second time. The total of 30000 shows that a build
    // replaces the earlier contents; added to them it would be 40000.
    g.build(*l.skeleton, AffineTransform::identity(), Color3B(), 255);
    EXPECT_NEAR(area(g), 10000 + 20000, 1);
    EXPECT_NEAR(l.skeleton->getBounds().getMaxX(), 200, kEps);
}

// The quad is centred on the origin and reaches 150 each way, so it covers the whole L and the
// result depends on the clip shape alone: 10000 less a quarter. No end slot is named, and the quad
// that follows is still clipped.
TEST(SkeletonClipping, AConcavePolygonClipsToItsOwnShape) {
    // An L: the square 0..100 without its top-right quarter; a quad over all of it keeps 7500.
    Loaded l = load(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"clip","bone":"root","attachment":"clip"},{"name":"quad","bone":"root","attachment":"quad"}],
        "skins":[{"name":"default","attachments":{
          "clip":{"clip":{"type":"clipping","vertexCount":6,"vertices":[0,0, 100,0, 100,50, 50,50, 50,100, 0,100]}},
          "quad":{"quad":{"path":"r","width":300,"height":300}}}}]})");
    ASSERT_TRUE(l.data);
    SkeletonGeometry g;
    g.build(*l.skeleton, AffineTransform::identity(), Color3B(), 255);
    EXPECT_NEAR(area(g), 7500, 1);
}

// Deform offsets count single numbers, not vertices. In the plain mesh offset 2 is the second
// vertex, so half of (10,20) moves it from (10,0) to (15,10). The linked mesh "keeps" takes its
// parent's keys, while "own" has deform turned off and stays at (10,0).
TEST(SkeletonDeform, KeysMoveVerticesAndLinkedMeshesTakeThemWhenTheyInherit) {
    const std::string json = R"({"bones":[{"name":"root"},{"name":"b","parent":"root"}],
        "slots":[{"name":"s","bone":"root","attachment":"m"},{"name":"w","bone":"root","attachment":"wm"}],
        "skins":[{"name":"default","attachments":{
          "s":{"m":{"type":"mesh","path":"r","uvs":[0,0, 1,0, 1,1],"triangles":[0,1,2],"vertices":[0,0, 10,0, 10,10]},
               "keeps":{"type":"linkedmesh","path":"q","parent":"m"},
               "own":{"type":"linkedmesh","path":"q","parent":"m","deform":false}},
          "w":{"wm":{"type":"mesh","path":"r","uvs":[0,0, 1,0, 1,1],"triangles":[0,1,2],
                     "vertices":[1,1,0,0,1, 1,1,10,0,1, 1,1,10,10,1]}}}}],
        "animations":{"bend":{"deform":{"default":{
          "s":{"m":[{"time":0},{"time":1,"offset":2,"vertices":[10,20]}]},
          "w":{"wm":[{"time":0},{"time":1,"offset":4,"vertices":[-10,0]}]}}}}}})";
    struct Case {
        const char* attachment;
        float x1, y1;
    } cases[] = {{"m", 15, 10}, {"keeps", 15, 10}, {"own", 10, 0}};
    // Everything is loaded afresh for each attachment, so no pose or deform carries over from the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attachment);
        Loaded l = load(json);
        ASSERT_TRUE(l.data);
        ASSERT_TRUE(l.skeleton->setAttachment("s", c.attachment));
        l.poseAt("bend", 0.5f);
        std::vector<float> v;
        // The call returns the number of vertices, while `v` holds an x and a y for each: entries
        // 2 and 3 are the second vertex, 4 and 5 the third.
        ASSERT_EQ(l.skeleton->computeWorldVertices(*l.skeleton->findSlot("s"), v), 3u);
        EXPECT_VEC(Vec2(v[2], v[3]), c.x1, c.y1);
        EXPECT_VEC(Vec2(v[4], v[5]), 10, 10);
        // Weighted: the offsets move the influence; the third vertex goes half of -10 in x.
        l.skeleton->computeWorldVertices(*l.skeleton->findSlot("w"), v);
        // Each weighted vertex here has one influence, written as count, bone, x, y, weight, and
        // only its x and y are deformed. Offset 4 is thus the third vertex, which goes from
        // (10,10) to (5,10).
        EXPECT_VEC(Vec2(v[4], v[5]), 5, 10);
    }
    // A linked mesh shows its own picture on its parent's triangles.
    Loaded l = load(json);
    const auto* linked = static_cast<const MeshAttachment*>(l.skeleton->getAttachment(0, "keeps"));
    ASSERT_TRUE(linked && linked->region);
    EXPECT_EQ(linked->triangles.size(), 3u);
    // The linked mesh takes its parent's uvs of 0 and 1 but maps them into its own region: q
    // begins at 0.5 and ends at 1. Mapped into r they would give 0 and 0.5.
    EXPECT_NEAR(linked->uvs[2], 1.0f, 1e-4f);  // the right edge of region q, the page's right edge
    EXPECT_NEAR(linked->uvs[0], 0.5f, 1e-4f);
}

// An event starts with the values of its definition and a key overrides only what it names. "step"
// keeps int 3 and "left" and gets 0.25 from its key; "land" has no defaults, so its numbers are 0
// and only its string is set.
TEST(SkeletonEvents, KeysReachTheListenerAtTheirTimeEveryLoop) {
    Loaded l = load(R"({"bones":[{"name":"root"}],
        "events":{"step":{"int":3,"string":"left"},"land":{}},
        "animations":{"walk":{"bones":{"root":{"rotate":[{"time":0},{"time":1}]}},
          "events":[{"time":0.5,"name":"step","float":0.25},{"time":1,"name":"land","string":"thud"}]}}})");
    ASSERT_TRUE(l.data);
    std::vector<std::string> heard;
    l.state->setEventListener([&](int track, const SkeletonEvent& e) {
        heard.push_back(std::to_string(track) + ":" + e.data->name + ":" + std::to_string(e.intValue) + ":" +
                        e.stringValue + ":" + std::to_string(e.floatValue).substr(0, 4));
    });
    l.state->setAnimation(0, "walk", true);
    // One frame as the listener sees it. The listener is called in the last step, so leaving that
    // out would keep `heard` empty however far the clock ran.
    auto frame = [&](float dt) {
        l.state->update(dt);
        l.state->apply(*l.skeleton);
        l.state->dispatchEvents();
    };
    frame(0.4f);
    EXPECT_TRUE(heard.empty());
    // The clock goes from 0.4 to 0.6 and passes the key at 0.5, which is reported once.
    frame(0.2f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], "0:step:3:left:0.25");
    // This frame crosses the end of the loop. The key that sits exactly on the end must not be
    // lost, and the step at 0.5 must not be repeated, as the new loop is only 0.1 in.
    frame(0.5f);  // 1.1: the end key of the first loop
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], "0:land:0:thud:0.00");
    frame(0.5f);  // 1.6: the second loop's step
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2], heard[0]);
}

TEST(SkeletonAttachments, TwoColourPointsAndBoxesAreKeptAndOnlyPicturesDrawn) {
    Loaded l = load(R"({"bones":[{"name":"root"}],
        "slots":[{"name":"s","bone":"root","color":"ffffffff","dark":"336699","attachment":"pic"},
                 {"name":"p","bone":"root","attachment":"muzzle"},{"name":"h","bone":"root","attachment":"hit"}],
        "skins":[{"name":"default","attachments":{
          "s":{"pic":{"path":"r","width":20,"height":20}},
          "p":{"muzzle":{"type":"point","x":400,"y":5,"rotation":30}},
          "h":{"hit":{"type":"boundingbox","vertexCount":3,"vertices":[0,0, 500,0, 0,500]}}}}],
        "animations":{"glow":{"slots":{"s":{"twoColor":[{"time":0,"light":"ff0000ff","dark":"00ff00"}]}}}}})");
    ASSERT_TRUE(l.data);
    // The dark colour 336699 is read as three bytes of red, green and blue, so its blue is 0x99
    // out of 255.
    EXPECT_NEAR(l.skeleton->findSlot("s")->getDarkColor().b, 0x99 / 255.0f, 1e-3f);
    const Attachment* point = l.skeleton->findSlot("p")->getAttachment();
    ASSERT_TRUE(point && point->type == AttachmentType::point);
    EXPECT_EQ(static_cast<const PointAttachment*>(point)->x, 400);
    ASSERT_EQ(l.skeleton->findSlot("h")->getAttachment()->type, AttachmentType::boundingBox);
    Rect bounds = l.skeleton->getBounds();
    // The picture is 20 wide and centred, so it ends at 10. The point at 400 and the box reaching
    // 500 would show up here at once if they counted.
    EXPECT_NEAR(bounds.getMaxX(), 10, kEps);
    SkeletonGeometry g;
    g.build(*l.skeleton, AffineTransform::identity(), Color3B(), 255);
    // Four vertices are one quad, so the point and the box added nothing to the drawing.
    EXPECT_EQ(g.getVertices().size(), 4u);
    l.poseAt("glow", 0);
    // One two-colour key sets both tints: the light turns pure red, so its green is 0, and the
    // dark turns pure green, so its green is 1.
    EXPECT_NEAR(l.skeleton->findSlot("s")->getColor().g, 0, 1e-3f);
    EXPECT_NEAR(l.skeleton->findSlot("s")->getDarkColor().g, 1, 1e-3f);
}

TEST(SkeletonExamples, ThePublicCoinKeepsItsHeaderBoundsAndItsShineInside) {
    // The editor writes the set-up pose's bounds into the file's header.
    LogRecorder log;
    // The log recorder is already in place, so anything reported while reading is caught too. No
    // atlas is passed; the bounds come from the sizes in the skeleton file.
    RefPtr<SkeletonData> data =
        SkeletonJson::readFile(GLIMMORA_SOURCE_DIR "/tests/data/skeleton/examples/coin/coin-pro.json", nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->version, "3.8.44-beta");
    Skeleton skeleton(data);
    Rect b = skeleton.getBounds();
    // The header serves as a second opinion on the computed bounds. One per cent of the size is
    // allowed on each of the four numbers.
    EXPECT_NEAR(b.size.width, data->width, data->width * 0.01f);
    EXPECT_NEAR(b.size.height, data->height, data->height * 0.01f);
    EXPECT_NEAR(b.origin.x, -152.5f, data->width * 0.01f);
    EXPECT_NEAR(b.origin.y, -151.0f, data->height * 0.01f);
    // The shine sweeps across the coin from outside it; the clip keeps it within the face.
    AnimationState state(data.get());
    state.setAnimation(0, "animation", true);
    std::vector<float> shine;
    float widest = 0;
    // 160 frames of 1/60 s are about 2.7 s of the looping animation, checked frame by frame and
    // not just at its keys.
    for (int frame = 0; frame < 160; ++frame) {
        state.update(1.0f / 60);
        state.apply(skeleton);
        // These vertices are the slot's own, before clipping, while the bounds below are taken
        // after it. Comparing the two shows what the clip does.
        skeleton.computeWorldVertices(*skeleton.findSlot("shine"), shine);
        widest = std::max(widest, shine[2]);
        Rect r = skeleton.getBounds();
        EXPECT_LE(r.getMaxX(), 152.5f + kEps);
        EXPECT_GE(r.getMinX(), -152.5f - 8.3f - kEps);
    }
    // Keeps the loop honest: the shine really went past 250, far beyond the edge at 152.5. Had it
    // never left the face, the bounds checks would have passed without any clipping.
    EXPECT_GT(widest, 250);
    // Everything in it is read: nothing to report.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}
