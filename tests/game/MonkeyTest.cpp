// Random touches and back-key presses over the start screen and the game scene's menu, and
// random touches, swipes, holds and drags over the spa page, with random waits: nothing may
// crash or leak, whatever order things happen in. GLIMMORA_MONKEY_EVENTS and GLIMMORA_MONKEY_SEED
// set the number of events and the seed of a longer run (README, "Long runs").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/PrintScreen.h"
#include "game/app/StartScene.h"
#include "game/core/GameData.h"
#include "game/DressUpTestSupport.h"
#include "game/SpaTestSupport.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// A whole number from the environment, or `otherwise` when unset; a malformed one fails the test.
long fromEnvironment(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    if (!text || !*text) return otherwise;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    EXPECT_TRUE(*end == '\0' && v >= 0) << name << "=" << text << " is not a whole number";
    return *end == '\0' && v >= 0 ? v : otherwise;
}
long monkeyEvents() { return fromEnvironment("GLIMMORA_MONKEY_EVENTS", 20000); }
// The checks of what a run reached hold for the default run; another seed may wander elsewhere.
bool defaultRun() { return !std::getenv("GLIMMORA_MONKEY_EVENTS") && !std::getenv("GLIMMORA_MONKEY_SEED"); }
long monkeySeed(long otherwise) { return fromEnvironment("GLIMMORA_MONKEY_SEED", otherwise); }

class MonkeyTest : public testsupport::GameTest {
protected:
    // A point on a random menu button when one exists, so the menu is exercised; else anywhere.
    Vec2 target() {
        std::vector<Node*> buttons;
        for (Sprite* s : {MenuLayer::XMenuSprite, MenuLayer::_XMenuSprite, MenuLayer::backMenuSprite,
                          MenuLayer::_backMenuSprite, MenuLayer::homeMenuSprite, MenuLayer::soundMenuSprite,
                          MenuLayer::refreshMenuSprite, MenuLayer::photoMenuSprite})
            if (s && GameScene::gameScene) buttons.push_back(s);
        // The photo page's own buttons while it is open.
        if (Scene* running = director()->getRunningScene())
            for (const auto& c : running->getChildren())
                if (auto* photo = dynamic_cast<PrintScreen*>(c.get()))
                    for (Sprite* s : {photo->_closeButton, photo->_saveButton, photo->_emailButton})
                        if (s) buttons.push_back(s);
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

    // `events` random events; frames are only visited, not drawn, to keep the run short, except
    // one after every `drawEvery` events (0: none), which is drawn.
    void run(long events, int drawEvery) {
        engine::FrameDrawer* drawer = director()->getFrameDrawer();
        director()->setFrameDrawer(nullptr);
        director()->runWithScene(StartScene::createScene(false));
        frames(1);
        // The made-up face captured when the makeup page is left for the dress-up page is one
        // picture kept for the whole process: count it from the start. (The photo's snapshot goes
        // with its page.)
        GameData::getInstance()->setMakeUpRender(RenderTarget::create(400, 492).get());
        const size_t baseline = freshGameSceneNodes();
        director()->replaceScene(StartScene::createScene(false));
        frames(1);

        auto& d = director()->getEventDispatcher();
        int starts = 0;
        std::set<int> houses;  // the pages reached (3: show time)
        for (long event = 0; event < events; ++event) {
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
            if (GameScene::gameScene) houses.insert(GameScene::_houseIndex);
            // Leave the start screen for the game now and then, as a player pressing start would.
            if (event % 1500 == 1499 && !GameScene::gameScene) {
                director()->replaceScene(GameScene::createScene(randomInt(0, 2), false));
                ++starts;
            }
            if (drawEvery > 0 && event % drawEvery == drawEvery - 1) {
                director()->setFrameDrawer(drawer);
                frames(1);
                director()->setFrameDrawer(nullptr);
            }
        }
        if (defaultRun()) {
            EXPECT_GT(starts, 0);
        }
        std::string reached;
        for (int h : houses) reached += " " + std::to_string(h);
        std::printf("monkey: %ld events, %llu frames, %d game starts, houses reached:%s, %zu photos saved, %zu e-mailed\n",
                    events, director()->getFrameCount(), starts, reached.c_str(), host.count("savePrintScreen"),
                    host.count("sendEmailPrintScreen"));
        frames(120);
        EXPECT_EQ(freshGameSceneNodes(), baseline);
        director()->setFrameDrawer(drawer);
    }
};

TEST_F(MonkeyTest, RandomEventsLeaveNoTrace) {
    seedRandom(monkeySeed(2026));
    run(monkeyEvents(), 0);
}

// The drawing code under random input too: pages half built, photos, paintings and transitions
// drawn at whatever moment the events leave them. GLIMMORA_DRAWING_MONKEY_EVENTS sets the length.
TEST_F(MonkeyTest, RandomEventsWithAFrameDrawnEveryFewLeaveNoTrace) {
    seedRandom(monkeySeed(2027));
    run(fromEnvironment("GLIMMORA_DRAWING_MONKEY_EVENTS", 3000), 4);
}

class SpaMonkeyTest : public spatest::SpaTest {
protected:
    // A tool's centre now and then, else any point below the menu.
    Vec2 target() {
        std::vector<Node*> tools;
        for (const auto& pg : strip()->getChildren())
            for (const auto& t : pg->getChildren()) tools.push_back(t.get());
        if (!tools.empty() && randomInt(0, 1) == 0)
            return centre(tools[randomInt(0, static_cast<int>(tools.size()) - 1)]) +
                   Vec2(static_cast<float>(randomInt(-20, 20)), static_cast<float>(randomInt(-20, 20)));
        return Vec2(static_cast<float>(randomInt(0, 767)), static_cast<float>(randomInt(0, 760)));
    }
    // From `from` to `to` in `steps` moves, a frame apart.
    void stroke(const Vec2& from, const Vec2& to, int steps) {
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * (static_cast<float>(i) / steps));
            if (Node* t = page()->getDragTargetNode()) dragged.insert(t->getParent()->getName());
            frames(1);
        }
    }
    // Particle systems of the running scene still making particles.
    static int emitting(Node* n) {
        int count = 0;
        if (auto* p = dynamic_cast<ParticleSystem*>(n)) count += p->isActive();
        for (const auto& c : n->getChildren()) count += emitting(c.get());
        return count;
    }
    // The tool pages a dragged tool came from.
    std::set<std::string> dragged;
};

TEST_F(SpaMonkeyTest, RandomTouchesSwipesHoldsAndDragsLeaveNoTrace) {
    director()->setFrameDrawer(nullptr);
    seedRandom(monkeySeed(7));
    const long events = monkeyEvents();
    startSpa();
    ASSERT_NE(strip(), nullptr);
    frames(150);
    const int baseline = Node::liveCount();
    // Sanitizer reports end the run (the debug build does not recover from them).
    for (long event = 0; event < events; ++event) {
        const Vec2 from = target();
        switch (randomInt(0, 4)) {
            case 0:  // a tap
                tap(from);
                break;
            case 1: {  // a swipe, mostly sideways
                const Vec2 to = from + Vec2(static_cast<float>(randomInt(-400, 400)), static_cast<float>(randomInt(-30, 30)));
                down(from);
                stroke(from, to, randomInt(1, 6));
                up(to);
                break;
            }
            case 2: {  // a hold, then a drag over the face
                down(from);
                frames(randomInt(8, 20));
                const Vec2 to(static_cast<float>(randomInt(150, 620)), static_cast<float>(randomInt(420, 940)));
                stroke(from, to, randomInt(1, 12));
                up(to);
                break;
            }
            case 3: {  // a pull upward, then anywhere
                const Vec2 pulled = from + Vec2(static_cast<float>(randomInt(-40, 40)), static_cast<float>(randomInt(40, 120)));
                down(from);
                stroke(from, pulled, 2);
                const Vec2 to = target();
                stroke(pulled, to, randomInt(1, 8));
                up(to);
                break;
            }
            default:  // a touch that stays down for a while and ends where it began
                down(from);
                frames(randomInt(0, 40));
                up(from);
                break;
        }
        frames(randomInt(0, 9) == 0 ? randomInt(6, 50) : randomInt(0, 2));
    }
    // Long enough for a vanishing mask's steam, stopped 0.7 s after a spray is let go, to lose
    // its last puff (2.2 s at most).
    wait(3.0f);
    std::printf("spa monkey: %ld events, %llu frames, tools dragged from %zu pages\n", events,
                director()->getFrameCount(), dragged.size());
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    EXPECT_EQ(page()->getDragTargetNode(), nullptr);
    EXPECT_EQ(page()->getDragIcon(), nullptr);
    // Jewels let go on her face stay there, one of each kind: the only nodes the touches leave.
    EXPECT_EQ(Node::liveCount(), baseline + static_cast<int>(GameData::getInstance()->getJewels().size()));
    EXPECT_EQ(emitting(director()->getRunningScene()), 0);
    if (defaultRun()) {
        EXPECT_EQ(dragged, (std::set<std::string>{"page1", "page2", "page3", "page4", "page5"}))
            << "tools of every page are dragged";
    }
}

class DressUpMonkeyTest : public dressuptest::DressUpTest {
protected:
    // A list button, an icon of the shown list, the menu, or anywhere but on the buttons that
    // leave the house (the arrows, home) or cover it (the photo).
    Vec2 target() {
        for (;;) {
            const Vec2 p = anyTarget();
            bool leaves = false;
            for (Sprite* s : {MenuLayer::backMenuSprite, MenuLayer::_backMenuSprite, MenuLayer::homeMenuSprite,
                              MenuLayer::photoMenuSprite})
                leaves = leaves || (s && s->getWorldBoundingBox().containsPoint(p));
            if (!leaves) return p;
        }
    }
    Vec2 anyTarget() {
        std::vector<Node*> targets;
        if (page()) {
            for (int k = 0; k < 5; ++k) targets.push_back(button(k));
            for (const auto& i : GameData::getInstance()->_listIcons)
                if (Node* p = i->getChildByTag(DressUpMediator::kIconPictureTag)) targets.push_back(p);
        }
        for (Sprite* s : {MenuLayer::XMenuSprite, MenuLayer::_XMenuSprite, MenuLayer::refreshMenuSprite,
                          MenuLayer::soundMenuSprite})
            if (s) targets.push_back(s);
        if (!targets.empty() && randomInt(0, 2) > 0)
            return centre(targets[randomInt(0, static_cast<int>(targets.size()) - 1)]) +
                   Vec2(static_cast<float>(randomInt(-15, 15)), static_cast<float>(randomInt(-15, 15)));
        return Vec2(static_cast<float>(randomInt(0, 767)), static_cast<float>(randomInt(0, 1023)));
    }
    void randomEvents(int count) {
        for (int event = 0; event < count; ++event) {
            const Vec2 from = target();
            switch (randomInt(0, 5)) {
                case 0: {  // a drag
                    const Vec2 to = target();
                    down(from);
                    for (int i = 1, steps = randomInt(1, 6); i <= steps; ++i) {
                        move(from + (to - from) * (static_cast<float>(i) / steps));
                        frames(1);
                    }
                    up(to);
                    break;
                }
                case 1:  // a touch held for a while
                    down(from);
                    frames(randomInt(0, 30));
                    if (randomInt(0, 3) == 0)
                        input().dispatchTouchCancelled(0, from);
                    else
                        up(from);
                    break;
                case 2:
                    if (randomInt(0, 9) == 0) input().dispatchKeyReleased(KeyCode::BACK);
                    break;
                default:
                    tap(from);
                    break;
            }
            frames(randomInt(0, 9) == 0 ? randomInt(6, 50) : randomInt(0, 2));
        }
    }
    // The dress-up house built afresh, settled.
    int freshDressUpNodes() {
        director()->replaceScene(GameScene::createScene(2, false));
        wait(4.0f);
        return Node::liveCount();
    }
};

TEST_F(DressUpMonkeyTest, RandomTouchesOnTheDressUpPageAndInTheShowLeaveNoTrace) {
    director()->setFrameDrawer(nullptr);
    startDressUp();
    const int baseline = freshDressUpNodes();
    seedRandom(1414);
    randomEvents(8000);
    // Into the show from the page of the moment (a refresh may have rebuilt it).
    wait(2.0f);
    if (MenuLayer::homeMenuSprite) tap(centre(MenuLayer::XMenuSprite));
    wait(0.5f);
    ASSERT_NE(page(), nullptr);
    enterShow();
    randomEvents(4000);
    wait(2.0f);
    EXPECT_TRUE(DressUpMediator::isShowTime);
    EXPECT_EQ(GameScene::_houseIndex, 3);
    EXPECT_EQ(page()->getClickTargetNode(), nullptr);
    EXPECT_EQ(freshDressUpNodes(), baseline);
}

}  // namespace
