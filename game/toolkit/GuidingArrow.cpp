// The guiding arrow of GameOther.
#include "engine/action/Actions.h"
#include "engine/action/Composites.h"
#include "game/toolkit/GameOther.h"

using engine::Vec2;

// Doubles as the "an arrow is shown" flag: arrowFunc refuses to start while it is set.
engine::Sprite* GameOther::arrowSprite = nullptr;

namespace {

constexpr int kArrowZOrder = 10;
constexpr int kPulses = 5;
constexpr float kHalfPulse = 0.3f;

// The arrow forgets itself when it leaves the stage or dies, whatever took it away.
class GuidingArrow : public engine::Sprite {
public:
    static engine::RefPtr<GuidingArrow> create(const std::string& file) {
        engine::RefPtr<GuidingArrow> arrow = engine::createNode<GuidingArrow>();
        if (arrow) arrow->setTexture(file);
        return arrow;
    }
    void onExit() override {
        forget();
        Sprite::onExit();
    }
    ~GuidingArrow() override { forget(); }

private:
    // The comparison matters: an arrow that dies late must not clear the pointer to a newer one.
    // The destructor calls this too, for an arrow that never entered the stage.
    void forget() {
        if (GameOther::arrowSprite == this) GameOther::arrowSprite = nullptr;
    }
};

}  // namespace

// The local reference keeps the arrow alive until the parent holds it. For an 80 x 60 arrow at
// point (100, 200), x is 165 and y is 170 for direction 0 or 260 otherwise, cut to whole units.
void GameOther::arrowFunc(engine::Node* parent, const Vec2& point, int direction) {
    if (arrowSprite || !parent) return;
    engine::RefPtr<GuidingArrow> arrow = GuidingArrow::create("arrow.png");
    arrowSprite = arrow.get();
    arrow->setName("noclick");
    const float w = arrow->getContentSize().width, h = arrow->getContentSize().height;
    const float y = direction == 0 ? point.y - h * 0.5f : point.y + h;
    arrow->setPosition(point.x + w - 15, static_cast<float>(static_cast<int>(y)));
    arrow->setRotation(direction == 0 ? 225.0f : 135.0f);
    parent->addChild(arrow, kArrowZOrder);
    const float s = arrow->getScale();
    // Both targets are absolute, so repeating does not let the size drift: from scale 1 it swings
    // between 1.1 and 0.9. Five pulses of 0.6 s take 3 s, then the arrow is removed.
    auto pulse = engine::Sequence::create(
        {engine::ScaleTo::create(kHalfPulse, s + 0.1f), engine::ScaleTo::create(kHalfPulse, s - 0.1f)});
    arrow->runAction(engine::Sequence::create(
        {engine::Repeat::create(pulse, kPulses), engine::CallFunc::create([] { arrowRemoveFunc(); })}));
}

void GameOther::arrowRemoveFunc() {
    if (!arrowSprite) return;
    engine::Sprite* arrow = arrowSprite;
    // Cleared before the removal, which may destroy the arrow; forget() then finds nothing to do,
    // and `arrow` must not be used afterwards.
    arrowSprite = nullptr;
    arrow->removeFromParent();
}
