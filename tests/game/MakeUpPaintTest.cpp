// The makeup brushes on the girl's face: each family paints its layer at its tip, with the colour
// its name numbers; clearing the face; capturing the face for the dress-up page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "game/MakeUpTestSupport.h"
#include "game/app/MenuLayer.h"
#include "game/core/GameData.h"
#include "game/pages/makeup/MakeUpMediator.h"
#include "game/pages/makeup/MakeUpTools.h"

using namespace engine;

namespace {

// Checks the makeup brushes pixel by pixel against the picture files they paint from. A tool's
// name selects its family through makeUpToolOf, makeUpTip turns the finger's place and the held
// icon into the painting point, and DrawImageManager keeps one painting for each blank file, into
// which discs of the colour file are stamped. The tests drive these through real pick-ups and
// moves, then compare the kept painting or the screen with freshly loaded files. DrawImageManager
// and GameData are shared instances, so paintings are reset before they are compared afresh and
// captures are dropped at the end.
class MakeUpPaintTest : public makeuptest::MakeUpTest {};

// Whether `kept` is `blank` everywhere but in the disc of radius r that a stamp at `p` (a point
// of the layer) covers, where it is `colour`. Also says whether the disc showed any change.
::testing::AssertionResult isOneDisc(const Image& kept, const Image& blank, const Image& colour, Vec2 p, int r,
                                     bool& discChanged) {
    const int w = kept.getWidth(), h = kept.getHeight();
    // Adding r before the cast and taking it off after makes the rounding go downward for points
    // slightly outside the layer too: with r = 10, -0.5 gives 9 - 10 = -1, where a plain cast
    // would give 0.
    const int cx = static_cast<int>(p.x + r) - r, cy = static_cast<int>(p.y + r) - r;
    discChanged = false;
    int wrong = 0;
    // Layer y grows upward while image rows grow downward, so y = h is row 0 and y = 1 is the last
    // row.
    for (int y = 1; y <= h; ++y)
        for (int x = 0; x < w; ++x) {
            // The rim belongs to the disc: with r = 10 the offset (6, 8) gives 100 and is in, (7,
            // 8) gives 113 and is out.
            const bool in = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            const uint8_t* want = (in ? colour : blank).pixel(x, h - y);
            // Compares the two files, not the painting: if colour and blank agree all over the
            // disc, a match would prove nothing, and the caller is told so.
            if (in && !std::equal(want, want + 4, blank.pixel(x, h - y))) discChanged = true;
            // All four channels must match exactly; one differing byte makes the pixel wrong.
            if (!std::equal(want, want + 4, kept.pixel(x, h - y))) ++wrong;
        }
    if (wrong) return ::testing::AssertionFailure() << wrong << " pixels differ from one disc at (" << cx << ", " << cy << ")";
    return ::testing::AssertionSuccess();
}

using makeuptest::maxDifferenceOf;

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
    // Both lipsticks show on mouth_kongbai, but their painting is kept under chushimouth.png. They
    // also share the numbered mouth pictures: old lipstick 1 paints mouth1, new brush 1 paints
    // mouth7.
    const Case cases[] = {
        {"eyeliner_pencil1", "chushiyanxian_makeup", "chushiyanxian_makeup.png", "eyeliner1.png", nullptr,
         {160, 40}, {0.5f, 0.5f}, 10, {446, 821}, {375.2893f, 891.7107f}},
        {"eyebrow_pencil2", "chushieyebrows", "chushieyebrows.png", "eyebrows2.png", "eyebrows1.png",
         {40, 160}, {0.5f, 0.5f}, 10, {451, 877}, {380.2893f, 947.7107f}},
        {"eyelash_brush7", "eyelash_kongbai", "eyelash_kongbai.png", "eyelash7.png", "eyelash1.png",
         {40, 160}, {0.5f, 0.15f}, 10, {456, 759}, {335.7918f, 879.2082f}},
        {"eyeshadow_brush5", "eyeshadow_kongbai", "eyeshadow_kongbai.png", "eyeshadow5.png", "eyeshadow6.png",
         {40, 160}, {1.0f, 0.2f}, 20, {496, 792}, {376.6129f, 905.1371f}},
        {"eyeshadow_brush6", "eyeshadow_kongbai", "eyeshadow_kongbai.png", "eyeshadow6.png", "eyeshadow5.png",
         {160, 40}, {0.8f, 0.5f}, 20, {477, 806}, {378.0051f, 904.9949f}},
        {"blush_brush3", "blush_kongbai", "blush_kongbai.png", "blush3.png", "blush1.png",
         {40, 160}, {0.5f, 0.15f}, 30, {440, 680}, {357.2918f, 725.2082f}},
        {"old_lipstick1", "mouth_kongbai", "chushimouth.png", "mouth1.png", "mouth7.png",
         {40, 160}, {0.5f, 0.2f}, 15, {605, 555}, {468.75f, 662.3141f}},
        {"new_lipstick_brush1", "mouth_kongbai", "chushimouth.png", "mouth7.png", "mouth1.png",
         {40, 160}, {0.5f, 0.15f}, 15, {600, 549}, {479.7918f, 669.2082f}},
    };
    DrawImageManager* paint = DrawImageManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Loaded anew from the files, so the references cannot contain anything painted by an
        // earlier case.
        RefPtr<Image> blank = Image::createFromFile(c.blank), colour = Image::createFromFile(c.colour);
        ASSERT_TRUE(blank && colour);
        pickUp(c.tool, c.icon);
        Sprite* icon = page()->getDragIcon();
        EXPECT_NEAR(icon->getAnchorPoint().x, c.anchor.x, 1e-6);
        EXPECT_NEAR(icon->getAnchorPoint().y, c.anchor.y, 1e-6);
        const MakeUpTool* family = makeUpToolOf(c.tool);
        ASSERT_NE(family, nullptr);
        // The expected tips are written out as numbers so that a changed offset shows. For the
        // eyeliner, a touch at (446, 821) lands at (375.29, 891.71), which is 70.71 to the left
        // and 70.71 up.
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
        // Uses the table's tip, not the computed one, so the painted disc is checked independently
        // of the makeUpTip call above.
        const Vec2 at = shown->convertToNodeSpace(c.tip);
        bool changed = false;
        EXPECT_TRUE(isOneDisc(*paint->getDrawImageIcon(c.blank), *blank, *colour, at, c.radius, changed));
        EXPECT_TRUE(changed) << "the tip's disc shows nothing of " << c.colour;
        if (c.other) {
            // The neighbouring colour must fail the same comparison; otherwise a brush that picked
            // the wrong number could go unnoticed.
            RefPtr<Image> other = Image::createFromFile(c.other);
            bool unused = false;
            EXPECT_FALSE(isOneDisc(*paint->getDrawImageIcon(c.blank), *blank, *other, at, c.radius, unused))
                << c.other << " paints the same there";
        }
        // The release ends the stroke: the brush paints no more.
        release();
        // Taken between the release and the next move, so any difference found comes from that
        // move alone.
        RefPtr<Image> before = Image::create(blank->getWidth(), blank->getHeight());
        *before = *paint->getDrawImageIcon(c.blank);
        // Goes straight to the manager, past the page. The largest disc has radius 30, so a stroke
        // still alive would colour new pixels 40 units further on.
        paint->onMovedTouch(at + Vec2(40, 0));
        EXPECT_EQ(maxDifferenceOf(*paint->getDrawImageIcon(c.blank), *before), 0);
        // Cases share blanks, such as the two eyeshadow brushes and the two lipsticks, so each one
        // leaves a fresh blank behind.
        paint->initDrawImage(c.blank);
    }
}

// The tips' fixed offsets are design units: on a window of the design's shape at any size a
// finger at the same place of her face paints the same place of the layer, and on a phone's
// tall frame (the face at the width's scale, the held brush at the height's) the tip keeps to
// the same place of the held brush.
TEST_F(MakeUpPaintTest, EachTipLandsAtTheSamePlaceOnEveryWindow) {
    const char* tools[] = {"eyeliner_pencil1", "eyebrow_pencil2", "eyelash_brush7", "eyeshadow_brush5",
                           "eyeshadow_brush6", "blush_brush3",    "old_lipstick1",  "new_lipstick_brush1"};
    struct Landing {
        // onLayer is the tip in the layer's own units; onBrush is the way from the finger to the
        // tip in the held icon's units. Both are free of the window's scale.
        Vec2 onLayer, onBrush;
    };
    // Filled by the first window in the list, which all later ones are compared with; the layer
    // comparison makes sense as long as that window has the design's shape.
    std::map<std::string, Landing> design;
    for (const auto& w : testsupport::kWindowsOfEveryShape) {
        startMakeUp(w.window.width, w.window.height);
        for (const char* name : tools) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(static_cast<int>(w.window.width)) + " x " +
                         std::to_string(static_cast<int>(w.window.height)));
            const MakeUpTool* family = makeUpToolOf(name);
            ASSERT_NE(family, nullptr);
            Sprite* canvas = layer(family->tipLayer);
            ASSERT_NE(canvas, nullptr);
            // The layer's centre is the same place on her face at any scale, which makes the
            // landings comparable.
            const Vec2 touch = canvas->convertToWorldSpace({canvas->getContentSize().width / 2, canvas->getContentSize().height / 2});
            RefPtr<Touch> finger = new Touch(0, touch);
            // Sets the target and begins the drag by hand instead of holding a tool on the strip,
            // so the strip's position and the page shown play no part.
            page()->setDragTargetNode(strip(name));
            page()->onBegin(finger.get());
            Sprite* icon = page()->getDragIcon();
            ASSERT_NE(icon, nullptr);
            const Vec2 tip = makeUpTip(*family, touch, icon);
            const Landing got = {canvas->convertToNodeSpace(tip), icon->convertToNodeSpace(tip) - icon->convertToNodeSpace(touch)};
            // Ends the drag, so the next tool does not begin with this one still held.
            page()->onEndCallBackManural();
            if (!design.count(name)) {
                design[name] = got;
                continue;
            }
            const Landing& want = design[name];
            EXPECT_NEAR(got.onBrush.x, want.onBrush.x, 0.01f);
            EXPECT_NEAR(got.onBrush.y, want.onBrush.y, 0.01f);
            // On other shapes face and brush scale differently, so the tip rightly meets another
            // place of the layer and just the brush offset is compared.
            if (!w.designShape) continue;
            EXPECT_NEAR(got.onLayer.x, want.onLayer.x, 0.01f);
            EXPECT_NEAR(got.onLayer.y, want.onLayer.y, 0.01f);
        }
    }
}

TEST_F(MakeUpPaintTest, EveryBrushOnTheStripHasItsColourInItsLayersSize) {
    startMakeUp(768, 1024);
    // Indexed by family, so MAKEUP_NEWCHUNCAI has to stay the highest family value; a higher one
    // would write past the end.
    bool families[MAKEUP_NEWCHUNCAI + 1] = {};
    int brushes = 0;
    for (const auto& p : MakeUpMediator::_node->getChildren())
        for (const auto& t : p->getChildren()) {
            // Shadows ("_" + the tool's name) never take a touch.
            const MakeUpTool* tool = t->getName()[0] == '_' ? nullptr : makeUpToolOf(t->getName());
            // Boxes, bottles and other things without a family are passed over.
            if (!tool) continue;
            ++brushes;
            families[tool->family] = true;
            const std::string colourFile = makeUpColourFile(*tool, t->getName());
            RefPtr<Image> blank = Image::createFromFile(tool->blank), colour = Image::createFromFile(colourFile);
            ASSERT_TRUE(blank) << tool->blank;
            ASSERT_TRUE(colour) << t->getName() << " paints " << colourFile << ", which is missing";
            // A stamp takes each pixel from the same coordinates of the colour file, so a file of
            // another size would shift the colour or be read outside its bounds.
            EXPECT_EQ(colour->getWidth(), blank->getWidth()) << colourFile;
            EXPECT_EQ(colour->getHeight(), blank->getHeight()) << colourFile;
            // The layer shown and the one that places the tip must both measure the blank's
            // pixels, since a point in the layer's units is used directly as a pixel position.
            for (const char* shown : {tool->layer, tool->tipLayer}) {
                Sprite* s = layer(shown);
                ASSERT_NE(s, nullptr) << shown;
                EXPECT_EQ(s->getContentSize(), Size(static_cast<float>(blank->getWidth()), static_cast<float>(blank->getHeight())))
                    << shown;
            }
        }
    // 51 brushes in all. A renamed brush that no longer matches a family is skipped silently by
    // the loop above, and this total is what reveals it.
    EXPECT_EQ(brushes, 1 + 6 + 12 + 10 + 10 + 6 + 6);
    for (bool present : families) EXPECT_TRUE(present);
}

TEST_F(MakeUpPaintTest, ThePencilsPaintUnderTheirDrawnPoints) {
    startMakeUp();
    // The eyeliner pen lies along x with its point at the left; a brow pencil stands up with its
    // point at the top.
    for (const char* name : {"eyeliner_pencil1", "eyebrow_pencil4"}) {
        SCOPED_TRACE(name);
        Sprite* tool = strip(name);
        ASSERT_NE(tool, nullptr);
        pickUp(name, tool->getContentSize());
        wait(0.35f);
        Sprite* icon = page()->getDragIcon();
        RefPtr<Image> picture = Image::createFromFile(std::string(name) == "eyeliner_pencil1" ? "makeup_eyeliner_pen.png"
                                                                                             : "makeup_eyebrow_pencil4.png");
        ASSERT_TRUE(picture);
        // The longer side tells how the tool lies: the pen is searched by columns from the left, a
        // pencil by rows from the top.
        const bool alongX = picture->getWidth() > picture->getHeight();
        // The outermost opaque pixels at the pointed end, and the middle of them.
        int first = -1, from = -1, to = -1;
        const int outer = alongX ? picture->getWidth() : picture->getHeight();
        const int across = alongX ? picture->getHeight() : picture->getWidth();
        // The outer loop stops after the first line holding an opaque pixel, but the inner one
        // runs that line to its end so that from and to span the whole point.
        for (int a = 0; a < outer && first < 0; ++a)
            for (int b = 0; b < across; ++b) {
                const uint8_t* px = alongX ? picture->pixel(a, b) : picture->pixel(b, a);
                if (px[3] < 128) continue;
                first = a;
                if (from < 0) from = b;
                to = b;
            }
        ASSERT_GE(first, 0);
        // The + 1 counts the last pixel's far edge: opaque pixels 18 to 21 span 18 to 22, with
        // their middle at 20.
        const float mid = (from + to + 1) * 0.5f;
        // Turns image rows into the node's upward y and aims at the pixel's centre. In a picture
        // 160 high, a point first seen in row 3 lies at y = 156.5.
        const Vec2 drawn = alongX ? Vec2(first + 0.5f, picture->getHeight() - mid) : Vec2(mid, picture->getHeight() - first - 0.5f);
        const Vec2 point = icon->convertToWorldSpace(drawn);
        const Vec2 tip = makeUpTip(*makeUpToolOf(name), finger, icon);
        // A small gap is allowed, because the tip comes from fixed offsets and not from the
        // picture.
        EXPECT_LT(point.distance(tip), 4.0f) << "tip at (" << tip.x << ", " << tip.y << "), point drawn at (" << point.x
                                             << ", " << point.y << ")";
        release();
    }
}

TEST_F(MakeUpPaintTest, ANameOfNoFamilyPaintsNothing) {
    startMakeUp();
    const char* blanks[] = {"chushiyanxian_makeup.png", "chushieyebrows.png", "eyelash_kongbai.png",
                            "eyeshadow_kongbai.png", "blush_kongbai.png", "chushimouth.png"};
    DrawImageManager* paint = DrawImageManager::getInstance();
    // Starts from clean paintings, so the comparison at the end sees just what these drags did.
    for (const char* b : blanks) paint->initDrawImage(b);
    std::vector<Vec2> path;
    // Eleven points from (300, 700) to (600, 950), across the face where a real brush would leave
    // paint.
    for (int i = 0; i <= 10; ++i) path.push_back({300.0f + 30 * i, 700.0f + 25 * i});
    // Three of these begin like a brush family's names, so a match on the first word alone would
    // wrongly accept them.
    for (const char* name : {"eyeliner_bottle1", "eyeshadow_box3", "new_lipstick_box2", "hairbox"}) {
        EXPECT_EQ(makeUpToolOf(name), nullptr) << name;
        ASSERT_NE(strip(name), nullptr) << name;
        dragByHand(strip(name), path);
    }
    for (const char* b : blanks) {
        RefPtr<Image> file = Image::createFromFile(b);
        const Image* kept = paint->getDrawImageIcon(b);
        EXPECT_EQ(maxDifferenceOf(*kept, *file), 0) << b;
    }
}

TEST_F(MakeUpPaintTest, RefreshPutsEveryPaintedLayerBackToItsBlankAndLeavesTheEyeColour) {
    startMakeUp();
    // Set by hand, so the last check can tell a kept eye colour from one put back to its default.
    layer("chushieye")->setTexture("eye4.png");
    const struct {
        const char* tool;
        Vec2 at;
    } strokes[] = {{"eyeliner_pencil1", {446, 821}}, {"eyebrow_pencil2", {451, 877}}, {"eyelash_brush7", {456, 759}},
                   {"eyeshadow_brush5", {496, 792}}, {"blush_brush3", {440, 680}}, {"new_lipstick_brush1", {600, 549}}};
    // The touches are those of the first test, whose tips are known to land on their layers; each
    // stroke then runs 30 units to the right.
    for (const auto& s : strokes) {
        pickUp(s.tool, {40, 160});
        for (int i = 0; i <= 6; ++i) moveTo(s.at + Vec2(i * 5.0f, 0));
        release();
    }
    // What a layer shows and which painting it belongs to are separate: mouth_kongbai goes back to
    // its own empty picture, while the lip painting is kept under chushimouth.png.
    const struct {
        const char* layer;
        const char* blank;  // what it shows again
        const char* kept;   // the painting reset
    } layers[] = {{"chushiyanxian_makeup", "chushiyanxian_makeup.png", "chushiyanxian_makeup.png"},
                  {"chushieyebrows", "chushieyebrows.png", "chushieyebrows.png"},
                  {"eyelash_kongbai", "eyelash_kongbai.png", "eyelash_kongbai.png"},
                  {"eyeshadow_kongbai", "eyeshadow_kongbai.png", "eyeshadow_kongbai.png"},
                  {"blush_kongbai", "blush_kongbai.png", "blush_kongbai.png"},
                  {"mouth_kongbai", "mouth_kongbai.png", "chushimouth.png"},
                  {"chushimouth", "chushimouth.png", "chushimouth.png"}};
    DrawImageManager* paint = DrawImageManager::getInstance();
    TextureCache& textures = TextureCache::getInstance();
    // Proves that each layer was really painted, since a refresh that did nothing would otherwise
    // pass. chushimouth is left out because the lip painting shows on mouth_kongbai.
    for (const auto& l : layers)
        if (std::string(l.layer) != "chushimouth") {
            EXPECT_NE(layer(l.layer)->getTexture(), textures.addSpriteImage(l.blank)) << l.layer << " was never painted";
            EXPECT_NE(maxDifferenceOf(*paint->getDrawImageIcon(l.kept), *Image::createFromFile(l.kept)), 0) << l.kept;
        }
    page()->refresh();
    for (const auto& l : layers) {
        // The cache hands back the same texture for the same file, so comparing pointers tells the
        // plain blank from a painted texture.
        EXPECT_EQ(layer(l.layer)->getTexture(), textures.addSpriteImage(l.blank)) << l.layer;
        EXPECT_EQ(maxDifferenceOf(*paint->getDrawImageIcon(l.kept), *Image::createFromFile(l.kept)), 0) << l.kept;
    }
    EXPECT_EQ(layer("chushieye")->getTexture(), textures.addSpriteImage("eye4.png"));
}

TEST_F(MakeUpPaintTest, TheCaptureIsTheFaceAsDrawnWithItsPaintingAndWithoutTheHair) {
    // At this window size the face's world box serves directly as a pixel box in the frame read
    // back.
    startMakeUp(768, 1024);
    // Blush on her left cheek and lips, so the capture has painting in it.
    for (const char* name : {"blush_brush1", "new_lipstick_brush3"}) {
        pickUp(name, {40, 160});
        const Vec2 aim = std::string(name) == "blush_brush1" ? Vec2(280, 590) : Vec2(380, 535);
        // The tip for a touch at the origin is the brush's bare offset; taking it from the aim
        // gives the touch that puts the tip there. For the blush, about (-82.7, 45.2), the aim
        // (280, 590) needs a touch at about (362.7, 544.8).
        const Vec2 reach = makeUpTip(*makeUpToolOf(name), {0, 0}, page()->getDragIcon());
        for (int i = 0; i <= 6; ++i) moveTo(aim + Vec2(i * 4.0f, 0) - reach);
        release();
    }
    Sprite* face = static_cast<Sprite*>(layer("chushimouth")->getParent());
    const Rect box = face->getWorldBoundingBox();
    auto frameOfFace = [&] {
        // A frame has to be drawn first, or the picture read would still show the earlier
        // visibility.
        frames(1);
        RefPtr<Image> frame = gl()->readFrame();
        RefPtr<Image> out = Image::create(static_cast<int>(box.size.width), static_cast<int>(box.size.height));
        // Frame rows count from the top, so the box's upper edge is turned over: with a frame 1024
        // high, a top at y = 700 is row 324.
        const int left = static_cast<int>(box.getMinX()), top = frame->getHeight() - static_cast<int>(box.getMaxY());
        for (int y = 0; y < out->getHeight(); ++y)
            std::copy(frame->pixel(left, top + y), frame->pixel(left, top + y) + out->getWidth() * 4, out->pixel(0, y));
        return out;
    };
    RefPtr<Image> withHair = frameOfFace();
    for (const char* over : {"hair", "earring", "necklace"}) girl()->getChildByName(over)->setVisible(false);
    RefPtr<Image> bare = frameOfFace();
    // The hair is back before the capture, so the capture itself has to leave it out.
    for (const char* over : {"hair", "earring", "necklace"}) girl()->getChildByName(over)->setVisible(true);

    page()->decodePrintScreenFace();
    RefPtr<RenderTarget> first = GameData::getInstance()->getMakeUpRender();
    ASSERT_NE(first, nullptr);
    RefPtr<Image> captured = first->newImage();
    ASSERT_EQ(captured->getWidth(), bare->getWidth());
    ASSERT_EQ(captured->getHeight(), bare->getHeight());
    // Where the face is opaque the capture shows what the screen showed without the hair in front.
    int opaque = 0, coveredByHair = 0, worst = 0;
    for (int y = 0; y < captured->getHeight(); ++y)
        for (int x = 0; x < captured->getWidth(); ++x) {
            const uint8_t* c = captured->pixel(x, y);
            // Half-transparent edges blend with the background on screen but not in the capture,
            // so just the opaque pixels can be compared.
            if (c[3] != 255) continue;
            ++opaque;
            const uint8_t *b = bare->pixel(x, y), *h = withHair->pixel(x, y);
            for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(c[i] - b[i]));
            // Counts the pixels the hair changes on screen, which are the ones where a capture
            // that included it would differ.
            coveredByHair += !std::equal(b, b + 3, h);
        }
    EXPECT_GT(opaque, 100000);
    EXPECT_GT(coveredByHair, 1000) << "the hair covers none of the face: the comparison proves nothing";
    EXPECT_LE(worst, 2);
    // The painting is in it: the lips are the brush's colour, not the natural ones.
    RefPtr<Image> lips = Image::createFromFile("mouth9.png"), natural = Image::createFromFile("chushimouth.png");
    // The new lipstick brush 3 paints mouth9, as brush 1 paints mouth7. The same pixel is read
    // from all three pictures, which works because the mouth files and the capture share one
    // coordinate frame.
    const uint8_t *want = lips->pixel(200, 395), *was = natural->pixel(200, 395), *got = captured->pixel(200, 395);
    // Were the two lip colours equal at this pixel, the check below could not tell paint from bare
    // lips.
    ASSERT_FALSE(std::equal(want, want + 3, was));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2) << i;
    // On screen a copy of the face stands in for it, with its painting (the robe behind it moves).
    for (const char* over : {"hair", "earring", "necklace"}) girl()->getChildByName(over)->setVisible(false);
    // Taken after the capture with the same things hidden as in the bare frame, so any opaque face
    // pixel that differs was changed by capturing.
    RefPtr<Image> standIn = frameOfFace();
    int moved = 0;
    for (int y = 0; y < captured->getHeight(); ++y)
        for (int x = 0; x < captured->getWidth(); ++x)
            if (captured->pixel(x, y)[3] == 255 && !std::equal(standIn->pixel(x, y), standIn->pixel(x, y) + 3, bare->pixel(x, y)))
                ++moved;
    EXPECT_EQ(moved, 0);

    // A second capture replaces the first, which nothing holds any more but this test.
    page()->decodePrintScreenFace();
    RenderTarget* second = GameData::getInstance()->getMakeUpRender();
    ASSERT_NE(second, nullptr);
    // The first capture is still held here, so its address cannot have been used again and
    // different pointers mean a new target.
    EXPECT_NE(second, first.get());
    // The one reference left is this test's own, so GameData let go of the old capture when it
    // took the new one.
    EXPECT_EQ(first->getReferenceCount(), 1);
    // Equal pixels show that capturing leaves the face as it was, ready to be captured again.
    EXPECT_EQ(maxDifferenceOf(*second->newImage(), *captured), 0);
    // GameData outlives the test, so the capture is dropped here instead of being carried into the
    // next one.
    GameData::getInstance()->setMakeUpRender(nullptr);
}

TEST_F(MakeUpPaintTest, TheNextArrowCapturesTheFaceBeforeTheLoadingPicture) {
    startMakeUp(768, 1024);
    // Emptied first, so a capture found after the tap must come from the tap.
    GameData::getInstance()->setMakeUpRender(nullptr);
    Sprite* next = MenuLayer::backMenuSprite;
    ASSERT_NE(next, nullptr);
    tap(next->convertToWorldSpace({next->getContentSize().width / 2, next->getContentSize().height / 2}));
    // Read straight after the tap with no wait between, while the page change is still to come.
    RenderTarget* face = GameData::getInstance()->getMakeUpRender();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getPixelsWide(), 400);
    EXPECT_EQ(face->getPixelsHigh(), 492);
    // The middle of the face is her skin, not the loading picture.
    RefPtr<Image> skin = Image::createFromFile("face_skin.png");
    RefPtr<Image> captured = face->newImage();
    // Nothing is painted in this test, so the pixel must be plain skin; alpha is compared too,
    // which rules out an empty capture.
    const uint8_t *want = skin->pixel(200, 300), *got = captured->pixel(200, 300);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 2) << i;
    wait(0.3f);
    EXPECT_EQ(GameScene::_houseIndex, 2);
    // The same capture must survive the change of page, since the next page is the one that uses
    // it.
    EXPECT_EQ(GameData::getInstance()->getMakeUpRender(), face);
    GameData::getInstance()->setMakeUpRender(nullptr);
}

}  // namespace
