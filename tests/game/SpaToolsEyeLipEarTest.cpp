// The spa page's eye, lip and ear tools through the real game scene: lemon slices and eye
// patches laid on the eyes, the slices sliding off, the patches taking the eye bags away, the
// three lotions, the cotton swab and its arrow, the ear spots and a jewel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"
#include "game/app/MenuLayer.h"
#include "game/app/PrintScreen.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/SpaToolsSupport.h"
#include "game/toolkit/DrawImageManager.h"

using namespace engine;
using spatest::SpaToolsTest;

namespace {

// Drives the live scene by touch and then reads visibility, opacity, position, scale, sounds and
// painted pixels from it. The fixture adds to its base the finger position for an eye, a whole
// laying gesture and a count of star bursts. Timed effects are pinned down by looking shortly
// before and shortly after the moment they are due, so the waits within a test add up. Lotion
// paint is read from images held by the DrawImageManager singleton, not from the scene's nodes, so
// those images need attention of their own between scenes.
class SpaToolsEyeLipEarTest : public SpaToolsTest {
protected:
    // The finger that lays the dragged slice or patch on eye area `eye`: the eye test's box of
    // side a (the tool's width) starts a/4 + 40 left of the finger and 40 - a/4 above it.
    Vec2 fingerOnEye(int eye) {
        // The dragged tool must still be in hand, because its width sets the box. With a = 100 the
        // finger goes 15 right of the area's centre and 65 below it; the box then runs from 65
        // left to 35 right of the finger, so its middle is back on the centre.
        Node* area = part("yanjing" + std::to_string(eye) + "_touming");
        EXPECT_NE(area, nullptr);
        const int a = static_cast<int>(page()->getDragTargetNode()->getContentSize().width);
        return centre(area) - Vec2(static_cast<float>(a / 4 - 40), static_cast<float>(a / 4 + 40));
    }
    // The tool is laid during the move, not at the release: the drag target must be gone while the
    // finger is still down. A failed ASSERT_EQ leaves only this helper, and the calling test runs
    // on.
    void lay(const std::string& tool, int eye) {
        grab(tool);
        const Vec2 finger = fingerOnEye(eye);
        move(finger);
        ASSERT_EQ(page()->getDragTargetNode(), nullptr) << tool << " not laid on eye " << eye;
        up(finger);
        frames(1);
    }
    static Node* stripTool(const std::string& page, const std::string& name) {
        Node* p = strip()->getChildByName(page);
        return p ? p->getChildByName(name) : nullptr;
    }
    // Each comparison adds 0 or 1. Only bursts attached to the girl at this moment count, so tests
    // read it right after the move that should cause one.
    static int starBursts() {
        int n = 0;
        for (const auto& c : girl()->getChildren()) n += c->getTag() == ButtonMediator::kStarTag;
        return n;
    }
};

// The slice shown is chosen by the eye, the tool hidden by the drag: lemon_1 laid on eye 2 shows
// part lemon_2 and hides tool lemon_1. The page change must then bring back the tool that was
// dragged, not the one numbered like the slice.
TEST_F(SpaToolsEyeLipEarTest, ASliceTakesTheEyesNumberAndSlidesOffWhenThePageChanges) {
    startSpa();
    Node* slice1 = part("lemon_1");
    Node* slice2 = part("lemon_2");
    ASSERT_TRUE(slice1 && slice2);
    const Vec2 home2 = slice2->getPosition();
    lay("lemon_1", 2);
    EXPECT_EQ(played("tiedongxi.mp3"), 1u);
    EXPECT_TRUE(slice2->isVisible());
    EXPECT_FALSE(slice1->isVisible());
    EXPECT_FALSE(tool("lemon_1")->isVisible()) << "the tool stays on the eye";
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    EXPECT_TRUE(eyesClosed());
    wait(0.5f);
    EXPECT_FALSE(tool("lemon_1")->isVisible());
    EXPECT_TRUE(eyesClosed());

    swipe(-300);
    frames(1);
    EXPECT_LT(slice2->getPositionY(), home2.y);
    EXPECT_TRUE(tool("lemon_1")->isVisible());
    EXPECT_LT(tool("lemon_1")->getScaleX(), 0.1f);
    EXPECT_LT(shadow("lemon_1")->getScaleX(), 0.1f) << "the shadow grows with its tool";
    wait(0.5f);
    EXPECT_TRUE(slice2->isVisible());
    EXPECT_TRUE(eyesClosed());
    // Adds up to 1.05 s after the first frame of the slide. At half a second the slice was still
    // showing and the eyes shut, so the eyes open when the slide ends, not when it starts.
    wait(0.55f);
    EXPECT_FALSE(slice2->isVisible());
    EXPECT_EQ(slice2->getPosition(), home2);
    EXPECT_FALSE(eyesClosed());
    EXPECT_FLOAT_EQ(tool("lemon_1")->getScaleX(), 1.0f);
    EXPECT_TRUE(shadow("lemon_1")->isVisible());
    EXPECT_FLOAT_EQ(shadow("lemon_1")->getScaleX(), 1.0f);
    EXPECT_TRUE(tool("lemon_2")->isVisible());
    EXPECT_FLOAT_EQ(tool("lemon_2")->getScaleX(), 1.0f) << "a tool that was never laid is left alone";
}

// Laying the slice again has to cancel both halves of the running change: the slide's end would
// hide a slice that is in use, and the growing tool would show although it is on the eye.
TEST_F(SpaToolsEyeLipEarTest, ASliceLaidAgainWhileSlidingOffStaysAndItsToolComesBackLater) {
    startSpa();
    Node* slice = part("lemon_1");
    ASSERT_NE(slice, nullptr);
    const Vec2 home = slice->getPosition();
    lay("lemon_1", 1);
    // What a page change does to the slices, with the lemons' page still showing.
    page()->checkLemonVisible();
    wait(0.3f);
    ASSERT_GT(slice->getNumberOfRunningActions(), 0u);
    Node* lemon = tool("lemon_1");
    ASSERT_TRUE(lemon->isVisible()) << "growing back";
    // Pulled up from its page at once and laid on the same eye again.
    down(centre(lemon));
    move(centre(lemon) + Vec2(0, 60));
    ASSERT_EQ(page()->getDragTargetNode(), lemon);
    const Vec2 onEye = fingerOnEye(1);
    move(onEye);
    ASSERT_EQ(page()->getDragTargetNode(), nullptr);
    up(onEye);
    // Brings the time since the slide began to at least 1.3 s, past the point where it would have
    // hidden the slice if left running.
    wait(1.0f);
    EXPECT_TRUE(slice->isVisible());
    EXPECT_EQ(slice->getPosition(), home);
    EXPECT_TRUE(eyesClosed());
    EXPECT_FALSE(lemon->isVisible());

    // A real page change must still run the whole cycle, so the interrupted one may not leave the
    // tool hidden for good.
    swipe(-300);
    wait(1.1f);
    EXPECT_FALSE(slice->isVisible());
    EXPECT_TRUE(lemon->isVisible()) << "the tool is not lost";
    EXPECT_FLOAT_EQ(lemon->getScaleX(), 1.0f);
}

TEST_F(SpaToolsEyeLipEarTest, BothSlicesSlideOffWhenTheShowerIsLetGo) {
    startSpa();
    Node* slice1 = part("lemon_1");
    Node* slice2 = part("lemon_2");
    ASSERT_TRUE(slice1 && slice2);
    // Going from the lemons' page to the shower's slides the slices off by itself: here they
    // lie on the eyes as laid, their tools out, while the shower's page shows.
    for (const char* name : {"lemon_1", "lemon_2"}) {
        part(name)->setVisible(true);
        tool(name)->setVisible(false);
    }
    grab("shower1");
    moveTo(centre(part("mianmo_kongbai")));
    EXPECT_TRUE(slice1->isVisible() && slice2->isVisible());
    // Holding the shower over the face starts nothing, which ties the actions counted after up()
    // to the release itself.
    EXPECT_EQ(slice1->getNumberOfRunningActions(), 0u);
    up(centre(part("mianmo_kongbai")));
    frames(1);
    EXPECT_GT(slice1->getNumberOfRunningActions(), 0u);
    wait(1.1f);
    EXPECT_FALSE(slice1->isVisible());
    EXPECT_FALSE(slice2->isVisible());
    EXPECT_FALSE(eyesClosed());
    EXPECT_TRUE(tool("lemon_1")->isVisible());
    EXPECT_TRUE(tool("lemon_2")->isVisible());
}

// The countdown starts with the second patch: the bags are untouched at 2.9 s, partly faded at
// 3.25 s and gone at 3.55 s, which fits a half-second fade beginning at three seconds.
TEST_F(SpaToolsEyeLipEarTest, TwoPatchesTakeTheEyeBagsAwayThreeSecondsAfterTheSecondAndGrowBack) {
    startSpa();
    Node* patch1 = part("pouch_1");
    Node* patch2 = part("pouch_2");
    Node* bags = part("pouch");
    ASSERT_TRUE(patch1 && patch2 && bags);
    lay("pouch_1", 1);
    // Longer than the three-second countdown, so one started by the first patch alone would have
    // shown by now.
    wait(3.5f);
    EXPECT_TRUE(patch1->isVisible()) << "one patch alone does nothing";
    EXPECT_EQ(bags->getOpacity(), 255);
    lay("pouch_2", 2);
    EXPECT_TRUE(patch2->isVisible());
    EXPECT_TRUE(eyesClosed());
    wait(2.9f);
    EXPECT_EQ(bags->getOpacity(), 255);
    wait(0.35f);
    EXPECT_LT(bags->getOpacity(), 200);
    EXPECT_GT(bags->getOpacity(), 0);
    EXPECT_LT(patch1->getOpacity(), 200);
    EXPECT_LT(patch2->getOpacity(), 200);
    wait(0.3f);
    EXPECT_EQ(bags->getOpacity(), 0);
    EXPECT_FALSE(patch1->isVisible());
    EXPECT_FALSE(patch2->isVisible());
    // The patch is hidden by its visibility and has its full opacity back, so it would not be
    // transparent when laid again.
    EXPECT_EQ(patch1->getOpacity(), 255);
    EXPECT_FALSE(eyesClosed());
    Node* tool1 = stripTool("page4", "pouch_1");
    Node* tool2 = stripTool("page4", "pouch_2");
    ASSERT_TRUE(tool1 && tool2);
    EXPECT_TRUE(tool1->isVisible());
    EXPECT_TRUE(tool2->isVisible());
    EXPECT_LT(tool1->getScaleX(), 0.5f);
    wait(1.0f);
    EXPECT_FLOAT_EQ(tool1->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(tool2->getScaleX(), 1.0f);
    EXPECT_EQ(bags->getOpacity(), 0) << "the eye bags stay gone";
}

// Wherever the finger takes a lemon slice, it ends on the eye under it or back on its page:
// every slice is on her face or its tool on the strip.
TEST_F(SpaToolsEyeLipEarTest, ASliceGoesToTheBareEyeUnderItAndIsNeverLost) {
    enum Point { EYE1, EYE2, OFF_HER_FACE };
    struct Path {
        const char* what;
        int laidBefore;  // the eye lemon_1 lies on first, 0 for none
        const char* tool;
        std::vector<Point> points;
        bool onEye1, onEye2;
    };
    const Path paths[] = {
        {"straight to the second eye", 0, "lemon_1", {EYE2}, false, true},
        {"the second slice across the covered eye to the bare one", 1, "lemon_2", {EYE1, EYE2}, true, true},
        {"the second slice across the covered eye and let go off her face", 1, "lemon_2", {EYE1, OFF_HER_FACE}, true,
         false},
        {"the second slice let go on the covered eye", 1, "lemon_2", {EYE1}, true, false},
        {"the first slice over both eyes", 0, "lemon_1", {EYE1, EYE2}, true, false},
        {"the second slice across the bare eye to the covered one", 2, "lemon_2", {EYE1, EYE2}, true, true},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        startSpa();
        if (path.laidBefore) lay("lemon_1", path.laidBefore);
        grab(path.tool);
        const Vec2 onEye1 = fingerOnEye(1), onEye2 = fingerOnEye(2);
        Vec2 finger;
        for (Point p : path.points) {
            switch (p) {
                case EYE1: finger = onEye1; break;
                case EYE2: finger = onEye2; break;
                case OFF_HER_FACE: finger = Vec2(60, director()->getWinSize().height / 2); break;
            }
            moveTo(finger);
        }
        up(finger);
        wait(1.0f);
        EXPECT_EQ(part("lemon_1")->isVisible(), path.onEye1);
        EXPECT_EQ(part("lemon_2")->isVisible(), path.onEye2);
        int out = 0;
        for (const char* name : {"lemon_1", "lemon_2"}) out += part(name)->isVisible() + tool(name)->isVisible();
        EXPECT_EQ(out, 2) << "a slice is lost or doubled";
    }
}

// An occupied eye refuses the patch and leaves it in hand. That is why moveTo() is used for the
// refusal and not lay(), which demands that the drag has ended.
TEST_F(SpaToolsEyeLipEarTest, ASecondPatchIsNotLaidOnAnEyeThatHoldsOne) {
    startSpa();
    lay("pouch_1", 1);
    grab("pouch_2");
    const Vec2 finger = fingerOnEye(1);
    moveTo(finger);
    EXPECT_EQ(page()->getDragTargetNode(), tool("pouch_2")) << "still carried";
    EXPECT_FALSE(part("pouch_2")->isVisible());
    up(finger);
    wait(0.4f);
    EXPECT_TRUE(tool("pouch_2")->isVisible()) << "back on its page";
    lay("pouch_2", 2);
    EXPECT_TRUE(part("pouch_2")->isVisible());
}

TEST_F(SpaToolsEyeLipEarTest, TheLotionToolsPaintTheirColourWhereTheirTipsGo) {
    struct Case {
        const char* tool;
        const char* layer;
        const char* blank;
        const char* colour;
        float sinA, cosA;  // the tip's turn: x offset h * ax * sinA, y offset h * ay * cosA
    };
    // The pairs of factors are the sines and cosines of 45, 30 and 10 degrees.
    for (const Case& c : {Case{"yanbujinghuashuazi_JQ", "yanbujinghua_touming_lxy", "yanbujinghua_touming_lxy.png",
                               "yanbujinghua.png", 0.70710677f, 0.70710677f},
                          Case{"runchungao_JQ", "runchungao_touming", "runchungao_touming.png", "runchungao.png", 0.5f,
                               0.8660254f},
                          Case{"haimian_JQ", "erduorunfulu_touming", "erduorunfulu_touming.png", "erduorunfulu.png",
                               0.17364818f, 0.9848077f}}) {
        SCOPED_TRACE(c.tool);
        startSpa();
        auto* layer = dynamic_cast<Sprite*>(part(c.layer));
        ASSERT_NE(layer, nullptr);
        RefPtr<Image> colour = Image::createFromFile(c.colour);
        ASSERT_TRUE(colour);
        // Two spots of the colour 40 px apart with colour midway: the first stroke paints at one,
        // a later drag at the other, and the midpoint shows whether a line joined them.
        int bx = -1, by = 0;
        Vec2 step;
        // Columns count from 0, rows from 1 up to the height. The range tests come first so that
        // painted() is not asked for a pixel outside the image; a fourth byte above 0 counts as
        // colour.
        auto coloured = [&](int x, int y) {
            return x >= 0 && x < colour->getWidth() && y >= 1 && y <= colour->getHeight() && painted(*colour, x, y)[3] > 0;
        };
        // The first hit ends the search, and the inner bx < 0 keeps the second direction from
        // replacing it. For x = 10, y = 5 and d = (40, 0) the pixels tested are (10, 5), (30, 5)
        // and (50, 5).
        for (int y = 1; y <= colour->getHeight() && bx < 0; ++y)
            for (int x = 0; x < colour->getWidth() && bx < 0; ++x)
                for (const Vec2& d : {Vec2(40, 0), Vec2(0, 40)})
                    if (bx < 0 && coloured(x, y) && coloured(x + static_cast<int>(d.x / 2), y + static_cast<int>(d.y / 2)) &&
                        coloured(x + static_cast<int>(d.x), y + static_cast<int>(d.y))) {
                        bx = x, by = y, step = d;
                    }
        ASSERT_GE(bx, 0) << "the colour has no two spots 40 px apart";
        grab(c.tool);
        const Icon i = icon();
        const Vec2 offset(-i.h * i.ax * c.sinA * i.sx, i.h * i.ay * c.cosA * i.sy);
        const Vec2 finger = fingerFor(layer->convertToWorldSpace(Vec2(bx + 0.5f, by + 0.5f)), offset);
        moveTo(finger - step * 0.1f);
        moveTo(finger);
        Image* kept = DrawImageManager::getInstance()->getDrawImageIcon(c.blank);
        ASSERT_NE(kept, nullptr);
        // All four bytes must match: the layer has to take the colour image's own pixel, not just
        // any opaque paint.
        EXPECT_TRUE(std::equal(painted(*kept, bx, by), painted(*kept, bx, by) + 4, painted(*colour, bx, by)));
        up(finger);
        wait(0.4f);
        // The stroke ended at the drop: a drag elsewhere starts its own, with no line from here.
        grab(c.tool);
        moveTo(finger + step);
        const int ex = bx + static_cast<int>(step.x), ey = by + static_cast<int>(step.y);
        EXPECT_GT(painted(*kept, ex, ey)[3], 0) << "the second drag paints";
        EXPECT_EQ(painted(*kept, bx + static_cast<int>(step.x / 2), by + static_cast<int>(step.y / 2))[3], 0)
            << "a line joins the two drags";
        up(finger + step);
        wait(0.4f);
        if (std::string(c.tool) == "yanbujinghuashuazi_JQ") {
            EXPECT_TRUE(eyesClosed()) << "no drop reopens them";
        }
        // The image belongs to a singleton and not to the scene, so it is initialised again by
        // name before the next case.
        DrawImageManager::getInstance()->initDrawImage(c.blank);
    }
}

// How far apart two colours look (CIE76: the distance of their CIE L*a*b* values; about 2 is
// just seen, 10 and more is plain at a glance).
float colourDistance(const float* rgb, const uint8_t* other) {
    auto lab = [](const float* c, float* out) {
        float lin[3];
        for (int k = 0; k < 3; ++k) {
            const float v = c[k] / 255.0f;
            lin[k] = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        }
        const float xyz[3] = {(0.4124f * lin[0] + 0.3576f * lin[1] + 0.1805f * lin[2]) / 0.95047f,
                              0.2126f * lin[0] + 0.7152f * lin[1] + 0.0722f * lin[2],
                              (0.0193f * lin[0] + 0.1192f * lin[1] + 0.9505f * lin[2]) / 1.08883f};
        float f[3];
        for (int k = 0; k < 3; ++k) f[k] = xyz[k] > 0.008856f ? std::cbrt(xyz[k]) : 7.787f * xyz[k] + 16 / 116.0f;
        out[0] = 116 * f[1] - 16;
        out[1] = 500 * (f[0] - f[1]);
        out[2] = 200 * (f[1] - f[2]);
    };
    const float o[3] = {static_cast<float>(other[0]), static_cast<float>(other[1]), static_cast<float>(other[2])};
    float a[3], b[3];
    lab(rgb, a);
    lab(o, b);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The eye essence and the foundation show plainly on her skin where they are laid: what they
// paint, over the skin under it, differs from the bare skin by a clear step.
TEST_F(SpaToolsEyeLipEarTest, TheEyeEssenceAndTheFoundationShowPlainlyOnHerSkin) {
    struct Case {
        const char* tool;
        const char* layer;
        const char* blank;
        bool tipByOpenAnchor;  // the tip lies h * (1 - anchor) from the finger, else h * anchor
        // The least mean colour difference a pixel: the essence is a colour of its own on a
        // small patch, the foundation a skin tone over the whole face.
        float plain;
        bool overTheNose;  // it paints where her nose is drawn
    };
    // Her nose's line on the skin's picture (pixels, y down): the dark pixels in this box.
    constexpr int kNoseLeft = 194, kNoseRight = 216, kNoseTop = 312, kNoseBottom = 340;
    RefPtr<Image> skin = Image::createFromFile("face_skin.png");
    ASSERT_TRUE(skin);
    for (const Case& c : {Case{"yanbujinghuashuazi_JQ", "yanbujinghua_touming_lxy", "yanbujinghua_touming_lxy.png", false, 18, false},
                          Case{"brush6", "fendi_touming", "fendi_touming.png", true, 12, true}}) {
        SCOPED_TRACE(c.tool);
        startSpa();
        auto* layer = dynamic_cast<Sprite*>(part(c.layer));
        Node* face = part("face");
        ASSERT_TRUE(layer && face);
        grab(c.tool);
        const Icon i = icon();
        const float fx = c.tipByOpenAnchor ? 1 - i.ax : i.ax, fy = c.tipByOpenAnchor ? 1 - i.ay : i.ay;
        const Vec2 offset(-i.h * fx * 0.70710677f * i.sx, i.h * fy * 0.70710677f * i.sy);
        // The tip sweeps the layer row by row.
        const Size size = layer->getContentSize();
        for (float y = 8; y < size.height; y += 24)
            for (float x = 4; x < size.width; x += 16) moveTo(fingerFor(layer->convertToWorldSpace({x, y}), offset));
        Image* kept = DrawImageManager::getInstance()->getDrawImageIcon(c.blank);
        ASSERT_NE(kept, nullptr);
        double difference = 0, noseDifference = 0;
        int paintedPixels = 0, nosePixels = 0;
        for (int y = 0; y < kept->getHeight(); ++y)
            for (int x = 0; x < kept->getWidth(); ++x) {
                const uint8_t* p = kept->pixel(x, y);
                const Vec2 at = face->convertToNodeSpace(layer->convertToWorldSpace({x + 0.5f, kept->getHeight() - y - 0.5f}));
                const int sx = static_cast<int>(at.x), sy = skin->getHeight() - 1 - static_cast<int>(at.y);
                if (p[3] == 0 || sx < 0 || sy < 0 || sx >= skin->getWidth() || sy >= skin->getHeight()) continue;
                const uint8_t* under = skin->pixel(sx, sy);
                if (under[3] < 255) continue;
                const float a = p[3] / 255.0f;
                float shown[3];
                for (int k = 0; k < 3; ++k) shown[k] = p[k] * a + under[k] * (1 - a);
                const float change = colourDistance(shown, under);
                difference += change;
                ++paintedPixels;
                const bool dark = std::max({under[0], under[1], under[2]}) < 150;
                if (dark && sx >= kNoseLeft && sx <= kNoseRight && sy >= kNoseTop && sy <= kNoseBottom) {
                    noseDifference += change;
                    ++nosePixels;
                }
            }
        ASSERT_GT(paintedPixels, 1000) << "the sweep paints the layer";
        EXPECT_GT(difference / paintedPixels, c.plain) << "the mean colour difference (CIE76) a pixel";
        if (c.overTheNose) {
            // What evens her skin leaves her nose drawn.
            ASSERT_GT(nosePixels, 10) << "the sweep paints over her nose's line";
            EXPECT_LT(noseDifference / nosePixels, 15) << "the mean colour difference (CIE76) on her nose's line";
        }
        up(fingerFor(layer->convertToWorldSpace({4, 8}), offset));
        wait(0.4f);
        DrawImageManager::getInstance()->initDrawImage(c.blank);
    }
}

TEST_F(SpaToolsEyeLipEarTest, LotionsAreGoneAfterARefreshAndInANewGame) {
    struct Lotion {
        const char* tool;
        const char* layer;
        const char* blank;
        float sinA, cosA;  // the tip's turn, as in the lotions' painting test
    };
    const Lotion lotions[] = {
        {"yanbujinghuashuazi_JQ", "yanbujinghua_touming_lxy", "yanbujinghua_touming_lxy.png", 0.70710677f, 0.70710677f},
        {"runchungao_JQ", "runchungao_touming", "runchungao_touming.png", 0.5f, 0.8660254f},
        {"haimian_JQ", "erduorunfulu_touming", "erduorunfulu_touming.png", 0.17364818f, 0.9848077f}};
    auto blank = [](const char* file) {
        RefPtr<Image> fresh = Image::createFromFile(file);
        Image* kept = DrawImageManager::getInstance()->getDrawImageIcon(file);
        return fresh && kept && fresh->getDataLen() == kept->getDataLen() &&
               std::equal(kept->getData(), kept->getData() + kept->getDataLen(), fresh->getData());
    };
    struct Way {
        const char* what;
        std::function<void()> leave;
    };
    const Way ways[] = {{"refresh", [] { GameScene::setLoading(GameScene::gameScene, 0, true); }},
                        {"a new game", [] { director()->replaceScene(GameScene::createScene(0, false)); }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        startSpa();
        // Each lotion's tip drawn over its layer, row by row.
        for (const Lotion& l : lotions) {
            grab(l.tool);
            auto* layer = dynamic_cast<Sprite*>(part(l.layer));
            ASSERT_NE(layer, nullptr);
            const Icon i = icon();
            const Vec2 offset(-i.h * i.ax * l.sinA * i.sx, i.h * i.ay * l.cosA * i.sy);
            const Size size = layer->getContentSize();
            Vec2 finger;
            for (float fy = 0.2f; fy < 0.9f; fy += 0.2f)
                for (float fx = 0.1f; fx < 1; fx += 0.1f) {
                    finger = fingerFor(layer->convertToWorldSpace(Vec2(size.width * fx, size.height * fy)), offset);
                    moveTo(finger);
                }
            up(finger);
            wait(0.4f);
            ASSERT_FALSE(blank(l.blank)) << l.tool << " painted nothing";
        }
        // A pixel of the balm's stroke well away from the layer's lower-left corner.
        RefPtr<Image> balmBlank = Image::createFromFile("runchungao_touming.png");
        const Image& balm = *DrawImageManager::getInstance()->getDrawImageIcon("runchungao_touming.png");
        int sx = -1, sy = -1;
        for (int y = 1; y <= balm.getHeight() && sx < 0; ++y)
            for (int x = 40; x < balm.getWidth() && sx < 0; ++x)
                if (!std::equal(painted(balm, x, y), painted(balm, x, y) + 4, painted(*balmBlank, x, y))) sx = x, sy = y;
        ASSERT_GE(sx, 0);
        way.leave();
        frames(1);
        wait(1.3f);
        ASSERT_NE(page(), nullptr);
        for (const Lotion& l : lotions) {
            EXPECT_TRUE(blank(l.blank)) << l.tool;
            auto* layer = dynamic_cast<Sprite*>(part(l.layer));
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->getFileName(), l.blank);
        }
        // A new dab at the layer's corner brings none of the earlier stroke back.
        grab("runchungao_JQ");
        auto* lips = dynamic_cast<Sprite*>(part("runchungao_touming"));
        const Icon i = icon();
        const Vec2 finger = fingerFor(lips->convertToWorldSpace(Vec2(0, 1)),
                                      Vec2(-i.h * i.ax * 0.5f * i.sx, i.h * i.ay * 0.8660254f * i.sy));
        moveTo(finger);
        const Image& after = *DrawImageManager::getInstance()->getDrawImageIcon("runchungao_touming.png");
        EXPECT_TRUE(std::equal(painted(after, sx, sy), painted(after, sx, sy) + 4, painted(*balmBlank, sx, sy)))
            << "the earlier stroke came back";
        up(finger);
        wait(0.4f);
    }
}

// A wipe takes 5 from the opacity, so 255 - 47 * 5 = 20 is left after the 47th and the mark still
// shows. The 48th hides it outright, and moves after that must not count again.
TEST_F(SpaToolsEyeLipEarTest, TheSwabsArrowGoesAtItsFirstWipeAndTheMarkAtTheFortyEighthWithOneBurst) {
    startSpa();
    Node* mark = part("zuichun", "zhi_lxy");
    ASSERT_NE(mark, nullptr);
    showPageOf("mianbang_JQ");
    holdUp("mianbang_JQ");
    ASSERT_NE(GameOther::arrowSprite, nullptr) << "touching the swab points at the lip mark";
    const Vec2 markAt = mark->getParent()->convertToWorldSpace(mark->getPosition());
    const Vec2 arrowAt = GameOther::arrowSprite->getParent()->convertToWorldSpace(GameOther::arrowSprite->getPosition());
    EXPECT_NEAR(arrowAt.x - markAt.x, GameOther::arrowSprite->getContentSize().width - 15, 1.0);
    const Icon i = icon();
    const Vec2 finger = fingerFor(centre(mark), {-i.h * i.ax * 0.70710677f * i.sx, i.h * (1 - i.ay) * 0.70710677f * i.sy});
    moveTo(finger);
    EXPECT_EQ(GameOther::arrowSprite, nullptr);
    EXPECT_EQ(mark->getOpacity(), 250);
    // m is the number of the wipe, the first being the move above. The finger swings by one pixel
    // between even and odd wipes, which keeps the tip on the mark.
    for (int m = 2; m <= 47; ++m) moveTo(finger + Vec2(static_cast<float>(m % 2), 0));
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->getOpacity(), 20);
    EXPECT_EQ(starBursts(), 0);
    moveTo(finger);
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(starBursts(), 1);
    EXPECT_EQ(played("buttonclothes.mp3"), 1u);
    moveTo(finger + Vec2(1, 0));
    EXPECT_EQ(starBursts(), 1);
    up(finger);
    wait(0.4f);
    // A cleaned mark gets no arrow.
    holdUp("mianbang_JQ");
    EXPECT_EQ(GameOther::arrowSprite, nullptr);
}

// A wipe takes 5 here too, but a spot still stands at 255 - 48 * 5 = 15 after 48 wipes and goes at
// the next. One move can wipe two spots, so each spot needs its own count.
TEST_F(SpaToolsEyeLipEarTest, OneBudMoveLowersTwoEarSpotsAndASpotGoesAtItsFortyNinthMove) {
    startSpa();
    Node* spot1 = part("erduo", "erbuwugou1_lxy");
    Node* spot2 = part("erduo", "erbuwugou2_lxy");
    Node* spot3 = part("erduo", "erbuwugou3_lxy");
    ASSERT_TRUE(spot1 && spot2 && spot3);
    grab("ear_mianqian_JQ");
    const Icon i = icon();
    const Vec2 offset(-i.h * i.ax * 0.8660254f * i.sx, i.h * i.ay * 0.49999997f * i.sy);
    const Vec2 between = (centre(spot1) + centre(spot2)) * 0.5f;
    moveTo(fingerFor(between, offset));
    EXPECT_EQ(spot1->getOpacity(), 250);
    EXPECT_EQ(spot2->getOpacity(), 250);
    EXPECT_EQ(spot3->getOpacity(), 255);

    // The bud on the third spot reaches the second too, which had one wipe already.
    const Vec2 finger = fingerFor(centre(spot3), offset);
    // After these 47 moves the second spot has had 48 wipes and stands at 15, the third 47 and
    // stands at 20. That lead of one wipe makes them vanish on two successive moves.
    for (int m = 1; m <= 47; ++m) moveTo(finger + Vec2(static_cast<float>(m % 2), 0));
    EXPECT_EQ(spot2->getOpacity(), 15);
    EXPECT_TRUE(spot2->isVisible());
    EXPECT_EQ(starBursts(), 0);
    moveTo(finger);
    EXPECT_FALSE(spot2->isVisible()) << "the second spot's 49th move";
    EXPECT_EQ(starBursts(), 1);
    EXPECT_TRUE(spot3->isVisible());
    EXPECT_EQ(spot3->getOpacity(), 15);
    moveTo(finger + Vec2(1, 0));
    EXPECT_FALSE(spot3->isVisible()) << "the third spot's 49th move";
    EXPECT_EQ(starBursts(), 2);
    EXPECT_EQ(played("buttonclothes.mp3"), 2u);
    EXPECT_TRUE(spot1->isVisible());
    EXPECT_EQ(spot1->getOpacity(), 250);
    up(finger);
}

TEST_F(SpaToolsEyeLipEarTest, AJewelFliesBackWhenLetGoOffHerFaceAndStaysWhereTheFingerLiftsWhenTheTouchIsCancelled) {
    startSpa();
    showPageOf("yan_shuizuan1");
    Node* jewel = tool("yan_shuizuan1");
    const Vec2 home = jewel->getPosition();
    const Vec2 from = centre(jewel);
    down(from);
    moveTo(from + Vec2(0, 5));
    ASSERT_EQ(page()->getDragTargetNode(), jewel) << "a jewel is picked up at its first move";
    EXPECT_FLOAT_EQ(page()->getDragIcon()->getScaleX(), 0.5f * girl()->getScaleX());
    moveTo(Vec2(60, 900));
    up(Vec2(60, 900));
    wait(0.4f);
    EXPECT_EQ(jewel->getPosition(), home);
    EXPECT_TRUE(jewel->isVisible());

    down(from);
    moveTo(from + Vec2(0, 5));
    // Off her face (on it, it would be laid there).
    const Vec2 drop(100, 880);
    moveTo(drop);
    director()->getEventDispatcher().dispatchTouchCancelled(0, drop);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    const Vec2 at = jewel->getParent()->convertToWorldSpace(jewel->getPosition());
    EXPECT_NEAR(at.x, drop.x, 0.5);
    EXPECT_NEAR(at.y, drop.y, 0.5);
    EXPECT_TRUE(jewel->isVisible());
}

// Jewels let go on her face stay there, one of each kind, on the girl of the spa and the makeup
// table, in the face the boutique gets and in the photo, until a refresh takes them off.
TEST_F(SpaToolsEyeLipEarTest, AJewelLetGoOnHerFaceStaysThereOneOfAKindUntilARefresh) {
    startSpa();
    showPageOf("yan_shuizuan1");
    // Carries the jewel to `at` and lets go there; where the carried jewel's middle was.
    auto drop = [&](const char* name, const Vec2& at) {
        Node* t = tool(name);
        const Vec2 from = centre(t);
        down(from);
        moveTo(from + Vec2(0, 5));
        EXPECT_EQ(page()->getDragTargetNode(), t) << name;
        moveTo(at);
        const Vec2 middle = centre(page()->getDragIcon());
        up(at);
        frames(1);
        return middle;
    };
    auto jewels = [](Node* holder) {
        std::vector<Node*> out;
        for (const auto& c : holder->getChildren())
            if (c->getName().rfind("jewel ", 0) == 0) out.push_back(c.get());
        return out;
    };
    Node* first = tool("yan_shuizuan1");
    const Vec2 home = first->getPosition();
    const Vec2 laid = drop("yan_shuizuan1", Vec2(420, 640));
    EXPECT_TRUE(first->isVisible()) << "the tool is back on the strip at once";
    EXPECT_EQ(first->getPosition(), home);
    ASSERT_EQ(jewels(girl()).size(), 1u);
    Node* onFace = jewels(girl())[0];
    EXPECT_EQ(onFace->getName(), "jewel yan_shuizuan");
    EXPECT_NEAR(centre(onFace).x, laid.x, 0.5);
    EXPECT_NEAR(centre(onFace).y, laid.y, 0.5);
    EXPECT_NEAR(onFace->getScaleX() * onFace->getParent()->getScaleX(), 0.5f * girl()->getScaleX(), 1e-4)
        << "as big as it was carried";

    // A jewel of the same kind takes its place; another kind joins it.
    const Vec2 second = drop("yan_shuizuan2", Vec2(380, 600));
    drop("zui_shuizuan1", Vec2(384, 560));
    ASSERT_EQ(jewels(girl()).size(), 2u);
    auto* eyeJewel = dynamic_cast<Sprite*>(GameOther::seekNodeByName(girl(), "jewel yan_shuizuan"));
    ASSERT_NE(eyeJewel, nullptr);
    EXPECT_EQ(eyeJewel->getFileName(), dynamic_cast<Sprite*>(tool("yan_shuizuan2"))->getFileName());
    EXPECT_NEAR(centre(eyeJewel).x, second.x, 0.5);

    // In the photo: the jewel's middle shows the jewel's own picture.
    tap(centre(MenuLayer::XMenuSprite));
    wait(1.0f);
    tap(centre(MenuLayer::photoMenuSprite));
    RefPtr<Image> shot = PrintScreenManager::getInstance()->_printTarget->newImage();
    RefPtr<Image> picture = Image::createFromFile(eyeJewel->getFileName());
    ASSERT_TRUE(shot && picture);
    const uint8_t* want = picture->pixel(picture->getWidth() / 2, picture->getHeight() / 2);
    ASSERT_EQ(want[3], 255) << "the jewel's middle is see-through: the check proves nothing";
    const Vec2 c = centre(eyeJewel);
    const uint8_t* got = shot->pixel(static_cast<int>(c.x), shot->getHeight() - 1 - static_cast<int>(c.y));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 12) << k;
    for (const auto& child : director()->getRunningScene()->getChildren())
        if (dynamic_cast<PrintScreen*>(child.get())) child->removeFromParent();

    // The makeup table's face wears them at the same places of the face, and so does the face
    // captured for the boutique.
    Node* spaFace = part("face");
    const Vec2 onCanvas = spaFace->convertToNodeSpace(centre(eyeJewel));
    GameScene::setLoading(GameScene::gameScene, 1);
    wait(0.25f);
    Node* face = GameOther::seekNodeByName(GameMain::gameMainInstance->readerUINode, "face_kongbai");
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(jewels(face).size(), 2u);
    Node* there = face->getChildByName("jewel yan_shuizuan");
    ASSERT_NE(there, nullptr);
    EXPECT_NEAR(there->getPositionX(), onCanvas.x, 0.5);
    EXPECT_NEAR(there->getPositionY(), onCanvas.y, 0.5);
    MakeUpMediator::makeupMediatorInstance->decodePrintScreenFace();
    RefPtr<Image> captured = GameData::getInstance()->getMakeUpRender()->newImage();
    const uint8_t* inFace = captured->pixel(static_cast<int>(onCanvas.x), captured->getHeight() - 1 - static_cast<int>(onCanvas.y));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(inFace[k], want[k], 12) << k;

    // Refresh takes them off, here and in the spa.
    GameData::getInstance()->setMakeUpRender(nullptr);
    wait(1.0f);
    tap(centre(MenuLayer::XMenuSprite));
    wait(1.1f);
    tap(centre(MenuLayer::refreshMenuSprite));
    wait(0.3f);
    face = GameOther::seekNodeByName(GameMain::gameMainInstance->readerUINode, "face_kongbai");
    EXPECT_TRUE(jewels(face).empty());
    GameScene::setLoading(GameScene::gameScene, 0);
    wait(0.25f);
    EXPECT_TRUE(jewels(girl()).empty());
    EXPECT_TRUE(GameData::getInstance()->getJewels().empty());
}

}  // namespace
