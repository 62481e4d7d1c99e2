// Holding a tool still picks it up, on each page with a tool strip, through the real game scene:
// nothing before the page's hold time, the tool in hand just after it, back on the table after
// the drop; a move sideways before the hold ends keeps it on the table however long it is held,
// while a finger's jitter or a move straight up does not.
#include <gtest/gtest.h>

#include <string>

#include "game/MakeUpTestSupport.h"

using namespace engine;

namespace {

struct HoldPage {
    const char* name;
    int house;
    // How long the strip takes to slide in before tools answer.
    float readySeconds;
    const char* tool;
    // Frames of the hold that pick nothing up; two more pick the tool up.
    int stillFrames;
    GameDragMediator* (*page)();
    Node* (*strip)();
};

const HoldPage kPages[] = {
    {"spa", 0, 1.05f, "brush1", 11, [] { return static_cast<GameDragMediator*>(ButtonMediator::buttonMediatorInstance); },
     [] { return ButtonMediator::_node; }},
    {"makeup", 1, 3.1f, "eyebrow_pencil3", 5,
     [] { return static_cast<GameDragMediator*>(MakeUpMediator::makeupMediatorInstance); },
     [] { return MakeUpMediator::_node; }},
};

class ToolHoldTest : public spatest::SpaTest, public ::testing::WithParamInterface<HoldPage> {
protected:
    void SetUp() override {
        SpaTest::SetUp();
        // Touch routing needs no pictures drawn; frames go much faster without.
        director()->setFrameDrawer(nullptr);
    }
    void start() {
        director()->runWithScene(GameScene::createScene(GetParam().house, false));
        frames(1);
        ASSERT_NE(page(), nullptr);
        wait(GetParam().readySeconds);
    }
    static GameDragMediator* page() { return GetParam().page(); }
    static Node* tool() { return GameOther::seekNodeByName(GetParam().strip(), GetParam().tool); }
    static Node* shadow() {
        Node* t = tool();
        return t && t->getParent() ? t->getParent()->getChildByName(std::string("_") + GetParam().tool) : nullptr;
    }
};

TEST_P(ToolHoldTest, HoldingStillForTheHoldPicksTheToolUpAndASidewaysMoveCancelsIt) {
    start();
    Node* held = tool();
    ASSERT_NE(held, nullptr);
    ASSERT_NE(shadow(), nullptr);
    const Vec2 at = centre(held);
    down(at);
    frames(GetParam().stillFrames);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    frames(2);
    EXPECT_EQ(page()->getDragTargetNode(), held);
    EXPECT_FALSE(held->isVisible());
    EXPECT_FALSE(shadow()->isVisible());
    ASSERT_NE(page()->getDragIcon(), nullptr);
    EXPECT_EQ(page()->getDragIcon()->getName(), GetParam().tool);
    const Vec2 to = at + Vec2(-80, 300);
    move(to);
    EXPECT_EQ(page()->getDragIcon()->getPosition(), page()->convertToNodeSpace(to));
    up(to);
    wait(1.0f);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    EXPECT_EQ(page()->getDragIcon(), nullptr);
    EXPECT_TRUE(held->isVisible());
    EXPECT_TRUE(shadow()->isVisible());

    struct Move {
        Vec2 by;
        bool picked;
        const char* what;
    };
    for (const Move& m : {Move{{12, 12}, false, "moved in x and y"}, Move{{12, 0}, false, "moved exactly sideways, as a mouse drags"},
                          Move{{1, 0}, true, "a pixel of sideways jitter"}, Move{{1, 1}, true, "a pixel of jitter each way"},
                          Move{{-2, 1}, true, "jitter to the left"}, Move{{6, 1}, true, "a few pixels sideways"},
                          Move{{0, 4}, true, "moved straight up"}, Move{{0, 10}, true, "moved straight up by 10"}}) {
        down(at);
        frames(2);
        move(at + m.by);
        frames(20);
        EXPECT_EQ(page()->getDragTargetNode(), m.picked ? held : nullptr) << m.what;
        up(at + m.by);
        wait(1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ToolHoldTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<HoldPage>& info) { return std::string(info.param.name); });

}  // namespace
