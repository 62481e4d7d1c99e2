// The spa page's face-mask tools through the real game scene: what the brushes, the spray and
// the shower leave in the kept mask picture, the spray's vanishing mask, the fade on a page
// change and the steamer's glow.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "engine/render/Image.h"
#include "game/SpaTestSupport.h"

using namespace engine;
using spatest::SpaTest;

namespace {

using Pixel = std::pair<int, int>;

// Drives the mask tools with simulated touches and compares the kept mask picture, byte by byte,
// with the colour pictures and the blank one. A test picks a spot in the mask's space, turns it
// into a world point, subtracts the held tool's tip offset to get the finger position, and moves
// there. The scene must be running before a spot can be turned into a world point, and a tool must
// be held before its offset can be read. Effects that take time are checked by stepping the clock
// between assertions.
class SpaMaskTest : public SpaTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it sets the search paths through which the two
        // pictures are found.
        SpaTest::SetUp();
        colour1 = Image::createFromFile("mask1.png");
        colour2 = Image::createFromFile("mask2.png");
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pictures without checking them again.
        ASSERT_TRUE(colour1 && colour2);
    }
    // A point of the mask sprite's space whose surroundings (by `margin`) the colour covers.
    Vec2 coveredPoint(int fromX, int fromY, int margin) {
        const Image& c = *colour1;
        // Scans in steps of 4 from the given start. The upper bounds keep x + margin and y +
        // margin inside the picture; the caller must keep fromX at least margin and fromY above
        // it, since y counts from 1 at the bottom row.
        for (int y = fromY; y < c.getHeight() - margin; y += 4)
            for (int x = fromX; x < c.getWidth() - margin; x += 4) {
                bool all = true;
                // Samples nine points, at -margin, 0 and +margin on both axes, not the whole
                // square. The margin is also the loop step, so it must be positive.
                for (int dx = -margin; dx <= margin && all; dx += margin)
                    for (int dy = -margin; dy <= margin && all; dy += margin)
                        all = painted(c, x + dx, y + dy)[3] == 255;
                if (all) return Vec2(static_cast<float>(x), static_cast<float>(y));
            }
        // This failure is not fatal: the test is marked as failed but goes on with the point (0,
        // 0).
        ADD_FAILURE() << "mask1.png covers no such spot";
        return {};
    }
    Vec2 toWorld(const Vec2& maskPoint) { return mask()->convertToWorldSpace(maskPoint); }
    // Where the finger must be for the dragged tool's tip to stand on `tip` (world points): the
    // tip keeps its offset from the finger while the icon keeps its size.
    Vec2 fingerFor(const Vec2& tip, const Vec2& offset) { return tip - offset; }
    // Measures from the icon being dragged, so a tool must be held. 0.7071 is the sine and cosine
    // of 45 degrees. With an icon 100 high at scale 1, brush1's tip lies at (-70.7, 70.7) from the
    // finger, and another brush's at about (-35.4, 49.5).
    Vec2 brushOffset() {
        Sprite* icon = page()->getDragIcon();
        const Vec2 s = GameOther::getNodeToParentScale(icon);
        const float h = icon->getContentSize().height;
        return page()->getDragTargetNode()->getName() == "brush1"
                   ? Vec2(-h * 0.70710677f * s.x, h * 0.70710677f * s.y)
                   : Vec2(-h * 0.5f * 0.70710677f * s.x, h * 0.7f * 0.70710677f * s.y);
    }
    static bool same(const uint8_t* a, const uint8_t* b) { return std::equal(a, a + 4, b); }
    // Collects the pixels that differ from the blank picture; a stamp whose colour equals the
    // blank there would not show up. Here y runs from 1 to the height because painted() reads row
    // height - y, so y = 0 would lie one row past the end.
    std::set<Pixel> paintedPixels(const Image& img) {
        std::set<Pixel> out;
        for (int y = 1; y <= img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x)
                if (!isBlankAt(img, x, y)) out.insert({x, y});
        return out;
    }
    static std::set<Pixel> disc(const Vec2& p, int r) {
        std::set<Pixel> out;
        const int minX = static_cast<int>(p.x - r), maxX = static_cast<int>(p.x + r);
        const int minY = static_cast<int>(p.y - r), maxY = static_cast<int>(p.y + r);
        // maxX - r is the centre cut to a whole pixel, so the distance is measured from that
        // pixel, not from the fractional point. With p.x = 150.5 and r = 20, x runs from 130 to
        // 170 and the centre column is 150.
        for (int x = minX; x <= maxX; ++x)
            for (int y = minY; y <= maxY; ++y)
                if ((x + r - maxX) * (x + r - maxX) + (y + r - maxY) * (y + r - maxY) <= r * r) out.insert({x, y});
        return out;
    }
    static void addBox(std::set<Pixel>& out, const Vec2& c, float hx, float hy) {
        // Both ends are included: half sizes 5 and 20 around a whole-numbered centre give 11 by 41
        // pixels. Nothing is clipped to the picture here, so the caller skips the pixels outside
        // it.
        for (int x = static_cast<int>(c.x - hx); x <= static_cast<int>(c.x + hx); ++x)
            for (int y = static_cast<int>(c.y - hy); y <= static_cast<int>(c.y + hy); ++y) out.insert({x, y});
    }
    void release(const Vec2& at) {
        up(at);
        // Waits out the tool's flight back to the shelf, during which a new touch would be
        // refused.
        wait(0.4f);
    }
    // Picks a mask brush up, touches its tip to `spot` of the mask and puts it back.
    void dab(const std::string& brush, const Vec2& spot) {
        holdUp(brush);
        // Computed after the pick-up because the offset is read from the drag icon, which has to
        // exist by then.
        const Vec2 finger = fingerFor(toWorld(spot), brushOffset());
        move(finger);
        release(finger);
    }

    // The pictures brush1 and brush2 paint from: a stamped pixel takes the bytes found at the same
    // coordinates here.
    RefPtr<Image> colour1, colour2;
};

TEST_F(SpaMaskTest, AStrokeBeginsWithOneDiscWhereTheBrushTipFirstTouches) {
    // Picked up on the shelf, the brush paints nothing; its first move paints one disc at its
    // tip, joined to nothing (no band from the shelf across the face).
    startSpa();
    holdUp("brush1");
    ASSERT_TRUE(isBlank(*keptMask()));
    EXPECT_TRUE(eyesClosed());
    const Vec2 tip = coveredPoint(150, 150, 30);
    move(fingerFor(toWorld(tip), brushOffset()));

    const Image& kept = *keptMask();
    const std::set<Pixel> expected = disc(tip, 20);
    // Equality of the sets works both ways: a missing disc pixel fails, and so does a stray one
    // left on the way from the shelf.
    EXPECT_EQ(paintedPixels(kept), expected);
    for (const Pixel& px : expected) ASSERT_TRUE(same(painted(kept, px.first, px.second), painted(*colour1, px.first, px.second)));
}

TEST_F(SpaMaskTest, LineModeFillsTheGapBetweenTwoMovesWithBars) {
    struct Case {
        Vec2 step;
        bool verticalBars;
    };
    // A step that is wider than high is filled with upright bars set along x. Otherwise, the tie
    // of (30, 30) included, flat bars are set along y. The third case runs leftward, so its slope
    // is negative.
    for (const Case& c : {Case{{40, 10}, true}, Case{{30, 30}, false}, Case{{-25, 35}, false}}) {
        startSpa();
        holdUp("brush1");
        const Vec2 offset = brushOffset();
        const Vec2 tip1 = coveredPoint(120, 180, 45);
        const Vec2 finger1 = fingerFor(toWorld(tip1), offset);
        move(finger1);
        // Copies the bytes, since the kept picture itself goes on changing. The first disc is
        // already in the copy, so later differences come from the second move alone.
        const RefPtr<Image> before = Image::create(keptMask()->getWidth(), keptMask()->getHeight());
        std::copy(keptMask()->getData(), keptMask()->getData() + before->getDataLen(), before->getData());
        move(finger1 + c.step);

        // What this move may paint: the disc at the new tip and the bars from the last tip.
        const Vec2 tip2 = tip1 + c.step;
        std::set<Pixel> expected = disc(tip2, 20);
        const float slope = c.step.y / c.step.x;
        const int steps = static_cast<int>(std::fabs(c.verticalBars ? c.step.x : c.step.y));
        // One bar per unit of the longer axis. For the step (40, 10) the slope is 0.25, so bar 10
        // is centred at tip1 + (10, 2.5). The last bar, 39, stops one unit short of the new tip,
        // where the disc takes over.
        for (int i = 0; i < steps; ++i) {
            if (c.verticalBars) {
                const float s = c.step.x > 0 ? i : -i;
                addBox(expected, {tip1.x + s, tip1.y + s * slope}, 5, 20);
            } else {
                const float s = c.step.y > 0 ? i : -i;
                addBox(expected, {tip1.x + s / slope, tip1.y + s}, 20, 5);
            }
        }
        const Image& kept = *keptMask();
        // Changed pixels must lie inside the stamps, but they need not fill them, because the
        // first disc already covers part of the area. The second loop therefore checks the colour
        // of the stamp pixels, old or new.
        int fresh = 0;
        for (int y = 1; y <= kept.getHeight(); ++y)
            for (int x = 0; x < kept.getWidth(); ++x) {
                const bool changed = !same(painted(kept, x, y), painted(*before, x, y));
                if (changed) {
                    ++fresh;
                    EXPECT_TRUE(expected.count({x, y})) << "painted outside the stamps at " << x << "," << y;
                }
            }
        // Without this, a move that painted nothing would pass the check for stray pixels.
        EXPECT_GT(fresh, 0);
        for (const Pixel& px : expected) {
            if (px.first < 0 || px.first >= kept.getWidth() || px.second < 1 || px.second > kept.getHeight()) continue;
            ASSERT_TRUE(same(painted(kept, px.first, px.second), painted(*colour1, px.first, px.second)))
                << "stamp pixel " << px.first << "," << px.second << " not painted, step " << c.step.x << ","
                << c.step.y;
        }
        release(finger1 + c.step);
    }
}

TEST_F(SpaMaskTest, TwoBrushesPaintTheirColoursOnOneMask) {
    startSpa();
    const Vec2 spot1 = coveredPoint(110, 150, 30), spot2 = coveredPoint(250, 150, 30);
    dab("brush1", spot1);
    dab("brush2", spot2);

    const Image& kept = *keptMask();
    const int x1 = static_cast<int>(spot1.x), y1 = static_cast<int>(spot1.y);
    const int x2 = static_cast<int>(spot2.x), y2 = static_cast<int>(spot2.y);
    // Read after both dabs, so this also shows that the second brush left the first one's paint in
    // place.
    EXPECT_TRUE(same(painted(kept, x1, y1), painted(*colour1, x1, y1)));
    EXPECT_TRUE(same(painted(kept, x2, y2), painted(*colour2, x2, y2)));
    EXPECT_FALSE(same(painted(*colour1, x1, y1), painted(*colour2, x1, y1))) << "the two colours must differ";
    // The sprite shows the kept picture, not the blank file.
    EXPECT_NE(mask()->getFileName(), "mianmo_kongbai.png");
}

TEST_F(SpaMaskTest, EachShowerPassKeepsSixtyPercentOfAPixelsDistanceToTheBlank) {
    startSpa();
    const Vec2 spot = coveredPoint(150, 150, 40);
    dab("brush1", spot);
    const int x = static_cast<int>(spot.x), y = static_cast<int>(spot.y);
    uint8_t expect[4];
    // Takes the bytes out of the picture now, because the passes below change that pixel.
    std::copy(painted(*keptMask(), x, y), painted(*keptMask(), x, y) + 4, expect);
    ASSERT_EQ(expect[3], 255);

    holdUp("shower1");
    Sprite* icon = page()->getDragIcon();
    const Vec2 s = GameOther::getNodeToParentScale(icon);
    const float w = icon->getContentSize().width, h = icon->getContentSize().height;
    const Vec2 a = icon->getAnchorPoint();
    const float k = GameOther::getWindowSmallScale(), s20 = 0.34202012f, c20 = 0.9396926f;
    // Offset from the finger to the water's head for an icon tilted by 20 degrees, whose sine and
    // cosine are s20 and c20. The lengths count from the anchor, and the shift of 20 follows the
    // window scale. Subtracting it from the target gives the finger position.
    const Vec2 head(-(h * (1 - a.y) * s20 * s.x + w * a.x * s20 * s.x - 20 * k),
                    h * (1 - a.y) * c20 * s.y - w * a.x * s20 * s.x - 20 * k);
    const Vec2 finger = toWorld(spot) - head;
    const int spraysBefore = particleCount(page());
    for (int pass = 1; pass <= 3; ++pass) {
        // Repeating a move to the same point still counts as another pass.
        move(finger);
        const uint8_t* blank = painted(blankMask(), x, y);
        for (int i = 0; i < 4; ++i) {
            const float kept = static_cast<float>(expect[i]) * 0.6f;
            const float moved = static_cast<float>(blank[i]) * 0.4f;
            // The fraction is dropped on each pass, so the passes must be followed one by one. A
            // byte of 255 over a blank byte of 0 goes 153, 91, 54, while multiplying by 0.6 three
            // times at once would give 55.
            expect[i] = static_cast<uint8_t>(kept + moved);
        }
        const uint8_t* now = painted(*keptMask(), x, y);
        EXPECT_TRUE(same(now, expect)) << "pass " << pass << ": alpha " << int(now[3]) << ", expected "
                                       << int(expect[3]);
    }
    EXPECT_EQ(particleCount(page()), spraysBefore + 1) << "one water spray for the drag";
    up(finger);
    EXPECT_FALSE(eyesClosed());
}

TEST_F(SpaMaskTest, TheSpraysMaskVanishesSevenTenthsOfASecondAfterRelease) {
    startSpa();
    const int spraysBefore = particleCount(page());
    holdUp("puff3");
    const Vec2 at = centre(tool("puff3"));
    for (int i = 1; i <= 6; ++i) {
        move(at + Vec2(10.0f * i, 300 + 5.0f * i));
        frames(1);
    }
    EXPECT_EQ(particleCount(page()), spraysBefore + 1);
    EXPECT_TRUE(eyesClosed());
    ASSERT_FALSE(isBlank(*keptMask()));
    up(at + Vec2(60, 330));
    EXPECT_FALSE(eyesClosed());
    wait(0.3f);
    EXPECT_EQ(particleCount(mask()), 1) << "the sparkle of the vanishing mask";
    wait(0.3f);
    EXPECT_LT(mask()->getOpacity(), 200);
    // The picture is kept while the sprite fades; clearing it sooner would make the mask disappear
    // before the fade ends.
    EXPECT_FALSE(isBlank(*keptMask()));
    wait(0.15f);
    EXPECT_TRUE(isBlank(*keptMask()));
    // Opacity is back at full along with the blank picture, or the next stroke would be painted on
    // a faded sprite.
    EXPECT_EQ(mask()->getOpacity(), 255);
    EXPECT_EQ(mask()->getFileName(), "mianmo_kongbai.png");

    // A second drag makes its own spray.
    wait(1.0f);
    // Counted afresh, since the first spray may have ended by now. Two moves follow, yet one spray
    // is expected.
    const int sprays = particleCount(page());
    holdUp("puff3");
    move(at + Vec2(10, 300));
    move(at + Vec2(20, 310));
    EXPECT_EQ(particleCount(page()), sprays + 1);
    up(at + Vec2(20, 310));
}

TEST_F(SpaMaskTest, APageChangeFadesTheMaskOutAndTheNextStrokeStartsBlank) {
    startSpa();
    const Vec2 spot1 = coveredPoint(110, 150, 30), spot2 = coveredPoint(250, 150, 30);
    dab("brush1", spot1);
    ASSERT_FALSE(isBlank(*keptMask()));

    swipe(-130);
    // Unlike the release of the spray, a page change blanks the kept picture at once, while the
    // sprite goes on fading from what it last showed.
    EXPECT_TRUE(isBlank(*keptMask()));
    wait(0.5f);
    EXPECT_GT(mask()->getOpacity(), 60);
    EXPECT_LT(mask()->getOpacity(), 200);
    wait(0.55f);
    EXPECT_EQ(mask()->getOpacity(), 255);
    EXPECT_EQ(mask()->getFileName(), "mianmo_kongbai.png");

    // Back on the first page, a new stroke shows only itself.
    swipe(130);
    wait(1.1f);
    // The brush has to be back at its place on the first page before it can be held again.
    ASSERT_FLOAT_EQ(strip()->getPositionX(), 0);
    dab("brush1", spot2);
    const Image& kept = *keptMask();
    // The old spot must stay blank: paint from before the page change may not return with the new
    // stroke.
    EXPECT_TRUE(isBlankAt(kept, static_cast<int>(spot1.x), static_cast<int>(spot1.y)));
    EXPECT_FALSE(isBlankAt(kept, static_cast<int>(spot2.x), static_cast<int>(spot2.y)));
}

TEST_F(SpaMaskTest, TheSteamerFadesTheGlowInAndTheDullSkinOutAfterRelease) {
    startSpa();
    Node* glow = GameReaderManager::getNodeFromParent(girl(), "mianmo3_mask");
    Node* dull = GameReaderManager::getNodeFromParent(girl(), "mianmo3");
    ASSERT_TRUE(glow && dull);
    EXPECT_FALSE(glow->isVisible());
    const int before = particleCount(page());
    holdUp("steamer3_mask");
    EXPECT_TRUE(page()->getDragIcon()->getAnchorPoint() == Vec2(0.5f, 0.15f));
    const Vec2 at = centre(tool("steamer3_mask")) + Vec2(20, 300);
    move(at);
    EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(glow->getOpacity(), 0);
    const int after = particleCount(page());
    EXPECT_EQ(after, before + 1);
    ParticleSystem* steam = nullptr;
    for (const auto& c : page()->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) steam = p;
    ASSERT_NE(steam, nullptr);
    EXPECT_EQ(steam->getPosition(), at + Vec2(0, 100 * GameOther::getWindowSmallScale()));
    wait(1.0f);
    move(at + Vec2(10, 10));
    EXPECT_EQ(particleCount(page()), after) << "later moves only move the steam";
    // Half opacity after one second means a fade of two seconds that the second move did not
    // restart. A restart would leave the glow near 134 after the next 1.05 s instead of 255.
    EXPECT_NEAR(glow->getOpacity(), 128, 8);
    wait(1.05f);
    EXPECT_EQ(glow->getOpacity(), 255);
    up(at + Vec2(10, 10));
    // The release stops the emitter at once, but the dull skin waits: it is still full after 1.9 s
    // and gone by 3.05 s.
    EXPECT_FALSE(steam->isActive());
    wait(1.9f);
    EXPECT_EQ(dull->getOpacity(), 255);
    wait(1.15f);
    EXPECT_EQ(dull->getOpacity(), 0);
}

}  // namespace
