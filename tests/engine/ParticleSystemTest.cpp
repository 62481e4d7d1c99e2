// Emission, life, sizes and motion of particle systems, driven by the virtual clock.
#include <cmath>

#include "engine/ParticleTestSupport.h"

using namespace engine;
using namespace particletest;

namespace {

// The still emitter with `changes`, giving one particle at the first frame.
Keys oneParticle(const Keys& changes) {
    Keys keys = stillEmitter();
    // At 1000 a second about 16 particles are due in a 1/60 s frame, but the pool has room for
    // one. When it dies another can take its place, so tests must look before its life ends.
    keys["maxParticles"] = real(1);
    keys["emissionRate"] = real(1000);
    // Applied last, so a test can override the pool and the rate as well as the still emitter's
    // own keys.
    for (const auto& kv : changes) keys[kv.first] = kv.second;
    return keys;
}

// overrides are laid over the still emitter, so an empty set means its own rate of 10 a second.
// what is free text with spaces, which test names may not hold, so the tests are named by index
// instead.
struct RateCase {
    const char* what;
    Keys overrides;
    float seconds;
    int expected;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.what; }

class ParticleCounts : public ParticleFixture, public ::testing::WithParamInterface<RateCase> {};

}  // namespace

// The margin of one allows for a birth or death falling on either side of the last frame. The pool
// size is a hard limit and gets no margin.
TEST_P(ParticleCounts, FollowTheEmissionRateWithinOneParticle) {
    Keys keys = stillEmitter();
    for (const auto& kv : GetParam().overrides) keys[kv.first] = kv.second;
    auto sys = add(keys);
    run(GetParam().seconds);
    EXPECT_NEAR(sys->getParticleCount(), GetParam().expected, 1) << GetParam().what;
    EXPECT_LE(sys->getParticleCount(), sys->getTotalParticles());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParticleCounts,
    ::testing::Values(
        RateCase{"10 a second for 1 s", {}, 1.0f, 10},
        RateCase{"10 a second for 3 s", {}, 3.0f, 30},
        // Life 0.5 s at 10 a second keeps about 5 alive.
        RateCase{"steady state", {{"particleLifespan", real(0.5)}}, 3.0f, 5},
        RateCase{"pool cap", {{"maxParticles", real(5)}, {"emissionRate", real(100)}}, 1.0f, 5}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The rate that keeps the pool just full is the pool size over the life: 20 / 2 s = 10 a second.
TEST_F(ParticleFixture, RateFromMaxAndLifeWhenTheFileHasNoEmissionRate) {
    Keys keys = stillEmitter();
    keys.erase("emissionRate");
    keys["maxParticles"] = real(20);
    keys["particleLifespan"] = real(2);
    auto sys = add(keys);
    EXPECT_FLOAT_EQ(sys->getEmissionRate(), 10.0f);
    run(1.0f);
    EXPECT_NEAR(sys->getParticleCount(), 10, 1);
}

// The checks fall at 0.9, 1.1, 1.6 and 2.6 s. Births end at 1 s, so the last particle lives until
// about 1.5 s: some remain at 1.1 s and none at 1.6 s.
TEST_F(ParticleFixture, DurationEndsEmissionThenTheParticlesDie) {
    Keys keys = stillEmitter();
    keys["duration"] = real(1);
    keys["particleLifespan"] = real(0.5);
    auto sys = add(keys);
    run(0.9f);
    EXPECT_TRUE(sys->isActive());
    run(0.2f);
    EXPECT_FALSE(sys->isActive());
    EXPECT_GT(sys->getParticleCount(), 0);
    run(0.5f);
    EXPECT_EQ(sys->getParticleCount(), 0);
    run(1.0f);
    EXPECT_EQ(sys->getParticleCount(), 0) << "a finished system emits no more";
    EXPECT_EQ(sys->getParent(), scene.get()) << "stays without auto-remove";
}

TEST_F(ParticleFixture, StopSystemLetsTheLivingParticlesLiveOutTheirLife) {
    Keys keys = stillEmitter();
    keys["emissionRate"] = real(20);
    keys["particleLifespan"] = real(1);
    keys["particleLifespanVariance"] = real(0.5);  // lives from 0.5 to 1.5 s
    auto sys = add(keys);
    run(2.0f);
    const int before = sys->getParticleCount();
    ASSERT_GT(before, 20);
    sys->stopSystem();
    EXPECT_FALSE(sys->isActive());
    run(1.0f / 60);
    // One frame may bring a few natural deaths, hence the margin of two; clearing the pool on stop
    // would drop the count to zero.
    EXPECT_GE(sys->getParticleCount(), before - 2) << "living particles are not cut short";
    int last = sys->getParticleCount();
    // 90 frames make 1.5 s, the longest life the variance allows, so even a particle born just
    // before the stop is gone by the end.
    for (int i = 0; i < 90; ++i) {
        run(1.0f / 60);
        EXPECT_LE(sys->getParticleCount(), last) << "no new particles after stop";
        last = sys->getParticleCount();
    }
    EXPECT_EQ(sys->getParticleCount(), 0) << "all gone after the longest life";
}

// Half a second at 10 a second leaves about 5 particles, still alive at 1 s. The reset drops them
// at once, without waiting for a frame.
TEST_F(ParticleFixture, ResetSystemClearsAndStartsAgain) {
    Keys keys = stillEmitter();
    keys["duration"] = real(0.5);
    auto sys = add(keys);
    run(1.0f);
    ASSERT_FALSE(sys->isActive());
    ASSERT_NEAR(sys->getParticleCount(), 5, 1);
    sys->resetSystem();
    EXPECT_TRUE(sys->isActive());
    EXPECT_EQ(sys->getParticleCount(), 0);
    // If the old 1 s still counted, the system would be past its 0.5 s duration and inactive.
    // Starting from zero it is active, with about 4 particles.
    run(0.4f);
    EXPECT_TRUE(sys->isActive()) << "the duration counts again from the reset";
    EXPECT_NEAR(sys->getParticleCount(), 4, 1);
}

// The last birth is near 0.5 s and its death near 1 s. At 0.75 s emission is over but the system
// stays; at 1.25 s it has left. Removal waits for the particles, not just for the duration.
TEST_F(ParticleFixture, AutoRemoveOnFinishLeavesTheParentAfterTheLastParticle) {
    Keys keys = stillEmitter();
    keys["duration"] = real(0.5);
    keys["particleLifespan"] = real(0.5);
    auto sys = add(keys);
    sys->setAutoRemoveOnFinish(true);
    run(0.75f);
    EXPECT_EQ(sys->getParent(), scene.get()) << "still has living particles";
    run(0.5f);
    EXPECT_EQ(sys->getParent(), nullptr);
}

TEST_F(ParticleFixture, StartSizeAppliesToNewParticles) {
    Keys keys = stillEmitter();
    auto sys = add(keys);
    EXPECT_FLOAT_EQ(sys->getStartSize(), 10.0f);
    // At 10 a second this point lies between two births, so the change of size does not coincide
    // with one. About five particles come before it and five after.
    run(0.55f);
    sys->setStartSize(40);
    run(0.5f);
    int small = 0, big = 0;
    for (const Quad& q : quads(*sys)) {
        // A particle keeps the size it was born with. Any side other than 10 or 40 would mean that
        // the setter had altered living particles.
        if (std::fabs(q.side - 10) < 1e-3f) ++small;
        else if (std::fabs(q.side - 40) < 1e-3f) ++big;
        else ADD_FAILURE() << "side " << q.side;
    }
    EXPECT_NEAR(small, 5, 1);
    EXPECT_NEAR(big, 5, 1);
}

TEST_F(ParticleFixture, StartSizeVarianceSpreadsTheSizes) {
    auto sys = add(stillEmitter());
    sys->setStartSize(20);
    sys->setStartSizeVar(8);
    EXPECT_FLOAT_EQ(sys->getStartSizeVar(), 8.0f);
    // Three seconds give about 30 samples. The bounds are 20 - 8 = 12 and 20 + 8 = 28, and a
    // spread above 8 asks for just half of that range, so it does not hang on extreme draws.
    run(3.0f);
    float lo = 1e9f, hi = 0;
    for (const Quad& q : quads(*sys)) {
        lo = std::min(lo, q.side);
        hi = std::max(hi, q.side);
    }
    EXPECT_GE(lo, 12.0f - 1e-3f);
    EXPECT_LE(hi, 28.0f + 1e-3f);
    EXPECT_GT(hi - lo, 8.0f) << "sizes vary";
}

TEST_F(ParticleFixture, ScaledNodeWithDividedStartSizeKeepsTheFileSize) {
    // How the game places effects: the node takes the window scale, the start size is divided
    // by it, so the emission area grows while the particles keep their drawn size.
    Keys keys = stillEmitter();
    // In the node's own units: births spread up to 50 either side, which the scale of 2 turns into
    // 100 on screen.
    keys["sourcePositionVariancex"] = real(50);
    auto sys = add(keys);
    sys->setScale(2);
    // Set before the first frame so that it covers every particle: 10 / 2 = 5, drawn at 5 * 2 =
    // 10.
    sys->setStartSize(sys->getStartSize() / 2);
    run(3.0f);
    float widest = 0;
    for (const Quad& q : quads(*sys)) {
        EXPECT_NEAR(q.side, 10.0f, 1e-3f);
        widest = std::max(widest, std::fabs(q.centre.x));
    }
    EXPECT_GT(widest, 50.0f) << "the emission area is scaled";
    EXPECT_LE(widest, 100.0f + 1e-3f);
}

TEST_F(ParticleFixture, EndSizeAndColoursChangeOverTheLife) {
    auto sys = add(oneParticle({{"particleLifespan", real(1)},
                                {"finishParticleSize", real(30)},
                                {"startColorRed", real(1)},
                                {"startColorAlpha", real(1)},
                                {"finishColorRed", real(0)},
                                {"finishColorAlpha", real(0)}}));
    run(0.5f);
    ASSERT_EQ(sys->getParticleCount(), 1);
    const auto& v = sys->buildVertices(sys->getNodeToWorldTransform());
    // Corners 0 and 1 share an edge, so their distance is the side. Half way from 10 to 30 is 20,
    // and the margin covers a particle one frame off, which changes the side by 20 / 60, about
    // 0.33.
    EXPECT_NEAR(Vec2(v[0].x, v[0].y).distance(Vec2(v[1].x, v[1].y)), 20.0f, 0.5f);
    // Half way: alpha 0.5 and red premultiplied by it, 0.5 * 0.5.
    EXPECT_NEAR(v[0].color.a, 128, 3);
    EXPECT_NEAR(v[0].color.r, 64, 3);
}

TEST_F(ParticleFixture, GravityModeMovesAlongTheAngleAndFalls) {
    auto sys = add(oneParticle({{"angle", real(0)}, {"speed", real(100)}, {"gravityy", real(-50)}}));
    // Moved before the first frame, so the particle is born here and not at the origin.
    sys->setPosition(200, 300);
    run(1.0f);
    ASSERT_EQ(sys->getParticleCount(), 1);
    const Vec2 c = quads(*sys)[0].centre;
    // The age can differ from 1 s by about a frame, and at 100 px/s a frame is 1.7 px, inside the
    // margin of 2.
    EXPECT_NEAR(c.x, 300.0f, 2.0f);         // 100 px/s to the right
    EXPECT_NEAR(c.y, 300.0f - 25.0f, 1.5f);  // falling: -g t^2 / 2
}

TEST_F(ParticleFixture, TangentialAccelerationTurnsCounterClockwise) {
    auto sys = add(oneParticle({{"angle", real(0)}, {"speed", real(100)}, {"tangentialAcceleration", real(200)}}));
    run(0.5f);
    // The particle flies along +x from the origin, so counter-clockwise is +y; without the
    // acceleration y would stay 0. The low threshold tests the direction of the turn, not its
    // amount.
    EXPECT_GT(quads(*sys)[0].centre.y, 5.0f);
}

// The radius shrinks from 100 to 0 over the life while the angle grows by 90 degrees a second. At
// half the life that makes a radius of 50 at 45 degrees.
TEST_F(ParticleFixture, RadialModeCirclesInwardsCounterClockwise) {
    auto sys = add(oneParticle({{"emitterType", real(1)},
                                {"particleLifespan", real(1)},
                                {"angle", real(0)},
                                {"maxRadius", real(100)},
                                {"minRadius", real(0)},
                                {"rotatePerSecond", real(90)}}));
    run(0.5f);
    ASSERT_EQ(sys->getParticleCount(), 1);
    const Vec2 c = quads(*sys)[0].centre;
    EXPECT_NEAR(c.length(), 50.0f, 1.5f);
    EXPECT_NEAR(c.angle() * 180 / 3.14159265f, 45.0f, 1.5f);
}

TEST_F(ParticleFixture, SpinTurnsTheQuadClockwise) {
    // Equal start and end angles hold the turn at 90 degrees for the whole life, so the moment of
    // the check does not matter.
    auto sys = add(oneParticle({{"rotationStart", real(90)}, {"rotationEnd", real(90)}}));
    run(0.1f);
    const auto& v = sys->buildVertices(sys->getNodeToWorldTransform());
    // Turned a quarter clockwise, the bottom-left corner sits at the top-left.
    EXPECT_NEAR(v[0].x, -5.0f, 1e-3f);
    // With a side of 10 the corner starts at (-5,-5), and a clockwise quarter turn takes (x,y) to
    // (y,-x), here (-5,5).
    EXPECT_NEAR(v[0].y, 5.0f, 1e-3f);
}

namespace {

struct MoveCase {
    PositionType type;
    Vec2 afterEmitterMove;  // particle centre after the emitter moves by (40, 0)
    Vec2 afterParentMove;   // and then after the parent moves by (0, 100)
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << "position type " << static_cast<int>(c.type); }

class ParticlePositionTypes : public ParticleFixture, public ::testing::WithParamInterface<MoveCase> {};

}  // namespace

// The emitter moves first and its parent second, because one move alone would not separate the
// three types: Free and Relative agree after the first, and Relative and Grouped both follow the
// second.
TEST_P(ParticlePositionTypes, DecideWhatLivingParticlesFollow) {
    auto parent = Node::create();
    parent->setPosition(100, 100);
    scene->addChild(parent);
    Keys keys = stillEmitter();
    // The cast means that the enum values have to match the numbers used in particle files; the
    // getter below confirms it.
    keys["positionType"] = real(static_cast<int>(GetParam().type));
    auto sys = add(keys, parent.get());
    EXPECT_EQ(sys->getPositionType(), GetParam().type);
    sys->setPosition(10, 0);
    run(1.0f);
    // Stops births, so the quads checked after each move belong to particles born at the old place
    // and not to new ones at the new place.
    sys->stopSystem();
    ASSERT_GT(sys->getParticleCount(), 0);
    // Still particles sit exactly on the emitter, at (100,100) + (10,0). All sums here are small
    // whole numbers, so exact comparison works.
    for (const Quad& q : quads(*sys)) EXPECT_EQ(q.centre, Vec2(110, 100));

    sys->setPosition(50, 0);
    run(1.0f / 60);
    for (const Quad& q : quads(*sys)) EXPECT_EQ(q.centre, GetParam().afterEmitterMove);

    parent->setPosition(100, 200);
    run(1.0f / 60);
    for (const Quad& q : quads(*sys)) EXPECT_EQ(q.centre, GetParam().afterParentMove);
}

// Free particles stay in the world at (110,100). Relative ones ignore the emitter's step of 40 but
// follow the parent up to (110,200). Grouped ones follow both, to (150,100) and then (150,200).
INSTANTIATE_TEST_SUITE_P(Table, ParticlePositionTypes,
                         ::testing::Values(MoveCase{PositionType::Free, {110, 100}, {110, 100}},
                                           MoveCase{PositionType::Relative, {110, 100}, {110, 200}},
                                           MoveCase{PositionType::Grouped, {150, 100}, {150, 200}}),
                         [](const auto& info) { return "type" + std::to_string(info.index); });

TEST_F(ParticleFixture, FreeIsTheDefaultAndAMovingEmitterLeavesATrail) {
    Keys keys = stillEmitter();
    keys.erase("positionType");
    auto sys = add(keys);
    EXPECT_EQ(sys->getPositionType(), PositionType::Free);
    // The emitter stops for 0.1 s at each x from 0 to 90, long enough for about one birth at each
    // stop.
    for (int i = 0; i < 10; ++i) {
        sys->setPosition(10.0f * i, 0);
        run(0.1f);
    }
    float lo = 1e9f, hi = -1e9f;
    for (const Quad& q : quads(*sys)) {
        lo = std::min(lo, q.centre.x);
        hi = std::max(hi, q.centre.x);
    }
    // A full trail spans 90. Asking for 70 leaves room for a stop without a birth at either end,
    // while particles that followed the emitter would all share one x.
    EXPECT_GE(hi - lo, 70.0f);
}

TEST_F(ParticleFixture, NotRunningUntilItEntersTheScene) {
    auto sys = ParticleSystem::create(writePlist("loose.plist", stillEmitter()));
    // The clock runs here, but a system outside the scene gets no updates from it.
    run(1.0f);
    EXPECT_EQ(sys->getParticleCount(), 0);
    scene->addChild(sys);
    run(1.0f);
    // About 10 and not 20: the second spent outside the scene is not made up on entry.
    EXPECT_NEAR(sys->getParticleCount(), 10, 1);
}
