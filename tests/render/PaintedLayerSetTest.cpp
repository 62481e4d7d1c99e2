// The painted face layers at the pixels of the picture set in use. The face mask brushed the same
// way on a 768 x 1024 spa and on a 1536 x 2048 one is the same stroke (the 2x layer halved is the
// 1x layer) and sharper; a stroke kept between pages, runs and contexts survives every way the
// drawing scale can change under it, resampled to the new size and shown at the layer's size.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/SceneDrawer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureStorage.h"
#include "game/SpaTestSupport.h"
#include "game/app/LookFile.h"
#include "render/RenderSupport.h"

using namespace engine;

namespace {

// How a picture differs from another of its size, over the pixels of `b` that `where` takes: the
// mean difference of a channel, and the share of pixels with a channel off by more than 48
// levels (the edges of a stroke).
struct Difference {
    double mean = 0, shareOff = 0;
};
Difference differenceOf(const Image& a, const Image& b,
                        const std::function<bool(const uint8_t*)>& where = [](const uint8_t*) { return true; }) {
    Difference d;
    size_t off = 0, pixels = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            if (!where(b.pixel(x, y))) continue;
            ++pixels;
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                const int step = std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]);
                d.mean += step;
                worst = std::max(worst, step);
            }
            off += worst > 48;
        }
    if (pixels == 0) return d;
    d.mean /= 4.0 * static_cast<double>(pixels);
    d.shareOff = static_cast<double>(off) / static_cast<double>(pixels);
    return d;
}

// The layer over white, as its brightness steps show on a face.
RefPtr<Image> overWhite(const Image& layer) {
    RefPtr<Image> out = Image::create(layer.getWidth(), layer.getHeight());
    for (size_t i = 0; i < layer.getDataLen(); i += 4) {
        const int a = layer.getData()[i + 3];
        for (int c = 0; c < 3; ++c) out->getData()[i + c] = static_cast<uint8_t>((layer.getData()[i + c] * a + 255 * (255 - a) + 127) / 255);
        out->getData()[i + 3] = 255;
    }
    return out;
}

RefPtr<Image> copyOf(const Image& image) {
    RefPtr<Image> copy = Image::create(image.getWidth(), image.getHeight());
    *copy = image;
    return copy;
}

class PaintedLayerSetTest : public spatest::SpaTest {
protected:
    void TearDown() override {
        SpaTest::TearDown();
        lendContextBack();
        TextureCache::getInstance().setLayoutScale(1);
        useFrame(1);
    }
    // The game at `scale` times the design's size, its layouts and pictures scaled to it, as the
    // headless program draws at --size.
    void useFrame(int scale) {
        director()->reset();
        TextureCache::getInstance().removeAllTextures();
        gl() = nullptr;
        gl() = HeadlessContext::create(768 * scale, 1024 * scale);
        ASSERT_TRUE(gl());
        director()->setFrameDrawer(&gl()->getFrameDrawer());
        setWindow(768.0f * scale, 1024.0f * scale);
        TextureCache::getInstance().setLayoutScale(static_cast<float>(scale));
    }
    // The window shows the frame on `pixelScale` times its pixels, as a desktop window grown or
    // shrunk around the same frame does.
    void placeWindow(float pixelScale) {
        gl()->getRenderer().setWindowPlacement(
            Rect(0, 0, gl()->getWidth() * pixelScale, gl()->getHeight() * pixelScale));
    }
    // The GL context is lost and a new one takes its place: every texture comes back from its
    // source on a new renderer.
    void loseContext() {
        for (const TextureStorage* t : TextureStorage::getLive()) {
            const unsigned name = t->getName();
            glDeleteTextures(1, &name);
        }
        _fresh = std::make_unique<Renderer>();
        _fresh->setViewport(gl()->getWidth(), gl()->getHeight());
        Renderer::setCurrent(_fresh.get());
        _freshDrawer = std::make_unique<SceneDrawer>(*_fresh);
        director()->setFrameDrawer(_freshDrawer.get());
        Texture::rebuildAll();
    }
    void lendContextBack() {
        if (!_fresh) return;
        director()->reset();
        TextureCache::getInstance().removeAllTextures();
        Renderer::setCurrent(&gl()->getRenderer());
        director()->setFrameDrawer(&gl()->getFrameDrawer());
        _freshDrawer = nullptr;
        _fresh = nullptr;
    }
    RefPtr<Image> frame() {
        frames(1);
        return gl()->readFrame();
    }

    // The spa opened as the start button opens the first game of a run, with a saved look.
    void startSpaWearing(const std::string& look) {
        RefPtr<Scene> game = GameScene::createScene(0, false);
        ASSERT_TRUE(LookFile::decode(look));
        director()->runWithScene(game);
        frames(1);
        wait(1.05f);
    }
    // A point of the mask sprite's box in world points, at fractions of its width and height.
    static Vec2 onMask(float fx, float fy) {
        const Rect box = mask()->getWorldBoundingBox();
        return {box.getMinX() + box.size.width * fx, box.getMinY() + box.size.height * fy};
    }
    // The first mask brush swept over the upper half of her face, the same in the layout's
    // units whatever the frame's size.
    void brushUpperFace() {
        holdUp("brush1");
        const Vec2 from = onMask(0.3f, 0.6f), to = onMask(0.7f, 0.85f);
        sweep({from.x, 0}, to.x - from.x, from.y, to.y, 4);
        heldMidStroke = DrawImageManager::getInstance()->getHeldBytes();
        textureMidStroke = mask()->getTexture() ? mask()->getTexture()->getStoredBytes() : 0;
        up(to);
        wait(1.0f);
    }
    // A short stroke lower down, mostly away from the first.
    void brushChin() {
        holdUp("brush1");
        for (int i = 0; i <= 8; ++i) {
            move(onMask(0.35f + 0.3f * i / 8, 0.2f));
            frames(1);
        }
        up(onMask(0.65f, 0.2f));
        wait(1.0f);
    }
    // The mask sprite shows a picture of `scale` pixels a point at the blank's size in points.
    static void expectMaskShownAt(float scale) {
        const Texture* shown = mask()->getTexture();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getContentScale(), scale);
        EXPECT_EQ(shown->getPixelsWide(), static_cast<int>(blankMask().getWidth() * scale));
        EXPECT_EQ(mask()->getContentSize(),
                  Size(static_cast<float>(blankMask().getWidth()), static_cast<float>(blankMask().getHeight())));
    }

    // What the painter held in memory and the painting's texture took on the GPU (with its
    // spare copies) at the end of the last upper-face sweep, before the finger lifted.
    unsigned long long heldMidStroke = 0;
    long long textureMidStroke = 0;
    std::unique_ptr<Renderer> _fresh;
    std::unique_ptr<SceneDrawer> _freshDrawer;
};

TEST_F(PaintedLayerSetTest, TheMaskBrushedAtTwiceThePixelsIsTheSameStrokeAndSharper) {
    useFrame(1);
    startSpa();
    brushUpperFace();
    expectMaskShownAt(1);
    RefPtr<Image> one = copyOf(*keptMask());
    const unsigned long long oneKept = DrawImageManager::getInstance()->getHeldBytes(), oneHeld = heldMidStroke;
    const long long oneTexture = textureMidStroke;

    DrawImageManager::getInstance()->forgetPaintings();
    useFrame(2);
    startSpa();
    brushUpperFace();
    expectMaskShownAt(2);
    RefPtr<Image> two = copyOf(*keptMask());
    const unsigned long long twoKept = DrawImageManager::getInstance()->getHeldBytes(), twoHeld = heldMidStroke;
    const long long twoTexture = textureMidStroke;
    ASSERT_EQ(two->getWidth(), 2 * one->getWidth());
    ASSERT_EQ(two->getHeight(), 2 * one->getHeight());

    // Halved, the 2x layer is the 1x one but for the stroke's edge pixels: the same place.
    const Difference d = differenceOf(*rendertest::halved(*two), *one);
    EXPECT_LT(d.shareOff, 0.01);
    EXPECT_LT(d.mean, 2.0);
    // The stroke is there at all: against the blank most of the upper face differs.
    EXPECT_GT(differenceOf(*one, blankMask()).shareOff, 0.1);

    const double sharp = rendertest::edgeSharpness(*overWhite(*two));
    const double soft = rendertest::edgeSharpness(*rendertest::doubled(*overWhite(*one)));
    std::printf("painted mask: edge sharpness %.1f at 2x against %.1f for the 1x layer magnified (%.2f times)\n"
                "painted mask, bytes at 1x / 2x: kept %llu / %llu, held while brushing %llu / %llu, "
                "the painting's texture while brushing %lld / %lld\n",
                sharp, soft, sharp / soft, oneKept, twoKept, oneHeld, twoHeld, oneTexture, twoTexture);
    EXPECT_GT(sharp, soft * 1.1);

    // Her whole look kept: every layer the spa and the makeup table paint, at each scale.
    const char* const layers[] = {"mianmo_kongbai.png",       "fendi_touming.png",  "yanbujinghua_touming_lxy.png",
                                  "runchungao_touming.png",   "erduorunfulu_touming.png", "chushiyanxian_makeup.png",
                                  "chushieyebrows.png",       "eyelash_kongbai.png",      "eyeshadow_kongbai.png",
                                  "blush_kongbai.png",        "chushimouth.png"};
    unsigned long long whole[2] = {0, 0};
    for (int scale = 1; scale <= 2; ++scale) {
        DrawImageManager::getInstance()->forgetPaintings();
        useFrame(scale);
        for (const char* layer : layers) {
            const Image* kept = DrawImageManager::getInstance()->getDrawImageIcon(layer);
            ASSERT_NE(kept, nullptr) << layer;
            EXPECT_EQ(kept->getWidth(), Image::createFromFile(layer)->getWidth() * scale) << layer;
            whole[scale - 1] += kept->getDataLen();
        }
    }
    std::printf("her whole look, %zu painted layers kept: %llu bytes at 1x, %llu at 2x\n", std::size(layers), whole[0],
                whole[1]);
}

// A stroke painted at one scale, the scale changed (or kept, for a lost context), the spa shown
// and brushed again: the first stroke is still there at the new scale's pixels, resampled, and
// the mask shows at its size.
TEST_F(PaintedLayerSetTest, AStrokeSurvivesEveryChangeOfScale) {
    std::string look;
    const struct {
        const char* what;
        int before, after;
        std::function<void()> change;
    } cases[] = {
        {"a window grown past 1.25 times the frame", 1, 2, [&] { placeWindow(2); }},
        {"a window shrunk to the design's size", 2, 1, [&] { placeWindow(0.5f); }},
        {"a context lost and restored", 2, 2,
         [&] {
             RefPtr<Image> before = frame();
             loseContext();
             // Every picture back from its own set's file (the bubbles on the wall move on).
             EXPECT_LT(differenceOf(*before, *frame()).shareOff, 0.001);
         }},
        {"a look saved at 2x and read at 1x", 2, 1,
         [&] {
             look = LookFile::encode();
             ASSERT_NE(look.find("\"density\":2.0"), std::string::npos);
             DrawImageManager::getInstance()->forgetPaintings();
             useFrame(1);
             startSpaWearing(look);
             expectMaskShownAt(1);
         }},
        {"a look written before paintings had a density (1x), read at 2x", 1, 2,
         [&] {
             look = LookFile::encode();
             const size_t at = look.find("\"density\":1.0,");
             ASSERT_NE(at, std::string::npos);
             look.erase(at, 14);
             DrawImageManager::getInstance()->forgetPaintings();
             useFrame(2);
             startSpaWearing(look);
             expectMaskShownAt(2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lendContextBack();
        DrawImageManager::getInstance()->forgetPaintings();
        useFrame(c.before);
        startSpa();
        brushUpperFace();
        RefPtr<Image> stroke = copyOf(*keptMask());

        c.change();
        brushChin();
        expectMaskShownAt(static_cast<float>(c.after));
        const Image& kept = *keptMask();
        ASSERT_EQ(kept.getWidth(), blankMask().getWidth() * c.after);
        ASSERT_EQ(kept.getHeight(), blankMask().getHeight() * c.after);
        // Where the first stroke painted, the layer is as it was (the brush copies the same
        // colour picture again where the second stroke crosses it); elsewhere the second painted.
        RefPtr<Image> back = kept.resampled(stroke->getWidth(), stroke->getHeight());
        const Difference first = differenceOf(*back, *stroke, [](const uint8_t* was) { return was[3] >= 128; });
        EXPECT_LT(first.shareOff, 0.02);
        EXPECT_LT(first.mean, 2.0);
        EXPECT_GT(differenceOf(*back, *stroke, [](const uint8_t* was) { return was[3] < 128; }).shareOff, 0.02)
            << "the second stroke painted nothing";
    }
}

}  // namespace
