// The reward unlock of strip tools, and the host's ready report reaching the pages' badges.
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/core/GameData.h"
#include "game/toolkit/ADManager.h"
#include "game/toolkit/GameOther.h"
#include "game/toolkit/RewardUnlock.h"
#include "support/GameFixture.h"

using engine::RefPtr;

namespace {

// Puts three sprites in a running scene and registers them as lockable tools, so that each test
// can badge, unlock and count them through the static state of GameData and ADManager. That state
// outlives a test, so SetUp fills it and TearDown clears it again.
class RewardUnlockTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        for (int i = 0; i < 3; ++i) {
            auto tool = engine::Sprite::create("anniu1.png");
            tool->setName("tool" + std::to_string(i));
            // The tools stand at 0, 30 and 60 degrees, so a badge that ignores its tool's turn
            // shows up as tilted on the third.
            tool->setRotation(30.0f * i);
            scene->addChild(tool);
            tools.push_back(tool.get());
        }
        // A tool's place in this list is also the index of its unlock flag: flag 1 belongs to
        // tools[1].
        data()->_lockedNodes = tools;
        data()->_lockSprites.clear();
        data()->sethuazhuangADVector(std::vector<bool>(GameData::LOCK_LIST_SIZE, false));
        ADManager::_isRewardCacheDone = true;
    }
    void TearDown() override {
        RewardUnlock::forgetTools();
        data()->sethuazhuangADVector(std::vector<bool>(GameData::LOCK_LIST_SIZE, false));
        ADManager::_isRewardCacheDone = false;
        ADManager::rewardCount = 0;
        // The last test installs a callback here; left in place, it would also run on ready
        // reports in later tests.
        ADManager::refreshRewardBadges = nullptr;
        scene = nullptr;
        GameTest::TearDown();
    }
    static GameData* data() { return GameData::getInstance(); }
    int badged() const {
        int n = 0;
        for (engine::Node* t : tools) n += GameOther::isRewardLock(t);
        return n;
    }

    RefPtr<engine::Scene> scene;
    // Plain pointers; the scene owns the sprites.
    std::vector<engine::Node*> tools;
};

TEST_F(RewardUnlockTest, BadgesGoOnLockedToolsOnceUprightAndOnlyWhileAVideoIsReady) {
    ADManager::_isRewardCacheDone = false;
    RewardUnlock::badgeTools();
    EXPECT_EQ(badged(), 0);

    ADManager::_isRewardCacheDone = true;
    auto flags = data()->gethuazhuangADVector();
    flags[1] = true;
    data()->sethuazhuangADVector(flags);
    RewardUnlock::badgeTools();
    // The second call must add nothing: two list entries and one child per badged tool are
    // expected below.
    RewardUnlock::badgeTools();
    EXPECT_TRUE(GameOther::isRewardLock(tools[0]));
    EXPECT_FALSE(GameOther::isRewardLock(tools[1]));
    EXPECT_TRUE(GameOther::isRewardLock(tools[2]));
    EXPECT_EQ(data()->_lockSprites.size(), 2u);
    engine::Node* badge = tools[2]->getChildByName("RewardLock");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(tools[2]->getChildrenCount(), 1u);
    // A child turns with its parent, so -60 on a tool turned by 60 leaves the badge upright.
    EXPECT_FLOAT_EQ(badge->getRotation(), -60);
    EXPECT_EQ(badge->getPosition(), engine::Vec2(tools[2]->getContentSize().width / 2, tools[2]->getContentSize().height / 2));
}

TEST_F(RewardUnlockTest, ATapUnlocksTheToolAndStartsTheVideoTakingOneOrAllBadges) {
    struct Case {
        int rewardCount;
        int badgesLeft;
    };
    // With two rewards left only the tapped tool loses its badge, 3 to 2; with the last one spent
    // every badge goes, 3 to 0.
    for (const Case c : {Case{2, 2}, Case{1, 0}}) {
        SCOPED_TRACE(c.rewardCount);
        data()->sethuazhuangADVector(std::vector<bool>(GameData::LOCK_LIST_SIZE, false));
        RewardUnlock::badgeTools();
        ASSERT_EQ(badged(), 3);
        ADManager::rewardCount = c.rewardCount;
        host.calls.clear();
        RewardUnlock::unlockTool(tools[1]);
        EXPECT_TRUE(data()->gethuazhuangADVector()[1]);
        EXPECT_FALSE(data()->gethuazhuangADVector()[0]);
        EXPECT_FALSE(GameOther::isRewardLock(tools[1]));
        EXPECT_EQ(badged(), c.badgesLeft);
        EXPECT_EQ(data()->_lockSprites.size(), static_cast<size_t>(c.badgesLeft));
        EXPECT_EQ(ADManager::rewardCount, c.rewardCount - 1);
        EXPECT_EQ(host.calls, std::vector<std::string>{"showCBRewardJNI"});
        // The first case leaves badges on tools 0 and 2; both the nodes and their list entries go,
        // so the next case badges all three afresh.
        for (engine::Node* t : tools) t->removeAllChildren();
        data()->_lockSprites.clear();
    }
    // A tool that is not registered changes no flag but still starts the video.
    host.calls.clear();
    RewardUnlock::unlockTool(scene.get());
    EXPECT_EQ(host.count("showCBRewardJNI"), 1u);
}

TEST_F(RewardUnlockTest, TheHostsReadyReportRefreshesThePagesBadgesOnlyWhenReady) {
    // Static, so the callback below can count without capturing anything.
    static int refreshed;
    refreshed = 0;
    ADManager::refreshRewardBadges = [] { ++refreshed; };
    // SetUp left the ready flag true, so finding it false afterwards shows that the report itself
    // cleared it.
    ADManager::cacheRewardDone(false, 0);
    EXPECT_EQ(refreshed, 0);
    EXPECT_FALSE(ADManager::_isRewardCacheDone);
    ADManager::cacheRewardDone(true, 3);
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(ADManager::_isRewardCacheDone);
    EXPECT_EQ(ADManager::rewardCount, 3);
}

}  // namespace
