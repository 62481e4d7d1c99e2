// The drag mechanics every tool page shares: the drag icon each tool gets, where a dropped tool
// ends up, and which picture the painting tools paint at pick-up (the makeup page's rows
// included, checked on the makeup girl's face).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Image.h"
#include "game/SpaTestSupport.h"
#include "game/pages/GamePages.h"

using namespace engine;

namespace {

// Drives a page's drag handlers directly with a touch made by hand, on tools added to a table of
// the test's own. The name given to a tool selects its behaviour, since all of them share one
// picture. Each case adds a tool, picks it up, ends the drag and removes the tool before the next
// one is added.
class SpaDragToolsTest : public spatest::SpaTest {
protected:
    // A page of the game scene's house with a table of tools, each a sprite named as the tool.
    void startHouse(int house) {
        director()->runWithScene(GameScene::createScene(house, false));
        frames(1);
        page = dynamic_cast<GameDragMediator*>(GameScene::gameScene->getChildByTag(GameScene::TAG_PAGE));
        ASSERT_NE(page, nullptr);
        // The table is set off from the page's origin, so table and page coordinates differ: a
        // tool at (200, 60) in the table stands at (300, 140) in the page. A position left
        // unconverted would therefore fail the checks.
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
    // Picks `tool` up at `from` and moves it to `to`.
    void pickUp(Sprite* tool, const Vec2& from, const Vec2& to) {
        // Kept in a field, so that a test can hand the same touch, already moved, to onEnd.
        touch = new Touch(0, from);
        // The targets are set by hand before onBegin, so the touch need not lie on the tool.
        page->setClickTargetNode(tool);
        page->setDragTargetNode(tool);
        page->onBegin(touch.get());
        touch->moveTo(to);
        page->onMove(touch.get());
    }

    GameDragMediator* page = nullptr;
    RefPtr<Node> table;
    RefPtr<Touch> touch;
};

// Picks up one tool of each kind and checks the icon made for it. Picture, anchor and scale are
// read at once, the angle only later.
TEST_F(SpaDragToolsTest, EachToolGetsItsIconPictureAnchorAndTurn) {
    startHouse(1);
    struct Case {
        const char* name;
        const char* picture;  // "" for a copy of the tool
        Vec2 anchor;
        float rotation;
    };
    const Case cases[] = {
        {"shower1", "_shower.png", {0.85f, 0.4f}, -20},
        {"shower2", "_shower.png", {0.85f, 0.4f}, 0},
        {"lemon_2", "lemon2.png", {0.8f, 0.2f}, 0},
        {"bitiehe_JQ", "_bitie_sqj.png", {0.5f, 0.5f}, 0},
        {"brush1", "", {0.8f, 0.2f}, 30},
        {"brush2", "", {0.5f, 0.3f}, -45},
        {"brush6", "", {0.8f, 0.6f}, 35},
        {"steamer3_mask", "", {0.5f, 0.15f}, 0},
        {"acne_needle", "", {0.73f, 0.48f}, 45},
        {"browclipper1", "", {0.84f, 0.5f}, 60},
        {"old_lipstick3", "", {0.5f, 0.2f}, -45},
        {"blush_brush3", "", {0.5f, 0.15f}, 0},
        {"blush_brush7", "", {0.5f, 0.15f}, -45},
        {"eyeshadow_brush4", "", {1.0f, 0.2f}, -45},
        {"eyeshadow_brush8", "", {0.8f, 0.5f}, 45},
        {"eyelash_brush2", "", {0.5f, 0.15f}, -45},
        {"haimian_JQ", "", {0.5f, 0.5f}, 10},
    };
    for (const Case& c : cases) {
        Sprite* tool = addTool(c.name);
        pickUp(tool, {300, 300}, {320, 340});
        Sprite* icon = page->getDragIcon();
        ASSERT_NE(icon, nullptr) << c.name;
        EXPECT_EQ(icon->getName(), c.name);
        // A copied icon has no file name of its own, so the shared texture is what shows that it
        // copies the tool.
        EXPECT_EQ(icon->getFileName(), c.picture) << c.name;
        if (!*c.picture) {
            EXPECT_EQ(icon->getTexture(), tool->getTexture()) << c.name;
        }
        EXPECT_TRUE(icon->getAnchorPoint() == c.anchor) << c.name;
        EXPECT_FLOAT_EQ(icon->getScaleX(), GameOther::getWindowBigScale());
        EXPECT_EQ(icon->getParent(), page);
        // The icon stands in for the tool, which is hidden meanwhile; of these cases only
        // bitiehe_JQ stays in view under its icon.
        EXPECT_EQ(tool->isVisible(), std::string(c.name) == "bitiehe_JQ") << c.name;
        // The turn may run over several frames, so the angle is read once it has had time to
        // finish.
        wait(0.4f);
        EXPECT_NEAR(icon->getRotation(), c.rotation, 0.01) << c.name;
        // Ends the drag directly instead of through onEnd, which would send some tools on a timed
        // flight back. It comes before the tool is removed, because the page still has that tool
        // as its drag target.
        page->onEndCallBackManural();
        tool->removeFromParent();
    }
}

TEST_F(SpaDragToolsTest, APickedIconStandsUnderTheFingerFromItsFirstFrame) {
    // Held still after the pick-up, each icon stays where the finger is: it never shows in the
    // window's corner nor sweeps in from there.
    startHouse(1);
    const Vec2 finger(300, 300);
    for (const char* name : {"brush1", "brush2", "brush3", "brush5", "brush6", "blush_brush3", "blush_brush7",
                             "eyeshadow_brush4", "eyeshadow_brush8", "old_lipstick3", "new_lipstick_brush2",
                             "eyelash_brush2"}) {
        Sprite* tool = addTool(name);
        // pickUp() is not used here because it also sends a move, which could put a misplaced icon
        // right before it is checked.
        touch = new Touch(0, finger);
        page->setClickTargetNode(tool);
        page->setDragTargetNode(tool);
        page->onBegin(touch.get());
        Sprite* icon = page->getDragIcon();
        ASSERT_NE(icon, nullptr) << name;
        // The waits add up, so the icon is checked after its first frame, then after roughly 0.3
        // and 0.7 seconds, during and after any turn.
        for (float seconds : {0.0f, 0.3f, 0.4f}) {
            wait(seconds);
            frames(1);
            // The icon is a child of the page, so the finger is converted to page space. A node's
            // position is that of its anchor point, so turning about the anchor must not change
            // it.
            EXPECT_LE(icon->getPosition().distance(page->convertToNodeSpace(finger)), 0.01f) << name;
        }
        page->onEndCallBackManural();
        tool->removeFromParent();
    }
}

TEST_F(SpaDragToolsTest, ADroppedToolFliesBackStaysWhereDroppedOrHides) {
    startHouse(1);
    // FLIES_BACK keeps the icon for a timed flight and ends with the tool at home. The other two
    // end the drag within onEnd: STAYS leaves the tool at the drop point, ENDS_AT_ONCE leaves it
    // at home.
    enum Ending { FLIES_BACK, STAYS, ENDS_AT_ONCE };
    struct Case {
        const char* name;
        Ending ending;
        // False for tools that stay hidden after the flight, although their position is home
        // again.
        bool visibleAfter;
    };
    const Case cases[] = {
        {"brush1", FLIES_BACK, true},         {"yan_shuizuan2", STAYS, true},
        {"zui_shuizuan1", STAYS, true},       {"erding3", STAYS, true},
        {"girl_kongbai_dressup", STAYS, true}, {"PaperTowels", ENDS_AT_ONCE, true},
        {"chabei", FLIES_BACK, false},        {"guojiangban_cooking", FLIES_BACK, false},
        {"guojiangban_quzi_cooking", FLIES_BACK, false},
    };
    const Vec2 from(300, 300), to(420, 520);
    for (const Case& c : cases) {
        Sprite* tool = addTool(c.name);
        // Read before the pick-up, in table coordinates, because a tool that stays is moved by the
        // drop.
        const Vec2 home = tool->getPosition();
        pickUp(tool, from, to);
        page->onEnd(touch.get());
        if (c.ending == FLIES_BACK) {
            // The flight must still be running at 0.25 seconds, with icon and target held, and be
            // over at 0.35.
            wait(0.25f);
            ASSERT_NE(page->getDragIcon(), nullptr) << c.name;
            EXPECT_EQ(page->getDragTargetNode(), tool);
            wait(0.1f);
        }
        EXPECT_EQ(page->getDragIcon(), nullptr) << c.name;
        EXPECT_EQ(page->getDragTargetNode(), nullptr) << c.name;
        EXPECT_EQ(tool->isVisible(), c.visibleAfter) << c.name;
        // The drop point is in world coordinates and a tool's position in the table's, hence the
        // conversion.
        const Vec2 expected = c.ending == STAYS ? table->convertToNodeSpace(to) : home;
        EXPECT_NEAR(tool->getPositionX(), expected.x, 0.01) << c.name;
        EXPECT_NEAR(tool->getPositionY(), expected.y, 0.01) << c.name;
        tool->removeFromParent();
    }
}

// Finds a pixel that tells the expected colour apart, paints over it with the picked-up tool and
// compares the kept picture there.
TEST_F(SpaDragToolsTest, PaintingToolsPaintTheColourTheirNameNumbers) {
    startHouse(1);
    struct Case {
        const char* tool;
        const char* layer;   // the painted child of the face
        const char* blank;   // the kept picture's name
        const char* colour;  // what must appear
        // For number 10 the neighbour is 1, which catches a name read by one digit only. For
        // new_lipstick_brush2 it is mouth2, because that brush paints mouth8, six further on,
        // while old_lipstick12 paints mouth12 with no shift. Null leaves this check out.
        const char* wrong;   // a neighbour that must not
    };
    const Case cases[] = {
        {"eyeshadow_brush10", "eyeshadow_kongbai", "eyeshadow_kongbai.png", "eyeshadow10.png", "eyeshadow1.png"},
        {"eyeshadow_brush3", "eyeshadow_kongbai", "eyeshadow_kongbai.png", "eyeshadow3.png", "eyeshadow1.png"},
        {"new_lipstick_brush2", "mouth_kongbai", "chushimouth.png", "mouth8.png", "mouth2.png"},
        {"old_lipstick12", "mouth_kongbai", "chushimouth.png", "mouth12.png", "mouth1.png"},
        {"blush_brush10", "blush_kongbai", "blush_kongbai.png", "blush10.png", "blush1.png"},
        {"eyebrow_pencil4", "chushieyebrows", "chushieyebrows.png", "eyebrows4.png", "eyebrows1.png"},
        {"eyelash_brush7", "eyelash_kongbai", "eyelash_kongbai.png", "eyelash7.png", "eyelash1.png"},
        {"eyeliner_pencil1", "chushiyanxian_makeup", "chushiyanxian_makeup.png", "eyeliner1.png", nullptr},
    };
    Node* face = GameReaderManager::getNodeFromParent(girl(), "face_kongbai");
    ASSERT_NE(face, nullptr);
    DrawImageManager* paint = DrawImageManager::getInstance();
    for (const Case& c : cases) {
        Sprite* layer = GameReaderManager::getSpriteFromParent(face, c.layer);
        ASSERT_NE(layer, nullptr) << c.layer;
        RefPtr<Image> blank = Image::createFromFile(c.blank), colour = Image::createFromFile(c.colour);
        RefPtr<Image> wrong = c.wrong ? Image::createFromFile(c.wrong) : nullptr;
        ASSERT_TRUE(blank && colour) << c.colour;
        // A pixel the colour changes, and the other colour does not match.
        int px = -1, py = -1;
        // y runs from 1 to the height inclusive, and the same pair later serves the stroke and the
        // read-back. Setting px ends both loops at the first match.
        for (int y = 1; y <= colour->getHeight() && px < 0; ++y)
            for (int x = 0; x < colour->getWidth() && px < 0; ++x) {
                const uint8_t* want = painted(*colour, x, y);
                // The pixel must not be fully transparent and must differ from the blank, or an
                // unpainted picture would pass, and from the neighbour, or the wrong colour would.
                if (want[3] != 0 && !std::equal(want, want + 4, painted(*blank, x, y)) &&
                    (!wrong || !std::equal(want, want + 4, painted(*wrong, x, y))))
                    px = x, py = y;
            }
        ASSERT_GE(px, 0) << c.colour;
        // Cases share kept pictures, as both eyeshadow brushes do, so each starts from the blank
        // one rather than from the colour painted before it.
        paint->initDrawImage(c.blank);
        Sprite* tool = addTool(c.tool);
        // The pick-up is what chooses the colour; where it happens does not matter, as the stroke
        // is sent separately.
        pickUp(tool, {0, 0}, {0, 0});
        // The page's tool function paints at the tool's tip; the stroke begins there.
        paint->onMovedTouch(Vec2(static_cast<float>(px), static_cast<float>(py)));
        const uint8_t* got = painted(*paint->getDrawImageIcon(c.blank), px, py);
        EXPECT_TRUE(std::equal(got, got + 4, painted(*colour, px, py))) << c.tool << " did not paint " << c.colour;
        paint->onEndTouch();
        page->onEndCallBackManural();
        tool->removeFromParent();
        paint->initDrawImage(c.blank);
    }
}

}  // namespace
