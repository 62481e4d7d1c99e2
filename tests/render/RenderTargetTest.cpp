// Off-screen render targets: drawing into them, showing them, reading and writing them.
#include <filesystem>

#include "RenderSupport.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

class RenderTargetTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeFixture("card.png", *makeCard());
        writeFixture("white.png", *makeSolid(8, 8, 255, 255, 255));
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }
    // Draws a one-sprite tree into the target.
    void drawInto(RenderTarget& rt, const char* file, Vec2 at, float scale = 1, uint8_t opacity = 255) {
        RefPtr<Sprite> s = Sprite::create(file);
        s->setPosition(at);
        s->setScale(scale);
        s->setOpacity(opacity);
        rt.begin();
        s->visit(&_gl->getRenderer(), AffineTransform::identity());
        rt.end();
    }
    Renderer& renderer() { return _gl->getRenderer(); }
    RefPtr<Scene> _scene;
};

TEST_F(RenderTargetTest, DrawnIntoThenShownTheRightWayUp) {
    RefPtr<RenderTarget> rt = RenderTarget::create(48, 32);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->getContentSize(), Size(48, 32));
    drawInto(*rt, "card.png", {24, 16}, 1.5f);
    drawInto(*rt, "card.png", {10, 26}, 0.5f);
    rt->setPosition(36, 60);
    _scene->addChild(rt);
    // The same picture through a second sprite, turned and enlarged.
    RefPtr<Sprite> copy = Sprite::createWithTexture(rt->getTexture());
    copy->setFlippedY(true);
    copy->setPosition(92, 40);
    copy->setRotation(-20);
    copy->setScale(1.2f);
    _scene->addChild(copy);

    RefPtr<Image> frame = drawFrame();
    expectMatchesGolden(*frame, "render_target");
    // The target spans x 12..60, y 44..76; the card in it keeps red at its top-left and white at
    // its bottom-right, and the small card sits at the target's top-left corner.
    EXPECT_EQ(at(*frame, 24, 63), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(*frame, 45, 55), Color4B(255, 255, 255, 255));
    EXPECT_EQ(at(*frame, 19, 71), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(*frame, 25, 68), Color4B(255, 255, 255, 255));
}

TEST_F(RenderTargetTest, BeginKeepsWhatWasDrawnAndImagesAreStraightAlpha) {
    RefPtr<RenderTarget> rt = RenderTarget::create(32, 16);
    drawInto(*rt, "white.png", {8, 8}, 1, 128);
    drawInto(*rt, "card.png", {24, 8}, 0.5f);
    RefPtr<Image> img = rt->newImage();
    ASSERT_TRUE(img);
    ASSERT_EQ(img->getWidth(), 32);
    // Half-faded white reads back as white with half alpha, not as grey.
    const uint8_t* faded = img->pixel(8, 8);
    EXPECT_EQ(Color4B(faded[0], faded[1], faded[2], faded[3]), Color4B(255, 255, 255, 128));
    // Rows from the top: the card's red quadrant is in the upper rows.
    const uint8_t* red = img->pixel(21, 6);
    EXPECT_EQ(Color4B(red[0], red[1], red[2], red[3]), Color4B(255, 0, 0, 255));
    const uint8_t* empty = img->pixel(2, 14);
    EXPECT_EQ(empty[3], 0);
    rt->clear(Color4F(0, 0, 1, 0.5f));
    img = rt->newImage();
    EXPECT_EQ(Color4B(img->pixel(8, 8)[0], img->pixel(8, 8)[1], img->pixel(8, 8)[2], img->pixel(8, 8)[3]),
              Color4B(0, 0, 255, 128));
}

// Faded white drawn into a transparent target and shown over white stays white: colours in the
// target are premultiplied, so showing it does not darken the soft edges a second time.
TEST_F(RenderTargetTest, FadedPictureThroughTransparentTargetShowsNoDarkFringe) {
    RefPtr<Image> soft = makeSolid(8, 8, 255, 255, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x == 0 || y == 0 || x == 7 || y == 7) std::fill_n(soft->pixel(x, y), 4, 0);
    writeFixture("soft.png", *soft);
    RefPtr<RenderTarget> rt = RenderTarget::create(96, 80);
    drawInto(*rt, "soft.png", {48, 40}, 9, 170);
    rt->setPosition(64, 48);
    rt->setOpacity(200);
    _scene->addChild(rt);
    renderer().setClearColor(Color4F(1, 1, 1, 1));
    RefPtr<Image> frame = drawFrame();
    int darkest = 255;
    for (size_t i = 0; i < frame->getDataLen(); i += 4)
        for (int c = 0; c < 3; ++c) darkest = std::min(darkest, int(frame->getData()[i + c]));
    EXPECT_GE(darkest, 253);
}

TEST_F(RenderTargetTest, SavedPictureEqualsTheFrame) {
    RefPtr<Sprite> a = Sprite::create("card.png");
    a->setPosition(40, 50);
    a->setRotation(15);
    a->setScale(2);
    RefPtr<Sprite> b = Sprite::create("white.png");
    b->setPosition(100, 30);
    b->setOpacity(90);
    b->setColor({255, 0, 128});
    _scene->addChild(a);
    _scene->addChild(b);
    RefPtr<Image> frame = drawFrame();

    RefPtr<RenderTarget> rt = RenderTarget::create(128, 96);
    rt->beginWithClear(Color4F(0.2f, 0.3f, 0.4f, 1.0f));
    _scene->visit(&renderer(), AffineTransform::identity());
    rt->end();
    // An earlier run of this test in the process (a repeat) wrote it already.
    const std::string path = scratchDir() + "/saved_frame.png";
    std::filesystem::remove(path);
    bool outcome = false;
    ASSERT_TRUE(rt->saveToFile(path, [&](bool ok, const std::string&) { outcome = ok; }));
    EXPECT_FALSE(std::filesystem::exists(path));  // written at the renderer's next flush
    drawFrame();
    EXPECT_TRUE(outcome);
    RefPtr<Image> saved = Image::createFromFile(path);
    ASSERT_TRUE(saved);
    EXPECT_LE(maxDifference(*saved, *frame), 1);
}

TEST_F(RenderTargetTest, SaveHoldsWhatWasDrawnBeforeItWasAsked) {
    RefPtr<RenderTarget> rt = RenderTarget::create(16, 16);
    rt->clear(Color4F(1, 0, 0, 1));
    const std::string path = scratchDir() + "/before.png";
    ASSERT_TRUE(rt->saveToFile(path));
    rt->clear(Color4F(0, 0, 1, 1));
    drawFrame();
    RefPtr<Image> saved = Image::createFromFile(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Color4B(saved->pixel(5, 5)[0], saved->pixel(5, 5)[1], saved->pixel(5, 5)[2], saved->pixel(5, 5)[3]),
              Color4B(255, 0, 0, 255));
}

TEST_F(RenderTargetTest, UnwritablePathsAreLogged) {
    RefPtr<RenderTarget> rt = RenderTarget::create(8, 8);
    const std::string dir = scratchDir();
    std::filesystem::create_directories(dir + "/taken.png");
    struct Case {
        std::string path;
        bool accepted;  // passes the checks made at once; fails when the write runs
        std::string reason;
    } cases[] = {
        {dir + "/no_such_folder/x.png", false, "there is no folder " + dir + "/no_such_folder"},
        {dir + "/picture.bmp", false, "unsupported picture format (use .png)"},
        {dir + "/no_extension", false, "unsupported picture format (use .png)"},
        {dir + "/taken.png", true, dir + "/taken.png is a folder"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        int called = 0;
        bool outcome = true;
        std::string reason;
        EXPECT_EQ(rt->saveToFile(c.path,
                                 [&](bool ok, const std::string& why) {
                                     ++called;
                                     outcome = ok;
                                     reason = why;
                                 }),
                  c.accepted)
            << c.path;
        drawFrame();
        EXPECT_EQ(called, 1) << c.path;
        EXPECT_FALSE(outcome) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        EXPECT_EQ(log.lines().size(), 1u) << c.path;
        EXPECT_EQ(log.count(c.path), 1) << c.path;
    }
}

TEST(RenderTargetWithoutGL, CreateGivesNullAndALogLine) {
    ASSERT_EQ(Renderer::current(), nullptr);
    LogCapture log;
    EXPECT_FALSE(RenderTarget::create(64, 64));
    EXPECT_EQ(log.count("no GL"), 1);
}

}  // namespace
