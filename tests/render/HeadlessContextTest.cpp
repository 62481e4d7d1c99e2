// The headless GL frame: its buffers, the renderer it hands to the Director, and life without GL.
#include <GLES2/gl2.h>

#include <cstdlib>

#include "RenderSupport.h"
#include "engine/scene/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

struct Bits {
    int r, g, b, a, depth, stencil;
};

Bits boundFramebufferBits() {
    Bits bits{};
    glGetIntegerv(GL_RED_BITS, &bits.r);
    glGetIntegerv(GL_GREEN_BITS, &bits.g);
    glGetIntegerv(GL_BLUE_BITS, &bits.b);
    glGetIntegerv(GL_ALPHA_BITS, &bits.a);
    glGetIntegerv(GL_DEPTH_BITS, &bits.depth);
    glGetIntegerv(GL_STENCIL_BITS, &bits.stencil);
    return bits;
}

void expectRGBA8Only(const Bits& bits, const char* what) {
    EXPECT_EQ(bits.r, 8) << what;
    EXPECT_EQ(bits.g, 8) << what;
    EXPECT_EQ(bits.b, 8) << what;
    EXPECT_EQ(bits.a, 8) << what;
    EXPECT_EQ(bits.depth, 0) << what;
    EXPECT_EQ(bits.stencil, 0) << what;
}

class HeadlessFrame : public RenderTest {};

TEST_F(HeadlessFrame, FrameAndTargetsHaveColourOnly) {
    EXPECT_EQ(Renderer::current(), &_gl->getRenderer());
    EXPECT_EQ(Director::getInstance()->getFrameDrawer(), &_gl->getFrameDrawer());
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(128, 96));
    expectRGBA8Only(boundFramebufferBits(), "frame");
    RefPtr<RenderTarget> rt = RenderTarget::create(20, 10);
    ASSERT_TRUE(rt);
    rt->begin();
    expectRGBA8Only(boundFramebufferBits(), "render target");
    EXPECT_EQ(_gl->getRenderer().getViewportWidth(), 20);
    rt->end();
    EXPECT_EQ(_gl->getRenderer().getViewportWidth(), 128);
}

TEST_F(HeadlessFrame, ClosingHandsTheDirectorBackToPlainVisits) {
    _gl = nullptr;
    EXPECT_EQ(Renderer::current(), nullptr);
    EXPECT_EQ(Director::getInstance()->getFrameDrawer(), nullptr);
}

// A texture outlives its context (a sprite kept between two frames' contexts): in the new one
// it draws nothing instead of whatever texture took over its GL name.
TEST_F(HeadlessFrame, TexturesOfAnEarlierContextDrawNothing) {
    RefPtr<Texture> old = Texture::create(*makeSolid(8, 8, 255, 0, 0));
    resizeFrame(32, 32);
    RefPtr<Texture> fresh = Texture::create(*makeSolid(8, 8, 0, 255, 0));
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> s = Sprite::createWithTexture(old.get());
    s->setPosition(16, 16);
    s->setScale(4);
    scene->addChild(s);
    Director::getInstance()->runWithScene(scene);
    RefPtr<Image> frame = drawFrame();
    const uint8_t* p = frame->pixel(16, 16);
    EXPECT_EQ(Color4B(p[0], p[1], p[2], p[3]), Color4B(51, 76, 102, 255));  // the clear colour
}

// Runs in a fresh process where EGL finds no driver at all.
TEST(HeadlessContextDeathTest, NoGLGivesNullAndAClearMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/vendor.json", 1);
            RefPtr<HeadlessContext> gl = HeadlessContext::create(64, 64);
            std::_Exit(gl ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "HeadlessContext: no GL available");
}

}  // namespace
