// Random taps, swipes, holds, pulls and drags over the makeup page (its tools, colour boxes and
// list boxes on every page, the rack and its list, the menu) with random waits: nothing may crash
// or leak, and nothing stays picked up once the finger is gone.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/MakeUpTestSupport.h"
#include "game/app/MenuLayer.h"

using namespace engine;
using makeuptest::MakeUpStripTest;

namespace {

class MakeUpMonkeyTest : public MakeUpStripTest {
protected:
    // A tool of the page shown, the rack's list area while the rack is in, a menu button, or any
    // point of the window.
    Vec2 target() {
        const int kind = randomInt(0, 9);
        if (kind < 5) {
            const auto& pages = strip()->getChildren();
            const int shown = -page()->_pageIndex;
            if (shown >= 0 && shown < static_cast<int>(pages.size()) && !pages[shown]->getChildren().empty()) {
                const auto& tools = pages[shown]->getChildren();
                Node* t = tools[randomInt(0, static_cast<int>(tools.size()) - 1)].get();
                return centre(t) + Vec2(static_cast<float>(randomInt(-12, 12)), static_cast<float>(randomInt(-12, 12)));
            }
        }
        if (kind == 5 && page()->_isJiaziIn) return centre(page()->_listArea);
        if (kind == 6) {
            // The fold-out's buttons fly out from under the toggle: the toggle and the sound
            // switch only while nothing flies (a touch there would land on the home button).
            std::vector<Node*> buttons;
            Sprite* home = MenuLayer::homeMenuSprite;
            if (!home || home->getNumberOfRunningActions() == 0)
                for (Sprite* s : {MenuLayer::XMenuSprite, MenuLayer::_XMenuSprite, MenuLayer::soundMenuSprite})
                    if (s && s->isVisible()) buttons.push_back(s);
            if (!buttons.empty()) return centre(buttons[randomInt(0, static_cast<int>(buttons.size()) - 1)]);
        }
        // Anywhere on the panel or the girl, clear of the arrows (which leave the page) and of the
        // fold-out's column (whose photo and refresh buttons would too).
        const float y = static_cast<float>(randomInt(0, 760));
        return Vec2(static_cast<float>(randomInt(y > 300 ? 130 : 0, 767)), y);
    }
    void stroke(const Vec2& from, const Vec2& to, int steps) {
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * (static_cast<float>(i) / steps));
            note();
            frames(1);
        }
    }
    // What the run has reached: pages shown, tools picked up, lists shown in the rack.
    void note() {
        if (!page()) return;
        pages.insert(page()->_pageIndex);
        if (Node* t = page()->getDragTargetNode()) picked.insert(t->getParent()->getName());
        if (page()->_isJiaziIn) lists.insert(GameDragMediator::_curListType);
    }
    std::set<int> pages, lists;
    std::set<std::string> picked;
};

TEST_F(MakeUpMonkeyTest, RandomTouchesOverEveryPageTheBoxesAndTheRackLeaveNoTrace) {
    seedRandom(12);
    startMakeUp();
    frames(60);
    const int baseline = Node::liveCount();
    for (int event = 0; event < 12000; ++event) {
        const Vec2 from = target();
        switch (randomInt(0, 5)) {
            case 0:
            case 1:
                down(from);
                frames(randomInt(0, 2));
                up(from);
                break;
            case 2: {  // a swipe, mostly sideways
                const Vec2 to = from + Vec2(static_cast<float>(randomInt(-450, 450)), static_cast<float>(randomInt(-30, 30)));
                down(from);
                stroke(from, to, randomInt(1, 6));
                up(to);
                break;
            }
            case 3: {  // a hold, then a drag over the face
                down(from);
                frames(randomInt(4, 12));
                const Vec2 to(static_cast<float>(randomInt(150, 620)), static_cast<float>(randomInt(420, 940)));
                stroke(from, to, randomInt(1, 10));
                up(to);
                break;
            }
            case 4: {  // a pull upward, then anywhere
                const Vec2 pulled = from + Vec2(static_cast<float>(randomInt(-45, 45)), static_cast<float>(randomInt(45, 140)));
                down(from);
                stroke(from, pulled, 2);
                const Vec2 to = target();
                stroke(pulled, to, randomInt(1, 6));
                up(to);
                break;
            }
            default:  // a back key now and then, else a touch that stays down for a while
                if (randomInt(0, 3) == 0) {
                    director()->getEventDispatcher().dispatchKeyReleased(KeyCode::BACK);
                } else {
                    down(from);
                    frames(randomInt(0, 30));
                    up(from);
                }
                break;
        }
        // The menu's refresh builds the page again behind the loading picture.
        if (!page()) {
            wait(3.5f);
            ASSERT_NE(page(), nullptr);
            ASSERT_EQ(GameScene::_houseIndex, 1);
        }
        note();
        frames(randomInt(0, 9) == 0 ? randomInt(6, 50) : randomInt(0, 2));
    }
    wait(2.0f);
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    EXPECT_EQ(page()->getDragIcon(), nullptr);
    if (MenuLayer::homeMenuSprite) {
        tapAt(centre(MenuLayer::_XMenuSprite));
        wait(0.5f);
    }
    // The rack leaves at the next touch, taking its list with it.
    if (page()->_isJiaziIn) {
        tapAt(tablePoint());
        wait(0.5f);
    }
    EXPECT_FALSE(page()->_isJiaziIn);
    EXPECT_EQ(Node::liveCount(), baseline);
    EXPECT_EQ(pages.size(), 10u) << "every page is shown";
    EXPECT_EQ(lists, (std::set<int>{0, 1, 2, 3})) << "every list is shown in the rack";
    EXPECT_EQ(picked, (std::set<std::string>{"page1", "page2", "page3", "page4", "page5", "page6", "page7", "page8",
                                             "page9"}))
        << "tools of every page with brushes are picked up";
}

}  // namespace
