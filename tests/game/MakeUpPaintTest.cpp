// The makeup brushes on the girl's face: each family paints its layer at its tip, with the colour
// its name numbers; clearing the face; capturing the face for the dress-up page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Image.h"
#include "game/SpaTestSupport.h"
#include "game/pages/makeup/MakeUpTools.h"

using namespace engine;

namespace {

class MakeUpPaintTest : public spatest::SpaTest {
protected:
    // The makeup house at a window whose scale is 1.25, with a table of tools on its page.
    void startMakeUp() {
        setWindow(960, 1280);
        director()->runWithScene(GameScene::createScene(1, false));
        frames(1);
        page = dynamic_cast<GameDragMediator*>(GameScene::gameScene->getChildByTag(GameScene::TAG_PAGE));
        ASSERT_NE(page, nullptr);
        table = Node::create();
        table->setPosition(100, 80);
        page->addChild(table);
    }
    Sprite* addTool(const std::string& name) {
        auto tool = Sprite::create("anniu1.png");
        tool->setName(name);
        tool->setPosition(200, 60);
        table->addChild(tool);
        return tool.get();
    }
    // Picks the tool up where it lies and gives its drag icon a known size.
    void pickUp(Sprite* tool, const Size& iconSize) {
        touch = new Touch(0, tool->convertToWorldSpace({0, 0}));
        page->setClickTargetNode(tool);
        page->setDragTargetNode(tool);
        page->onBegin(touch.get());
        ASSERT_NE(page->getDragIcon(), nullptr);
        page->getDragIcon()->setContentSize(iconSize);
    }
    void moveTo(const Vec2& p) {
        touch->moveTo(p);
        page->onMove(touch.get());
        if (const MakeUpTool* tool = makeUpToolOf(page->getDragTargetNode()->getName()))
            MakeUpFace::paintStep(girl(), *tool, p, page->getDragIcon());
    }
    void release() {
        DrawImageManager::getInstance()->onEndTouch();
        page->onEndCallBackManural();
    }
    static Sprite* layer(const char* name) {
        return GameReaderManager::getSpriteFromParent(GameReaderManager::getNodeFromParent(girl(), "face_kongbai"), name);
    }

    GameDragMediator* page = nullptr;
    RefPtr<Node> table;
    RefPtr<Touch> touch;
};

// Whether `kept` is `blank` everywhere but in the disc of radius r that a stamp at `p` (a point
// of the layer) covers, where it is `colour`. Also says whether the disc showed any change.
::testing::AssertionResult isOneDisc(const Image& kept, const Image& blank, const Image& colour, Vec2 p, int r,
                                     bool& discChanged) {
    const int w = kept.getWidth(), h = kept.getHeight();
    const int cx = static_cast<int>(p.x + r) - r, cy = static_cast<int>(p.y + r) - r;
    discChanged = false;
    int wrong = 0;
    for (int y = 1; y <= h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            const uint8_t* want = (in ? colour : blank).pixel(x, h - y);
            if (in && !std::equal(want, want + 4, blank.pixel(x, h - y))) discChanged = true;
            if (!std::equal(want, want + 4, kept.pixel(x, h - y))) ++wrong;
        }
    if (wrong) return ::testing::AssertionFailure() << wrong << " pixels differ from one disc at (" << cx << ", " << cy << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(MakeUpPaintTest, EachFamilyPaintsItsLayerAtItsTip) {
    startMakeUp();
    struct Case {
        const char* tool;
        const char* layer;   // the layer that shows the painting
        const char* blank;
        const char* colour;  // what it paints
        const char* other;   // a colour it must not paint (null: none)
        Size icon;
        Vec2 anchor;         // the drag icon's, as the pick-up set it
        int radius;
        Vec2 touch, tip;     // world points
    };
    const Case cases[] = {
        {"eyeliner_pencil1", "chushiyanxian_makeup", "chushiyanxian_makeup.png", "eyeliner1.png", nullptr,
         {160, 40}, {0.5f, 0.5f}, 10, {446, 821}, {375.2893f, 891.7107f}},
        {"eyebrow_pencil2", "chushieyebrows", "chushieyebrows.png", "eyebrows2.png", "eyebrows1.png",
         {40, 160}, {0.5f, 0.5f}, 10, {451, 877}, {380.2893f, 947.7107f}},
        {"eyelash_brush7", "eyelash_kongbai", "eyelash_kongbai.png", "eyelash7.png", "eyelash1.png",
         {40, 160}, {0.5f, 0.15f}, 10, {456, 759}, {335.7918f, 879.2082f}},
        {"eyeshadow_brush5", "eyeshadow_kongbai", "eyeshadow_kongbai.png", "eyeshadow5.png", "eyeshadow6.png",
         {40, 160}, {1.0f, 0.2f}, 20, {496, 792}, {377.8629f, 905.1371f}},
        {"eyeshadow_brush6", "eyeshadow_kongbai", "eyeshadow_kongbai.png", "eyeshadow6.png", "eyeshadow5.png",
         {160, 40}, {0.8f, 0.5f}, 20, {477, 806}, {378.0051f, 904.9949f}},
        {"blush_brush3", "blush_kongbai", "blush_kongbai.png", "blush3.png", "blush1.png",
         {40, 160}, {0.5f, 0.15f}, 30, {440, 680}, {349.7918f, 740.2082f}},
        {"old_lipstick1", "mouth_kongbai", "chushimouth.png", "mouth1.png", "mouth7.png",
         {40, 160}, {0.5f, 0.2f}, 15, {605, 555}, {480.0f, 668.5641f}},
        {"new_lipstick_brush1", "mouth_kongbai", "chushimouth.png", "mouth7.png", "mouth1.png",
         {40, 160}, {0.5f, 0.15f}, 15, {600, 549}, {479.7918f, 669.2082f}},
    };
    DrawImageManager* paint = DrawImageManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        RefPtr<Image> blank = Image::createFromFile(c.blank), colour = Image::createFromFile(c.colour);
        ASSERT_TRUE(blank && colour);
        Sprite* tool = addTool(c.tool);
        pickUp(tool, c.icon);
        Sprite* icon = page->getDragIcon();
        EXPECT_NEAR(icon->getAnchorPoint().x, c.anchor.x, 1e-6);
        EXPECT_NEAR(icon->getAnchorPoint().y, c.anchor.y, 1e-6);
        const MakeUpTool* family = makeUpToolOf(c.tool);
        ASSERT_NE(family, nullptr);
        const Vec2 tip = makeUpTip(*family, c.touch, icon);
        EXPECT_NEAR(tip.x, c.tip.x, 1e-3);
        EXPECT_NEAR(tip.y, c.tip.y, 1e-3);
        // The first move joins the pick-up point to the tip; from a fresh blank, a second move to
        // the same place stamps the tip's disc alone.
        moveTo(c.touch);
        paint->initDrawImage(c.blank);
        moveTo(c.touch);
        Sprite* shown = layer(c.layer);
        ASSERT_NE(shown, nullptr);
        const Vec2 at = shown->convertToNodeSpace(c.tip);
        bool changed = false;
        EXPECT_TRUE(isOneDisc(*paint->getDrawImageIcon(c.blank), *blank, *colour, at, c.radius, changed));
        EXPECT_TRUE(changed) << "the tip's disc shows nothing of " << c.colour;
        if (c.other) {
            RefPtr<Image> other = Image::createFromFile(c.other);
            bool unused = false;
            EXPECT_FALSE(isOneDisc(*paint->getDrawImageIcon(c.blank), *blank, *other, at, c.radius, unused))
                << c.other << " paints the same there";
        }
        release();
        tool->removeFromParent();
        paint->initDrawImage(c.blank);
    }
}

}  // namespace
