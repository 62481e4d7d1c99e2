// The spa page's spot tools through the real game scene: the powder puffs and the freckles, the
// foundation's cloud, the acne needle and the cleansing brush, the tweezers and the brow knife,
// the nose strip and the double-eyelid tape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "engine/render/Image.h"
#include "game/SpaToolsSupport.h"

using namespace engine;
using spatest::SpaToolsTest;

namespace {

class SpaToolsFaceTest : public SpaToolsTest {
protected:
    Vec2 needleOffset() {
        const Icon i = icon();
        return {-i.w * i.ax * 0.70710677f * i.sx, i.w * i.ay * 0.70710677f * i.sy};
    }
    Vec2 cleanserOffset() {
        const Icon i = icon();
        return {-i.w * (1 - i.ax) * 0.70710677f * i.sx - 40 * i.sx / 1.11f,
                i.w * (1 - i.ay) * 0.70710677f * i.sy + 35 * i.sy / 1.11f};
    }
    Vec2 tweezerOffset() {
        const Icon i = icon();
        return {-i.w * i.ax * 0.49999997f * i.sx, i.w * 0.5f * 0.8660254f * i.sy + 50 * i.sy};
    }
    Vec2 knifeOffset() {
        const Icon i = icon();
        return {-i.w * 0.5f * 0.49999997f * i.sx, i.w * 0.5f * 0.8660254f * i.sy};
    }
    static Node* pimple(int i) { return part("acne" + std::to_string(i), "acne"); }
    static Node* mark(int i) { return part("acne" + std::to_string(i), "_acne"); }
    static Node* hair(int brow, int i) {
        return part("brow" + std::to_string(brow), "brow" + std::to_string(brow) + "_hair" + std::to_string(i));
    }
    // Where the held icon shows the pixels of `colour` on its picture, on average, as an offset
    // from the finger: the middle of a part of the tool as drawn.
    Vec2 drawnOffset(const char* picture, Color3B colour) {
        RefPtr<Image> image = Image::createFromFile(picture);
        Sprite* held = page()->getDragIcon();
        EXPECT_TRUE(image && held);
        if (!image || !held) return {};
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) {
                const uint8_t* p = image->pixel(x, y);
                if (p[3] > 250 && std::abs(p[0] - colour.r) < 4 && std::abs(p[1] - colour.g) < 4 &&
                    std::abs(p[2] - colour.b) < 4) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        EXPECT_GT(n, 0) << picture;
        const float k = held->getContentSize().width / image->getWidth();
        const Vec2 local(static_cast<float>(sx / n + 0.5) * k, held->getContentSize().height - static_cast<float>(sy / n + 0.5) * k);
        return held->convertToWorldSpace(local) - page()->convertToWorldSpace(held->getPosition());
    }
    // The tip of the dragged tool, `offset` from the finger, brought onto each part in turn.
    void touchEach(const std::vector<Node*>& parts, const Vec2& offset) {
        for (Node* p : parts) moveTo(fingerFor(centre(p), offset));
    }
};

TEST_F(SpaToolsFaceTest, PowderPuffsFadeTheFrecklesInTwoSecondsAndTheirCloudEndsWithTheDrag) {
    for (const char* puff : {"qubanpu", "brush5"}) {
        SCOPED_TRACE(puff);
        startSpa();
        Node* freckles = part("freckles");
        ASSERT_NE(freckles, nullptr);
        grab(puff);
        const Size tool = page()->getDragTargetNode()->getContentSize();
        const Vec2 at = centre(freckles);
        move(at);
        EXPECT_TRUE(looping("fenpu.wav"));
        const std::vector<ParticleSystem*> clouds = particlesOf(page());
        ASSERT_EQ(clouds.size(), 1u);
        ParticleSystem* cloud = clouds[0];
        EXPECT_TRUE(cloud->isActive());
        const Vec2 cloudAt = page()->convertToWorldSpace(cloud->getPosition());
        const Icon i = icon();
        EXPECT_NEAR(cloudAt.x, at.x - (tool.width + tool.width) / 3 * i.sx, 0.01);
        EXPECT_NEAR(cloudAt.y, at.y + (tool.height + tool.height) / 3 * i.sy, 0.01);
        wait(1.0f);
        // Later moves over the freckles neither make a second cloud nor start the fade again.
        for (int i = 1; i <= 3; ++i) moveTo(at + Vec2(static_cast<float>(i), 1));
        EXPECT_EQ(particlesOf(page()).size(), 1u);
        EXPECT_GT(freckles->getOpacity(), 90);
        EXPECT_LT(freckles->getOpacity(), 160);
        wait(0.95f);
        EXPECT_EQ(freckles->getOpacity(), 0);
        up(at);
        EXPECT_FALSE(cloud->isActive());
        EXPECT_FALSE(looping("fenpu.wav"));
        wait(0.5f);
    }
}

TEST_F(SpaToolsFaceTest, TheFoundationBrushPuffsItsCloudAboveItsTipAndLeavesTheFrecklesAsTheyWere) {
    startSpa();
    Node* freckles = part("freckles");
    ASSERT_NE(freckles, nullptr);
    grab("brush6");
    const Size tool = page()->getDragTargetNode()->getContentSize();
    const Icon i = icon();
    const Vec2 at = centre(freckles);
    moveTo(at);
    moveTo(at + Vec2(4, 4));
    const std::vector<ParticleSystem*> clouds = particlesOf(page());
    ASSERT_EQ(clouds.size(), 1u);
    const Vec2 tip(at.x + 4 - i.h * (1 - i.ax) * 0.70710677f * i.sx, at.y + 4 + i.h * (1 - i.ay) * 0.70710677f * i.sy);
    const Vec2 cloudAt = page()->convertToWorldSpace(clouds[0]->getPosition());
    EXPECT_NEAR(cloudAt.x, tip.x - (tool.width + tool.width) / 3 * i.sx, 0.01);
    EXPECT_NEAR(cloudAt.y, tip.y + 3 * tool.height * i.sy, 0.01);
    EXPECT_TRUE(looping("fenpu.wav"));
    wait(2.5f);
    EXPECT_EQ(freckles->getOpacity(), 255);
    up(at);
    EXPECT_FALSE(clouds[0]->isActive());
    EXPECT_FALSE(looping("fenpu.wav"));
}

// The order matters: a mark can be brushed away only once its pimple is pricked, so the brush is
// tried before the needle and again after it. Each try waits a little over a second, enough for
// the fades to finish, so the unchanged marks in the first are not merely slow.
TEST_F(SpaToolsFaceTest, TheNeedlePricksAllSixPimplesAndOnlyThenTheBrushTakesTheirMarksAway) {
    startSpa();
    std::vector<Node*> pimples, marks;
    for (int i = 1; i <= 6; ++i) {
        ASSERT_NE(pimple(i), nullptr) << i;
        ASSERT_NE(mark(i), nullptr) << i;
        pimples.push_back(pimple(i));
        marks.push_back(mark(i));
    }
    // The brush over marks whose pimples stand: nothing.
    grab("brush3");
    touchEach(marks, cleanserOffset());
    wait(1.2f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(marks[i]->getOpacity(), 255) << i + 1;
    up(centre(marks[5]));
    wait(0.5f);

    grab("acne_needle");
    move(fingerFor(centre(pimples[0]), needleOffset()));
    EXPECT_EQ(pimples[0]->getOpacity(), 254);
    EXPECT_GT(page()->getDragIcon()->getNumberOfRunningActions(), 0u) << "the needle pokes";
    wait(0.5f);
    // Half a second into a fade of about one second, so near 127. The pass over the pimples that
    // follows touches this one again while it is still fading.
    EXPECT_GT(pimples[0]->getOpacity(), 80);
    EXPECT_LT(pimples[0]->getOpacity(), 180);
    touchEach(pimples, needleOffset());
    wait(1.1f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pimples[i]->getOpacity(), 0) << i + 1;
    // A pricked pimple's mark stays until it is brushed.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(marks[i]->getOpacity(), 255) << i + 1;
    up(centre(pimples[5]));
    wait(0.5f);

    grab("brush3");
    move(fingerFor(centre(marks[0]), cleanserOffset()));
    EXPECT_EQ(marks[0]->getOpacity(), 254);
    touchEach(marks, cleanserOffset());
    wait(1.1f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(marks[i]->getOpacity(), 0) << i + 1;
    up(centre(marks[5]));
}

TEST_F(SpaToolsFaceTest, OneNeedleMoveOverTwoPimplesPricksBothWithAPokeEach) {
    startSpa();
    ASSERT_TRUE(pimple(1) && pimple(2));
    // The second group laid over the first.
    pimple(2)->getParent()->setPosition(pimple(1)->getParent()->getPosition());
    grab("acne_needle");
    // The icon may already have actions running, so the pokes are counted as a difference: two
    // pricks in one move must add two.
    const size_t before = page()->getDragIcon()->getNumberOfRunningActions();
    move(fingerFor(centre(pimple(1)), needleOffset()));
    EXPECT_EQ(pimple(1)->getOpacity(), 254);
    EXPECT_EQ(pimple(2)->getOpacity(), 254);
    EXPECT_EQ(page()->getDragIcon()->getNumberOfRunningActions(), before + 2);
}

TEST_F(SpaToolsFaceTest, TheNeedlePokesWhereItPricksAndFollowsTheFingerThatMovesOn) {
    startSpa();
    ASSERT_NE(pimple(1), nullptr);
    grab("acne_needle");
    const Vec2 prick = fingerFor(centre(pimple(1)), needleOffset());
    moveTo(prick);
    ASSERT_LT(pimple(1)->getOpacity(), 255) << "pricked";
    Sprite* needle = page()->getDragIcon();
    ASSERT_NE(needle, nullptr);
    wait(0.05f);
    // The icon is placed in the page's own space, so the finger's point is converted before the
    // distance is taken.
    EXPECT_GT(needle->getPosition().distance(page()->convertToNodeSpace(prick)), 2.0f) << "the needle pokes";
    // The finger moves on while the poke runs: the needle goes with it at once.
    const Vec2 away = prick + Vec2(-250, -350);
    moveTo(away);
    EXPECT_LE(needle->getPosition().distance(page()->convertToNodeSpace(away)), 0.01f);
    // Long enough to see that what is left of the poke does not draw the needle back to where it
    // pricked.
    wait(0.3f);
    EXPECT_LE(needle->getPosition().distance(page()->convertToNodeSpace(away)), 0.01f);
    up(away);
}

// A move takes one hair even when three lie under the tip, so they go in turn. Plucking does not
// wait for the pinch: the second hair goes during it, and only the sound and the new pinch are
// held back.
TEST_F(SpaToolsFaceTest, TweezersPluckOneHairAMoveWithABurstAndAPinchUnlessStillPinching) {
    startSpa();
    Node* h1 = hair(1, 1);
    Node* h2 = hair(1, 2);
    Node* h3 = hair(1, 3);
    ASSERT_TRUE(h1 && h2 && h3);
    // Three hairs on one spot.
    h2->setPosition(h1->getPosition());
    h3->setPosition(h1->getPosition());
    grab("browclipper1");
    Sprite* tweezers = page()->getDragIcon();
    ASSERT_EQ(tweezers->getNumberOfRunningActions(), 0u);
    const size_t bursts = particlesOf(girl()).size();
    const Vec2 finger = fingerFor(centre(h1), tweezerOffset());
    move(finger);
    EXPECT_EQ(h1->getOpacity(), 254);
    EXPECT_EQ(h2->getOpacity(), 255);
    EXPECT_EQ(h3->getOpacity(), 255);
    const std::vector<ParticleSystem*> after = particlesOf(girl());
    ASSERT_EQ(after.size(), bursts + 1);
    // The new burst is taken to be the last in the list, and it must sit at the position of the
    // plucked hair.
    EXPECT_EQ(after.back()->getPosition(), h1->getPosition());
    EXPECT_EQ(played("jianzi.mp3"), 1u);
    frames(1);
    EXPECT_EQ(tweezers->getFileName(), "browclipper_1.png");

    // The next hair goes at the next move; the icon is still pinching: no sound, no new pinch.
    move(finger + Vec2(1, 1));
    EXPECT_EQ(h2->getOpacity(), 254);
    EXPECT_EQ(h3->getOpacity(), 255);
    EXPECT_EQ(particlesOf(girl()).size(), bursts + 2);
    EXPECT_EQ(played("jianzi.mp3"), 1u);
    // The pinch is over by now and the icon shows its open picture again, so the next pluck may
    // sound and pinch once more.
    wait(0.25f);
    EXPECT_EQ(tweezers->getFileName(), "browclipper1.png");
    move(finger);
    EXPECT_EQ(h3->getOpacity(), 254);
    EXPECT_EQ(played("jianzi.mp3"), 2u);
    wait(1.1f);
    for (Node* h : {h1, h2, h3}) {
        EXPECT_EQ(h->getOpacity(), 0);
        EXPECT_FALSE(h->isVisible());
    }
}

// The held tools' fixed reaches are design units: with the finger at the same place of her face,
// the tips of the tweezers, the needle and the cleansing brush and the clouds and sprays of the
// puffs, the foundation brush, the spray, the shower and the steamer stand at the same place of
// her face on a window of the design's shape at any size, and on a phone's tall frame (the face
// at the width's scale, the held tool at the height's) at the same place of the held tool. The
// needle's and the brush's squares are as wide in the spots' units on every window of the
// design's shape (the needle's on every window).
TEST_F(SpaToolsFaceTest, TheHeldToolsReachTheSamePlaceOnEveryWindow) {
    using Step = void (ButtonMediator::*)(Touch*);
    const struct {
        const char* tool;
        Step step;       // null: the tool's tip, else the spray the step adds
        bool freshPage;  // a new page first (the powder tools share their cloud, the mask tools theirs)
    } tools[] = {{"browclipper1", nullptr, true},
                 {"acne_needle", nullptr, false},
                 {"brush3", nullptr, false},
                 {"qubanpu", &ButtonMediator::toolsFuncQuebanFenpu, false},
                 {"puff3", &ButtonMediator::toolsFuncMianmo, false},
                 {"steamer3_mask", &ButtonMediator::toolsFuncZhenglianqi, false},
                 {"brush6", &ButtonMediator::toolsFuncFendi, true},
                 {"shower1", &ButtonMediator::toolsFuncMianmopentou, false}};
    struct Reach {
        Vec2 onFace, onTool;
        int side;  // the acne tools' square, in the spots' units
    };
    std::map<std::string, Reach> design;
    for (const auto& w : testsupport::kWindowsOfEveryShape)
        for (const auto& t : tools) {
            SCOPED_TRACE(std::string(t.tool) + " at " + std::to_string(static_cast<int>(w.window.width)) + " x " +
                         std::to_string(static_cast<int>(w.window.height)));
            if (t.freshPage) {
                setWindow(w.window.width, w.window.height);
                startSpa();
            }
            Node* face = girl();
            const Vec2 at = face->convertToWorldSpace({384, 600});
            RefPtr<Touch> finger = new Touch(0, at);
            ASSERT_NE(tool(t.tool), nullptr);
            page()->setClickTargetNode(tool(t.tool));
            page()->setDragTargetNode(tool(t.tool));
            page()->onBegin(finger.get());
            Sprite* held = page()->getDragIcon();
            ASSERT_NE(held, nullptr);
            Vec2 reached;
            int side = 0;
            if (t.step) {
                const size_t before = particlesOf(page()).size();
                (page()->*t.step)(finger.get());
                const std::vector<ParticleSystem*> sprays = particlesOf(page());
                ASSERT_EQ(sprays.size(), before + 1);
                reached = page()->convertToWorldSpace(sprays.back()->getPosition());
            } else if (std::string(t.tool) == "browclipper1") {
                reached = page()->tweezersTip(finger.get());
            } else {
                const ButtonMediator::AcneReach acne = page()->acneReach(finger.get(), std::string(t.tool) == "acne_needle", part("acne"));
                reached = acne.tip;
                side = acne.side;
            }
            const Reach got = {face->convertToNodeSpace(reached), held->convertToNodeSpace(reached) - held->convertToNodeSpace(at), side};
            page()->onEndCallBackManural();
            if (!design.count(t.tool)) {
                design[t.tool] = got;
                continue;
            }
            const Reach& want = design[t.tool];
            EXPECT_NEAR(got.onTool.x, want.onTool.x, 0.01f);
            EXPECT_NEAR(got.onTool.y, want.onTool.y, 0.01f);
            if (std::string(t.tool) == "acne_needle") EXPECT_EQ(got.side, want.side);
            if (!w.designShape) continue;
            EXPECT_EQ(got.side, want.side);
            EXPECT_NEAR(got.onFace.x, want.onFace.x, 0.01f);
            EXPECT_NEAR(got.onFace.y, want.onFace.y, 0.01f);
        }
}

TEST_F(SpaToolsFaceTest, TheCleansingBrushScrubsAMarkWithTheMiddleOfItsHead) {
    startSpa();
    for (int i = 1; i <= 6; ++i) pimple(i)->setOpacity(0);  // pricked
    grab("brush3");
    // The pink bristles in the middle of the round head.
    const Vec2 head = drawnOffset("spa_cleansing_brush.png", Color3B(0xf7, 0xb6, 0xc8));
    for (int i = 1; i <= 6; ++i) {
        moveTo(fingerFor(centre(mark(i)), head));
        EXPECT_LT(mark(i)->getOpacity(), 255) << i;
    }
    wait(1.1f);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(mark(i)->getOpacity(), 0) << i;
    up(centre(mark(6)));
}

TEST_F(SpaToolsFaceTest, TheBrowKnifesBladeShavesEveryHairItPasses) {
    startSpa();
    grab("xiumeidao_JQ");
    // The middle of the steel blade.
    const Vec2 blade = drawnOffset("spa_brow_razor.png", Color3B(0xdf, 0xf1, 0xfb));
    for (int i = 1; i <= 5; ++i) {
        moveTo(fingerFor(centre(hair(2, i)), blade));
        EXPECT_LT(hair(2, i)->getOpacity(), 255) << i;
    }
    wait(1.1f);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(hair(2, i)->isVisible()) << i;
    up(centre(hair(2, 5)));
}

TEST_F(SpaToolsFaceTest, TheBrowKnifePlucksAHairAtItsTip) {
    startSpa();
    Node* h = hair(2, 4);
    ASSERT_NE(h, nullptr);
    grab("xiumeidao_JQ");
    move(fingerFor(centre(h), knifeOffset()));
    EXPECT_EQ(h->getOpacity(), 254);
    EXPECT_EQ(played("jianzi.mp3"), 1u);
    wait(1.1f);
    EXPECT_FALSE(h->isVisible());
}

TEST_F(SpaToolsFaceTest, TheNoseStripSticksAtItsOutlineAndLeavesWithTheBlackheadsFourSecondsLater) {
    startSpa();
    Node* outline = part("_bitie_xuxian_sqj");
    Node* strip = part("_bitie_sqj");
    Node* blackheads = part("biziheitou_lxy");
    ASSERT_TRUE(outline && strip && blackheads);
    showPageOf("bitiehe_JQ");
    Node* box = tool("bitiehe_JQ");
    holdUp("bitiehe_JQ");
    EXPECT_TRUE(box->isVisible()) << "the box stays while its strip is carried";
    EXPECT_TRUE(outline->isVisible());
    EXPECT_GT(outline->getNumberOfRunningActions(), 0u) << "the outline blinks";
    EXPECT_FALSE(shadow("bitiehe_JQ")->isVisible());

    moveTo(centre(outline));
    // Reaching the outline ends the drag by itself while the finger is still down; the later up()
    // must find nothing left to drop.
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    EXPECT_EQ(page()->getDragIcon(), nullptr);
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    EXPECT_FALSE(outline->isVisible());
    EXPECT_EQ(played("tiedongxi.mp3"), 1u);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_LT(strip->getOpacity(), 20);
    EXPECT_TRUE(shadow("bitiehe_JQ")->isVisible());
    up(centre(outline));
    // Timeline from the hit (one frame has passed).
    wait(0.5f);
    EXPECT_EQ(strip->getOpacity(), 255);
    wait(2.95f);
    EXPECT_EQ(blackheads->getOpacity(), 255);
    wait(0.1f);
    EXPECT_LT(blackheads->getOpacity(), 255);
    EXPECT_GT(strip->getOpacity(), 200);
    wait(0.5f);
    EXPECT_EQ(blackheads->getOpacity(), 0);
    EXPECT_EQ(strip->getOpacity(), 0);

    // Let go short of the outline: the box's strip flies back and the outline goes.
    holdUp("bitiehe_JQ");
    EXPECT_TRUE(outline->isVisible());
    moveTo(centre(outline) + Vec2(0, 300));
    up(centre(outline) + Vec2(0, 300));
    EXPECT_FALSE(outline->isVisible());
    EXPECT_EQ(outline->getNumberOfRunningActions(), 0u);
    wait(0.4f);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
}

// The lid appears between 3.45 s and 3.55 s after the tape sticks, as the tape begins to fade. It
// is still there once the tape is gone, so the result does not depend on the tape.
TEST_F(SpaToolsFaceTest, TheTapeGivesADoubleEyelidThreeAndAHalfSecondsAfterItSticks) {
    startSpa();
    Node* outline = part("_shuangyanpitie_xuxian_sqj");
    Node* tape = part("_shuangyanpitie_sqj");
    Node* lid = part("shuangyanpi_zb");
    ASSERT_TRUE(outline && tape && lid);
    showPageOf("shuangyanpi_1_JQ");

    // Carried and let go elsewhere: the outline keeps blinking and the eyes stay closed.
    holdUp("shuangyanpi_2_JQ");
    EXPECT_TRUE(outline->isVisible());
    EXPECT_TRUE(eyesClosed());
    moveTo(centre(outline) + Vec2(0, 250));
    up(centre(outline) + Vec2(0, 250));
    wait(0.5f);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_GT(outline->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(eyesClosed());

    // Starts from what the failed drag left, a blinking outline and closed eyes, and uses the
    // other tape tool: sticking has to clear both.
    holdUp("shuangyanpi_1_JQ");
    moveTo(centre(outline));
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    EXPECT_TRUE(tool("shuangyanpi_1_JQ")->isVisible());
    EXPECT_FALSE(outline->isVisible());
    EXPECT_FALSE(eyesClosed());
    EXPECT_EQ(played("tiedongxi.mp3"), 1u);
    up(centre(outline));
    wait(0.5f);
    EXPECT_EQ(tape->getOpacity(), 255);
    wait(2.95f);
    EXPECT_FALSE(lid->isVisible());
    wait(0.1f);
    EXPECT_TRUE(lid->isVisible());
    wait(0.5f);
    EXPECT_EQ(tape->getOpacity(), 0);
    EXPECT_TRUE(lid->isVisible());
}

}  // namespace

namespace {

// Once a tape is on, the outline that shows where a tape goes stays away: a later touch on a
// tape neither shows it nor closes her eyes, and a tape let go beside her leaves nothing
// blinking, on this page or the next.
TEST_F(SpaToolsFaceTest, OnceATapeIsOnItsOutlineNoLongerShows) {
    startSpa();
    Node* outline = part("_shuangyanpitie_xuxian_sqj");
    ASSERT_NE(outline, nullptr);
    holdUp("shuangyanpi_1_JQ");
    ASSERT_TRUE(outline->isVisible());
    moveTo(centre(outline));
    up(centre(outline));
    EXPECT_FALSE(outline->isVisible());
    wait(0.5f);
    for (float seconds : {0.5f, 4.0f}) {  // while the tape sticks, and after the double eyelid shows
        wait(seconds);
        holdUp("shuangyanpi_2_JQ");
        EXPECT_FALSE(outline->isVisible()) << seconds;
        EXPECT_FALSE(eyesClosed()) << seconds;
        moveTo(centre(outline) + Vec2(0, -400));
        up(centre(outline) + Vec2(0, -400));
        wait(0.4f);
        EXPECT_FALSE(outline->isVisible()) << seconds;
        EXPECT_EQ(outline->getNumberOfRunningActions(), 0u) << seconds;
    }
    EXPECT_TRUE(part("shuangyanpi_zb")->isVisible());
}

// A tap begins like a drag and shows the outline, but must undo everything when the finger lifts
// without having moved.
TEST_F(SpaToolsFaceTest, ATapOnTheTapeOrTheNoseStripLeavesHerAsItFoundHer) {
    struct Case {
        const char* tool;
        const char* outline;
        bool eyesClosedBefore;
    };
    for (const Case& c : {Case{"shuangyanpi_1_JQ", "_shuangyanpitie_xuxian_sqj", false},
                          Case{"shuangyanpi_2_JQ", "_shuangyanpitie_xuxian_sqj", true},
                          Case{"bitiehe_JQ", "_bitie_xuxian_sqj", false}}) {
        SCOPED_TRACE(c.tool);
        startSpa();
        Node* outline = part(c.outline);
        ASSERT_NE(outline, nullptr);
        showPageOf(c.tool);
        // Closing the eyes beforehand tells restoring from merely opening: after the tap they must
        // still be shut in this case and open in the others.
        if (c.eyesClosedBefore) GameMain::gameMainInstance->RenwuBiyan();
        const bool shownBefore = outline->isVisible();
        ASSERT_EQ(outline->getNumberOfRunningActions(), 0u);
        const Vec2 at = centre(tool(c.tool));
        down(at);
        frames(3);
        EXPECT_TRUE(outline->isVisible()) << "the touch shows where the tool goes";
        up(at);
        wait(0.7f);
        EXPECT_EQ(page()->getClickTargetNode(), nullptr);
        EXPECT_EQ(outline->isVisible(), shownBefore);
        EXPECT_EQ(outline->getNumberOfRunningActions(), 0u) << "no blink left running";
        // A blink stopped partway could leave the outline half transparent, which its visibility
        // alone would not show.
        EXPECT_EQ(outline->getOpacity(), 255);
        EXPECT_EQ(eyesClosed(), c.eyesClosedBefore);
        EXPECT_TRUE(shadow(c.tool)->isVisible());
    }
}

}  // namespace
