/*
 * Loads a small layout through GameReaderManager and checks the scale and position its root gets
 * for different windows, placement words and modes, then the lookups of children by name. The
 * fixture writes the layout into a fresh folder and makes that the sole search path, so a bare
 * file name finds this layout or nothing. Search paths and window size live in singletons, so both
 * are put back after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "game/core/GameReaderManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/glimmora-layouts-XXXXXX";
        dir = mkdtemp(tmpl);
        // The root has the design size, so expected scales follow from the window alone. One plain
        // node and one sprite are enough to tell the two child lookups apart.
        const char* layout =
            R"({"version": 1, "root": {"size": [768, 1024], "children": [
                 {"name": "panel", "position": [10, 20], "size": [50, 50]},
                 {"type": "sprite", "name": "pic"}]}})";
        FileUtils::writeBytes(dir + "/screen.csb", layout, std::string(layout).size());
        // Has to be read before the next line replaces the paths.
        saved = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir});
    }
    void TearDown() override {
        FileUtils::getInstance().setSearchPaths(saved);
        std::system(("rm -rf " + dir).c_str());
        Director::getInstance()->setWinSize({768, 1024});
    }
    std::string dir;
    std::vector<std::string> saved;
};

// The window, the two arguments, then the scale and position the root must come back with.
struct PlacementCase {
    float w, h;
    const char* placement;
    int mode;
    float sx, sy;
    Vec2 position;
};

TEST_F(ReaderTest, ScalesByModeAndPlacesByKeyword) {
    // 1536 x 1024 tells the modes apart, as its ratios are 2 across and 1 up: modes 0 and 3 give 1
    // on both axes, modes 1 and 2 give 2, and mode 4 gives each axis its own.
    const PlacementCase cases[] = {
        {768, 1024, "center", 0, 1, 1, {384, 512}},
        {768, 1024, "bottom", 1, 1, 1, {384, 512}},
        {1536, 2048, "center", 0, 2, 2, {768, 1024}},
        {1536, 2048, "bottom", 1, 2, 2, {768, 1024}},
        {1536, 1024, "center", 0, 1, 1, {768, 512}},
        {1536, 1024, "center", 1, 2, 2, {768, 512}},
        {1536, 1024, "bottom", 2, 2, 2, {768, 1024}},
        {1536, 1024, "right_center", 3, 1, 1, {768, 0}},
        {1536, 2048, "right_center", 2, 2, 2, {0, 0}},
        {1536, 1024, "left_center", 1, 2, 2, {0, -512}},
        {1536, 1024, "bottom_left", 4, 2, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " mode " + std::to_string(c.mode) + " on " +
                     std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        // Comes before the load, because the node is checked just as it is returned, with no
        // layout step after it.
        Director::getInstance()->setWinSize({c.w, c.h});
        auto n = GameReaderManager::getNodeReaderFile("screen.csb", c.placement, c.mode);
        ASSERT_TRUE(n);
        EXPECT_FLOAT_EQ(n->getScaleX(), c.sx);
        EXPECT_FLOAT_EQ(n->getScaleY(), c.sy);
        // Worked on 1536 x 1024: bottom at scale 2 puts the centre at half the scaled height, 2048
        // / 2 = 1024. right_center at scale 1 gives x = 1536 - 768 = 768, and left_center at scale
        // 2 gives y = (1024 - 2048) / 2 = -512.
        EXPECT_FLOAT_EQ(n->getPositionX(), c.position.x);
        EXPECT_FLOAT_EQ(n->getPositionY(), c.position.y);
    }
}

TEST_F(ReaderTest, CenteredLayoutsCoverTheWindowAndLoadsAreIndependent) {
    Director::getInstance()->setWinSize({1536, 1024});
    auto a = GameReaderManager::getNodeReaderFile("screen.csb", "center", 1);
    // Big scale 2: the 768 x 1024 design becomes 1536 x 2048, centred on the window.
    Rect box = a->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 0);
    EXPECT_FLOAT_EQ(box.getMaxX(), 1536);
    // The box is 2048 high around 512, so it runs from -512 to 1536 and overshoots the window by
    // 512 at each end.
    EXPECT_FLOAT_EQ(box.getMidY(), 512);
    auto b = GameReaderManager::getNodeReaderFile("screen.csb", "center", 1);
    // b is loaded already. If the two loads shared nodes, this move would show in b as (0, 0).
    GameReaderManager::getNodeFromParent(a.get(), "panel")->setPosition(0, 0);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(b.get(), "panel")->getPosition(), Vec2(10, 20));
}

TEST_F(ReaderTest, ChildLookupsAndAMissingLayout) {
    auto n = GameReaderManager::getNodeReaderFile("screen.csb", "none", 0);
    EXPECT_NE(GameReaderManager::getNodeFromParent(n.get(), "panel"), nullptr);
    EXPECT_EQ(GameReaderManager::getSpriteFromParent(n.get(), "panel"), nullptr);  // not a sprite
    EXPECT_NE(GameReaderManager::getSpriteFromParent(n.get(), "pic"), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(n.get(), "nobody"), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(nullptr, "panel"), nullptr);
    // Has to exist before the failing load to catch its log line.
    testsupport::LogRecorder rec;
    auto missing = GameReaderManager::getNodeReaderFile("absent.csb", "center", 0);
    ASSERT_TRUE(missing);  // an empty node, so a screen with a packaging fault still builds
    EXPECT_EQ(missing->getChildrenCount(), 0u);
    EXPECT_TRUE(rec.contains("absent.csb"));
}

}  // namespace
