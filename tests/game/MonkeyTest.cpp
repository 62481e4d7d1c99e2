// Random touches and back-key presses over the start screen and the game scene's menu, with
// random waits: nothing may crash or leak, whatever order things happen in.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Random.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/PrintScreen.h"
#include "game/app/StartScene.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class MonkeyTest : public testsupport::GameTest {
protected:
    // A point on a random menu button when one exists, so the menu is exercised; else anywhere.
    Vec2 target() {
        std::vector<Node*> buttons;
        for (Sprite* s : {MenuLayer::XMenuSprite, MenuLayer::_XMenuSprite, MenuLayer::backMenuSprite,
                          MenuLayer::_backMenuSprite, MenuLayer::homeMenuSprite, MenuLayer::soundMenuSprite,
                          MenuLayer::refreshMenuSprite})
            if (s && GameScene::gameScene) buttons.push_back(s);
        if (!buttons.empty() && randomInt(0, 2) == 0) {
            Node* b = buttons[randomInt(0, static_cast<int>(buttons.size()) - 1)];
            return b->convertToWorldSpace({b->getContentSize().width / 2, b->getContentSize().height / 2});
        }
        return Vec2(static_cast<float>(randomInt(0, 767)), static_cast<float>(randomInt(0, 1023)));
    }
    size_t freshGameSceneNodes() {
        director()->replaceScene(GameScene::createScene(0, false));
        frames(3);
        return static_cast<size_t>(Node::liveCount());
    }
};

TEST_F(MonkeyTest, TwentyThousandRandomEventsLeaveNoTrace) {
    // Pictures keep their sizes; frames are only visited, not drawn, to keep the run short.
    director()->setFrameDrawer(nullptr);
    seedRandom(2026);
    director()->runWithScene(StartScene::createScene(false));
    frames(1);
    // The photo snapshot is one picture kept for the whole process: count it from the start.
    PrintScreenManager::getInstance()->printScreen();
    const size_t baseline = freshGameSceneNodes();
    director()->replaceScene(StartScene::createScene(false));
    frames(1);

    auto& d = director()->getEventDispatcher();
    int starts = 0;
    for (int event = 0; event < 20000; ++event) {
        switch (randomInt(0, 9)) {
            case 0:
                d.dispatchKeyReleased(KeyCode::BACK);
                break;
            case 1: {  // a drag
                Vec2 from = target(), to = target();
                d.dispatchTouchBegan(0, from);
                for (int i = 1; i <= 4; ++i) {
                    d.dispatchTouchMoved(0, from + (to - from) * (i / 4.0f));
                    frames(1);
                }
                d.dispatchTouchEnded(0, to);
                break;
            }
            default:
                tap(target());
                break;
        }
        // Mostly the next frame; now and then long enough for timed steps to finish.
        frames(randomInt(0, 9) == 0 ? randomInt(6, 40) : 1);
        // Leave the start screen for the game now and then, as a player pressing start would.
        if (event % 1500 == 1499 && !GameScene::gameScene) {
            director()->replaceScene(GameScene::createScene(randomInt(0, 2), false));
            ++starts;
        }
    }
    EXPECT_GT(starts, 0);
    frames(120);
    EXPECT_EQ(freshGameSceneNodes(), baseline);
}

}  // namespace
