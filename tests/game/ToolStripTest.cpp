// The tool strip on a page of its own, driven with the makeup page's numbers (ten pages, a 3 s
// opening, a 0.1 s hold, following the finger only past 150 px): the opening, the snaps, the hold,
// the pull, a box that only swipes, the tap and the jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameSoundManager.h"
#include "game/toolkit/GameDragMediator.h"
#include "game/toolkit/ToolStrip.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// A page with a strip of ten pages; "tool" on the first page is a plain tool, "box" beside it
// can only be swiped and "quiet" jumps without a sound.
class StripPage : public GameDragMediator, public ToolStripDataSource, public ToolStripDelegate {
public:
    static RefPtr<StripPage> create() { return createNode<StripPage>(); }

    // The traits are flags joined with OR. Returning 0 leaves a tool its defaults: it can be held,
    // pulled, and its jump makes a sound.
    unsigned stripToolTraits(ToolStrip*, const Node* tool) override {
        if (tool->getName() == "box") return ToolStrip::NO_HOLD | ToolStrip::NO_PULL | ToolStrip::PULL_IGNORED;
        if (tool->getName() == "quiet") return ToolStrip::SILENT_JUMP;
        return 0;
    }
    void stripReady(ToolStrip*) override { events.push_back("ready"); }
    void stripPageChanged(ToolStrip*, int from, int to) override {
        events.push_back("page " + std::to_string(from) + " to " + std::to_string(to));
    }
    // Records the way of picking in words, so that a test can tell a hold from a pull by the event
    // text alone.
    void stripToolPicked(ToolStrip*, Node* tool, Touch*, Pick how) override {
        events.push_back(tool->getName() + (how == BY_HOLD ? " held" : how == BY_PULL ? " pulled" : " moved"));
    }
    void stripJumpEnded(ToolStrip*, Node* tool) override { events.push_back(tool->getName() + " landed"); }

    std::vector<std::string> events;
};

class ToolStripTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto scene = Scene::create();
        page = StripPage::create();
        scene->addChild(page);
        auto strip = Node::create();
        for (int i = 0; i < 10; ++i) {
            auto p = Node::create();
            p->setPosition(i * ToolStrip::kPageWidth, 0);
            strip->addChild(p);
        }
        const char* names[] = {"tool", "box", "quiet"};
        for (int i = 0; i < 3; ++i) {
            auto shadow = Sprite::create("anniu1.png");
            // Each shadow carries its tool's name with a leading underscore, which is how shadow()
            // finds it again. It is added before its tool and stands 10 lower.
            shadow->setName(std::string("_") + names[i]);
            shadow->setPosition(150 + 200 * i, 190);
            strip->getChildren()[0]->addChild(shadow);
            auto t = Sprite::create("anniu2.png");
            t->setName(names[i]);
            t->setPosition(150 + 200 * i, 200);
            strip->getChildren()[0]->addChild(t);
        }
        page->addChild(strip);
        ToolStrip::Numbers n;
        n.pages = 10;
        n.openingSeconds = 3;
        n.holdSeconds = 0.1f;
        n.followAfter = 150;
        n.dotsZ = 20;
        // The same page acts as mediator, data source and delegate, so every callback ends up in
        // its events list. The ten pages are already in the strip at this point.
        tools = std::make_unique<ToolStrip>(*page, strip.get(), n, *page, *page);
        director()->runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        // The strip works on the page and its nodes, so it is destroyed before the base fixture
        // tears down.
        tools = nullptr;
        GameTest::TearDown();
    }
    Node* tool(const char* name) { return tools->node()->getChildren()[0]->getChildByName(name); }
    Node* shadow(const char* name) { return tools->node()->getChildren()[0]->getChildByName(std::string("_") + name); }
    // The strip sees the touch before the tool under the finger is selected. A touch that hits no
    // tool selects nothing. The touch is kept because moveTo() continues it, so begin() must come
    // first.
    void begin(const Vec2& p) {
        touch = new Touch(0, p);
        tools->touchBegan(touch.get());
        if (Node* t = tools->toolAt(p)) tools->select(t);
    }
    void moveTo(const Vec2& p) {
        touch->moveTo(p);
        tools->touchMoved(touch.get());
    }
    // The strip opened and settled on the first page.
    void opened() {
        // Waits just past the 3 s opening, then drops the "ready" event so that each test sees
        // only the events it causes itself.
        tools->open();
        wait(3.05f);
        page->events.clear();
    }

    RefPtr<StripPage> page;
    std::unique_ptr<ToolStrip> tools;
    RefPtr<Touch> touch;
};

TEST_F(ToolStripTest, OpensFromTheLastPageOverItsOpeningTimeWithADotForEachPage) {
    tools->open();
    // With pages 768 wide, the tenth page stands at -9 * 768 = -6912, and the opening runs from
    // there to 0.
    EXPECT_FLOAT_EQ(tools->node()->getPositionX(), -9 * ToolStrip::kPageWidth);
    EXPECT_EQ(page->getPageMaxNum(), 10);
    wait(2.9f);
    EXPECT_FALSE(tools->isReady());
    wait(0.15f);
    EXPECT_TRUE(tools->isReady());
    EXPECT_FLOAT_EQ(tools->node()->getPositionX(), 0);
    EXPECT_EQ(page->events, (std::vector<std::string>{"ready"}));
    Node* dots = nullptr;
    // The dots have no name to search for, so they are recognised as the page's other child with
    // exactly ten children.
    for (const auto& c : page->getChildren())
        if (c->getChildrenCount() == 10 && c.get() != tools->node()) dots = c.get();
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->getLocalZOrder(), 20);
    EXPECT_EQ(dots->getChildren()[0]->getColor().r, 255);
    EXPECT_LT(dots->getChildren()[1]->getColor().r, 255);
}

TEST_F(ToolStripTest, SnapsByWhereTheStripStandsAndTheDirectionOfThePull) {
    opened();
    // Page indexes count downwards from 0 to -9, so an index times the page width is the strip's
    // resting x.
    struct Case {
        int fromPage;
        float x;
        bool movedRight;
        int page;
        float restsAt;
    };
    // Pulled left from page 0, 110 turns the page and 109 does not. Pulled right from -768,
    // reaching -653 (115 away) turns back and -654 (114 away) does not. At the ends, 40 before the
    // first page and 88 past the last return to rest.
    const Case cases[] = {
        {0, -110, false, -1, -768}, {0, -109, false, 0, 0},   {-1, -653, true, 0, 0},
        {-1, -654, true, -1, -768}, {0, 40, true, 0, 0},      {-9, -7000, false, -9, -6912},
    };
    for (const Case& c : cases) {
        // Settle on the case's page first.
        tools->node()->setPositionX(c.fromPage * ToolStrip::kPageWidth);
        // Standing exactly on a page, a snap makes that page current. This may itself report a
        // page change from the previous case, so the events are cleared before the real pull.
        tools->snap(false);
        wait(0.25f);
        ASSERT_EQ(tools->pageIndex(), c.fromPage);
        page->events.clear();
        tools->node()->setPositionX(c.x);
        tools->snap(c.movedRight);
        wait(0.25f);
        EXPECT_EQ(tools->pageIndex(), c.page) << c.x;
        EXPECT_FLOAT_EQ(tools->node()->getPositionX(), c.restsAt) << c.x;
        EXPECT_EQ(tools->pageChanged(), c.page != c.fromPage) << c.x;
        // A turned page is reported exactly once, and a strip that falls back to its page reports
        // nothing.
        EXPECT_EQ(page->events.size(), c.page != c.fromPage ? 1u : 0u) << c.x;
    }
}

TEST_F(ToolStripTest, AHoldPicksUpAfterTheHoldTimeAndAPullAtOnce) {
    opened();
    const Vec2 at = tool("tool")->convertToWorldSpace({10, 10});
    begin(at);
    // Five frames must fall short of the 0.1 s hold and two more must complete it, so the pick is
    // neither immediate nor late.
    frames(5);
    EXPECT_EQ(page->getDragTargetNode(), nullptr);
    frames(2);
    EXPECT_EQ(page->getDragTargetNode(), tool("tool"));
    EXPECT_FALSE(shadow("tool")->isVisible());
    EXPECT_EQ(page->events, (std::vector<std::string>{"tool held"}));
    // Lets the tool go and clears the click target, so the next touch starts with nothing in hand.
    // The null check at the end of the test relies on this.
    page->onEndCallBack();
    page->setClickTargetNode(nullptr);

    // Up 51 and 30 sideways: picked at once. Up 60 and 50 sideways: the strip's business.
    page->events.clear();
    begin(at);
    moveTo(at + Vec2(30, 51));
    EXPECT_EQ(page->events, (std::vector<std::string>{"tool pulled"}));
    page->onEndCallBack();
    page->setClickTargetNode(nullptr);
    page->events.clear();
    begin(at);
    moveTo(at + Vec2(50, 60));
    // Twice the hold time passes, so a hold that was still running would have shown up as an
    // event.
    wait(0.2f);
    EXPECT_TRUE(page->events.empty()) << "a sideways move cancels the hold";
    EXPECT_EQ(page->getDragTargetNode(), nullptr);
}

TEST_F(ToolStripTest, TheStripFollowsOnlyPastItsDistanceAndABoxIsNeverPickedUp) {
    opened();
    const Vec2 at = tool("box")->convertToWorldSpace({10, 10});
    begin(at);
    // Straight up by 80 would pull a plain tool, for which 51 is enough, and the wait is twice the
    // hold time. The box's traits must block both.
    moveTo(at + Vec2(0, 80));
    wait(0.2f);
    EXPECT_EQ(page->getDragTargetNode(), nullptr) << "neither held nor pulled";
    moveTo(at + Vec2(-100, 0));
    EXPECT_FLOAT_EQ(tools->node()->getPositionX(), 0);
    // 160 is past the 150 limit, and the strip moves by the last step only: 160 - 100 = 60. The
    // earlier 100 is not made up, so the next step of 40 leads to -100.
    moveTo(at + Vec2(-160, 0));
    EXPECT_FLOAT_EQ(tools->node()->getPositionX(), -60);
    moveTo(at + Vec2(-200, 0));
    EXPECT_FLOAT_EQ(tools->node()->getPositionX(), -100);
    EXPECT_TRUE(page->events.empty());
}

TEST_F(ToolStripTest, ATapIsARelease19AwayAndAJumpLandsAfterItsTime) {
    opened();
    const Vec2 at = tool("quiet")->convertToWorldSpace({10, 10});
    begin(at);
    // Each axis is measured by itself and must stay below 20. The point (19, -19) is about 27 away
    // in a straight line and still counts as a tap.
    EXPECT_TRUE(tools->isTap(at + Vec2(19, -19)));
    EXPECT_FALSE(tools->isTap(at + Vec2(20, 0)));
    EXPECT_FALSE(tools->isTap(at + Vec2(0, -20)));

    tools->jump(tool("quiet"));
    EXPECT_NE(tool("quiet")->getActionByTag(ToolStrip::kJumpTag), nullptr);
    EXPECT_FALSE(shadow("quiet")->isVisible());
    // The second jump starts while the first is still running, so both are in the air together and
    // neither may disturb the other.
    tools->jump(tool("tool"));
    EXPECT_EQ(audio->countCalls("playEffect", "jump.mp3"), 1u) << "only the plain tool's jump sounds";
    // A jump lasts longer than 0.55 s and is over by 0.65 s. The click target stays on the quiet
    // tool until the landing clears it, and the shadow returns then.
    wait(0.55f);
    EXPECT_EQ(page->getClickTargetNode(), tool("quiet"));
    wait(0.1f);
    EXPECT_EQ(page->getClickTargetNode(), nullptr);
    EXPECT_TRUE(shadow("quiet")->isVisible());
    // Both jumps land within the same wait. Sorting keeps the check independent of which one
    // reports first.
    std::sort(page->events.begin(), page->events.end());
    EXPECT_EQ(page->events, (std::vector<std::string>{"quiet landed", "tool landed"}));
}

}  // namespace
