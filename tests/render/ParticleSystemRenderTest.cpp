// Particle systems through the real GL pipeline: one draw call a system, premultiplied colours
// with translated blend factors, inline pictures uploaded, and a golden picture.
#include "RenderSupport.h"

#include <vector>

#include "engine/ParticleTestSupport.h"
#include "engine/base/Random.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

class ParticleRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        seedRandom(99);
        writeFixture("white.png", *makeSolid(8, 8, 255, 255, 255));
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }

    // Still particles of one size at the emitter, all emitted in the first frame.
    static ParticleConfig still(int count, float size) {
        ParticleConfig c;
        c.maxParticles = count;
        c.emissionRate = 100000;
        c.life = 100;
        c.startSize = size;
        c.textureFileName = "white.png";
        return c;
    }

    ParticleSystem* add(const ParticleConfig& c, const Vec2& at) {
        RefPtr<ParticleSystem> sys = ParticleSystem::createWithConfig(c);
        sys->setPosition(at);
        _scene->addChild(sys);
        return sys.get();
    }

    int lastDrawCalls() { return _gl->getRenderer().getLastFrameDrawCalls(); }

    RefPtr<Scene> _scene;
};

void expectNear(const Color4B& actual, const Color4B& expected, int tolerance = 2) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

}  // namespace

TEST_F(ParticleRender, WholeSystemIsOneDrawCall) {
    ParticleConfig c = still(200, 4);
    c.sourcePositionVar = {50, 40};
    ParticleSystem* sys = add(c, {64, 48});
    drawFrame();
    ASSERT_EQ(sys->getParticleCount(), 200);
    EXPECT_EQ(lastDrawCalls(), 1);

    // Between two sprites of a picture with a texture of its own, the system still takes
    // exactly one call; with a small picture, packed into the page the particles' picture
    // shares, the whole frame is one.
    writeFixture("strip.png", *makeSolid(1100, 4, 0, 0, 255));  // wider than a page
    RefPtr<Sprite> below = Sprite::create("strip.png"), above = Sprite::create("strip.png");
    _scene->addChild(below, -1);
    _scene->addChild(above, 1);
    drawFrame();
    EXPECT_EQ(lastDrawCalls(), 3);
    writeFixture("card.png", *makeCard());
    below->setTexture("card.png");
    above->setTexture("card.png");
    drawFrame();
    EXPECT_EQ(lastDrawCalls(), 1);

    // A system with no living particles adds none: the two sprites batch together again.
    sys->resetSystem();
    sys->stopSystem();
    drawFrame();
    EXPECT_EQ(lastDrawCalls(), 1);
}

TEST_F(ParticleRender, PremultipliedColourWithTranslatedBlend) {
    // Straight-alpha SRC_ALPHA, ONE_MINUS_SRC_ALPHA over the clear colour (0.2, 0.3, 0.4):
    // half-transparent red gives 0.5 * red + 0.5 * background.
    ParticleConfig c = still(1, 20);
    c.startColor = c.endColor = {1, 0, 0, 0.5f};
    c.blend = BlendFunc::fromStraightAlpha(0x0302, 0x0303);
    add(c, {64, 48});
    RefPtr<Image> frame = drawFrame();
    expectNear(at(*frame, 64, 48), {153, 38, 51, 255});
    expectNear(at(*frame, 64 + 14, 48), {51, 77, 102, 255});
}

TEST_F(ParticleRender, InlinePictureIsUploadedAndDrawn) {
    std::vector<uint8_t> green(4 * 4 * 4);
    for (size_t i = 0; i < green.size(); i += 4) {
        green[i + 1] = 255;
        green[i + 3] = 255;
    }
    particletest::Keys keys = particletest::stillEmitter();
    keys["maxParticles"] = particletest::real(1);
    keys["emissionRate"] = particletest::real(1000);
    keys["startParticleSize"] = particletest::real(16);
    keys["textureFileName"] = particletest::text("not-shipped.png");
    const std::vector<uint8_t> png = particletest::pngBytes(4, 4, green.data());
    keys["textureImageData"] = particletest::text(particletest::base64(particletest::compress(png, 31)));
    const std::string text = particletest::plistText(keys);
    ASSERT_TRUE(FileUtils::writeBytes(scratchDir() + "/inline.plist", text.data(), text.size()));
    RefPtr<ParticleSystem> sys = ParticleSystem::create("inline.plist");
    ASSERT_TRUE(sys->getConfig().textureImage);
    sys->setPosition(40, 40);
    _scene->addChild(sys);
    RefPtr<Image> frame = drawFrame();
    expectNear(at(*frame, 40, 40), {0, 255, 0, 255});
}

TEST_F(ParticleRender, GoldenSpinningFadingSystem) {
    ParticleConfig c;
    c.maxParticles = 60;
    c.emissionRate = 60;
    c.life = 1.2f;
    c.lifeVar = 0.3f;
    c.angle = 90;
    c.angleVar = 35;
    c.speed = 60;
    c.speedVar = 10;
    c.gravity = {0, -40};
    c.startSize = 12;
    c.startSizeVar = 3;
    c.endSize = 4;
    c.startSpin = 0;
    c.endSpin = 180;
    c.startColor = {1, 0.9f, 0.3f, 1};
    c.startColorVar = {0, 0.1f, 0.2f, 0};
    c.endColor = {1, 0.3f, 0.6f, 0.2f};
    c.blend = BlendFunc::fromStraightAlpha(0x0302, 0x0303);
    writeFixture("card.png", *makeCard());
    c.textureFileName = "card.png";
    add(c, {64, 20});
    for (int i = 0; i < 59; ++i) Director::getInstance()->step(1.0f / 60);
    RefPtr<Image> frame = drawFrame();
    expectMatchesGolden(*frame, "particles");
}
