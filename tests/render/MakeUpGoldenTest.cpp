// What the player sees of the makeup brushes: her face after a scripted stroke of each family,
// the face cleared between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/MakeUpTestSupport.h"
#include "render/RenderSupport.h"

using namespace engine;

namespace {

// The face-canvas strokes (pixels, y down) of a whole look, one list per side of her face.
const std::vector<Vec2> kLinerLeft = {{60, 242}, {68, 248}, {72, 264}, {75, 247}, {83, 234}, {93, 224}, {106, 218},
                                      {120, 216}, {132, 219}, {143, 226}, {151, 238}, {157, 252}, {160, 268}};
const std::vector<Vec2> kBrowLeft = {{74, 178}, {90, 170}, {106, 168}, {122, 170}, {138, 174}, {152, 180}, {160, 186}};
// Runs along the lashes from one end to the other, then back along a higher arc, as a single
// stroke.
const std::vector<Vec2> kLashLeft = {{63, 263}, {67, 244}, {76, 229}, {88, 217}, {103, 210}, {120, 207}, {136, 211},
                                     {149, 220}, {140, 202}, {122, 196}, {101, 199}, {82, 208}, {68, 222}, {58, 240}};
// Three rows 8 pixels apart, walked back and forth so the stroke fills an area without lifting;
// the blush below does the same with rows 16 apart.
const std::vector<Vec2> kShadowLeft = {{74, 218},  {94, 218},  {114, 218}, {134, 218}, {156, 218},
                                       {156, 210}, {134, 210}, {114, 210}, {94, 210},  {74, 210},
                                       {74, 202},  {94, 202},  {114, 202}, {134, 202}, {156, 202}};
const std::vector<Vec2> kBlushLeft = {{60, 322}, {84, 322}, {108, 322}, {132, 322}, {132, 338}, {108, 338}, {84, 338},
                                      {60, 338}, {60, 354}, {84, 354}, {108, 354}, {132, 354}};
const std::vector<Vec2> kLips = {{166, 386}, {183, 384}, {200, 384}, {217, 384}, {234, 386}, {226, 398}, {213, 398},
                                 {200, 398}, {187, 398}, {174, 398}, {184, 408}, {200, 410}, {216, 408}};

class MakeUpGoldenTest : public makeuptest::MakeUpTest {
protected:
    // The frame drawn now, cut to a box of the face canvas (pixels, y down).
    RefPtr<Image> faceBox(const Rect& box) {
        // Draws once more so that the picture read back includes the latest change to the face.
        frames(1);
        RefPtr<Image> frame = gl()->readFrame();
        Sprite* canvas = layer("chushimouth");
        // The box counts y down from the canvas top while node space counts it up from the bottom,
        // hence the subtraction before converting.
        const Vec2 topLeft = canvas->convertToWorldSpace({box.origin.x, canvas->getContentSize().height - box.origin.y});
        // World y is flipped again because image rows start at the top: in a frame 1024 high,
        // world y 700 is row 324. This takes one world unit as one frame pixel, and fractions are
        // cut off.
        const int left = static_cast<int>(topLeft.x), top = frame->getHeight() - static_cast<int>(topLeft.y);
        const int w = static_cast<int>(box.size.width), h = static_cast<int>(box.size.height);
        RefPtr<Image> out = Image::create(w, h);
        // Copies row by row, four bytes a pixel. The box has to lie wholly inside the frame, as
        // nothing here clips it.
        for (int y = 0; y < h; ++y)
            std::copy(frame->pixel(left, top + y), frame->pixel(left, top + y) + w * 4, out->pixel(0, y));
        return out;
    }
};

TEST_F(MakeUpGoldenTest, FaceAfterAStrokeOfEachFamily) {
    startMakeUp(768, 1024);
    // Each box leaves a margin around its strokes for the brush's width: the lip points span x 166
    // to 234, the box 150 to 250. Moving a stroke may mean moving its box, and either change needs
    // new golden pictures.
    const Rect eyes(40, 140, 160, 180), cheek(30, 290, 140, 100), lips(150, 360, 100, 70);
    const struct {
        const char* tool;
        const std::vector<Vec2>* points;
        Rect box;
        const char* golden;
    } cases[] = {
        {"eyeliner_pencil1", &kLinerLeft, eyes, "makeup_eyeliner"},
        {"eyebrow_pencil3", &kBrowLeft, eyes, "makeup_brows"},
        {"eyelash_brush2", &kLashLeft, eyes, "makeup_lashes"},
        {"eyeshadow_brush2", &kShadowLeft, eyes, "makeup_eyeshadow"},
        {"eyeshadow_brush7", &kShadowLeft, eyes, "makeup_eyeshadow_turned"},
        {"blush_brush1", &kBlushLeft, cheek, "makeup_blush"},
        {"old_lipstick3", &kLips, lips, "makeup_lipstick"},
        {"new_lipstick_brush2", &kLips, lips, "makeup_lip_brush"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // Comes before the stroke, so each picture holds one tool's work only and doesn't depend
        // on the order of the cases.
        page()->refresh();
        strokeThrough(c.tool, *c.points);
        wait(0.4f);
        rendertest::expectMatchesGolden(*faceBox(c.box), c.golden);
    }
}

}  // namespace
