// What the player sees of the spa page's face mask: the face after a scripted stroke of the
// first mask brush, and after the shower has washed over half of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/SpaTestSupport.h"
#include "render/RenderSupport.h"

using namespace engine;

namespace {

class SpaGoldenTest : public spatest::SpaTest {
protected:
    // The frame drawn now, cut to the mask sprite's box on screen.
    RefPtr<Image> face() {
        frames(1);
        RefPtr<Image> frame = gl()->readFrame();
        const Rect box = mask()->getWorldBoundingBox();
        const int left = static_cast<int>(box.getMinX()), top = frame->getHeight() - static_cast<int>(box.getMaxY());
        const int w = static_cast<int>(box.size.width), h = static_cast<int>(box.size.height);
        RefPtr<Image> out = Image::create(w, h);
        for (int y = 0; y < h; ++y)
            std::copy(frame->pixel(left, top + y), frame->pixel(left, top + y) + w * 4, out->pixel(0, y));
        return out;
    }
};

TEST_F(SpaGoldenTest, FaceAfterAMaskBrushStrokeAndAfterTheShower) {
    startSpa();
    holdUp("brush1");
    sweep({280, 0}, 300, 520, 880, 6);
    up({580, 520});
    wait(1.0f);
    rendertest::expectMatchesGolden(*face(), "spa_mask_brush1");

    holdUp("shower1");
    sweep({250, 0}, 170, 500, 860, 8);
    up({420, 500});
    wait(3.0f);
    rendertest::expectMatchesGolden(*face(), "spa_mask_shower");
}

}  // namespace
