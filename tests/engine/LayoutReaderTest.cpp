/*
 * Checks how JSON layouts become node trees and what the reader logs on the way. Text or files go
 * through the reader while a recorder collects the log, and the resulting tree and the lines are
 * then compared. Damage falls into two classes: a bad value costs one log line and leaves that key
 * at its default, while an unreadable document gives null. Pictures and files are looked up
 * through the global search paths, so those are swapped for a test and put back afterwards. The
 * last test loads the real layouts instead of made-up ones.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "support/EngineFixture.h"

using namespace engine;
using testsupport::LogRecorder;

namespace {

// A temporary resource folder holding a 40 x 30 picture; the search path points at it.
class LayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters in place, so this has to be a
        // writable array and not a string literal.
        char tmpl[] = "/tmp/glimmora-layout-XXXXXX";
        dir = mkdtemp(tmpl);
        // The search paths belong to a shared instance and would leak into later tests, so they
        // are kept here for TearDown.
        saved = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir});
        // A fatal failure here skips the test body, but TearDown still runs and restores the
        // paths.
        ASSERT_TRUE(Image::create(40, 30)->saveToFile(dir + "/pic.png"));
    }
    void TearDown() override {
        FileUtils::getInstance().setSearchPaths(saved);
        std::system(("rm -rf " + dir).c_str());
    }
    // ASSERT needs a function that returns void. On failure it leaves only this helper: the test
    // is marked as failed, yet the caller carries on.
    void writeFile(const std::string& name, const std::string& text) {
        ASSERT_TRUE(FileUtils::writeBytes(dir + "/" + name, text.data(), text.size()));
    }
    // The second argument is not opened as a file; it is the name that the reader puts in front of
    // its log lines, which the tests below look for.
    static RefPtr<Node> read(const std::string& text) { return LayoutReader::createNodeWithString(text, "t.csb"); }

    std::string dir;
    std::vector<std::string> saved;
};

// The root's values from name to userInt all differ from the defaults, so a key that was not read
// shows up as a wrong value. The children stand in an order unlike their z-order, and the sprites
// cover a picture with its own size, a size that overrides it, and no picture at all.
const char* const kEveryKey = R"({
  "version": 1,
  "comment": "keys this reader does not know are ignored",
  "root": {
    "type": "node", "name": "panel", "tag": 7, "position": [384, 512], "anchor": [0.5, 0.25],
    "size": [768, 1024], "scale": [2, -0.5], "rotation": 30, "visible": false, "opacity": 128,
    "color": [10, 20, 30], "zOrder": 4, "userInt": -3, "unknownKey": {"deep": [1, 2]},
    "children": [
      {"name": "top", "zOrder": 2},
      {"type": "sprite", "name": "brush1", "picture": "pic.png", "flipX": true, "flipY": true,
       "position": [10.5, -20], "children": [{"name": "grandchild", "tag": 9}]},
      {"type": "sprite", "name": "sized", "picture": "pic.png", "size": [100, 50], "anchor": [0, 1]},
      {"type": "sprite", "name": "blank"},
      {"name": "middle", "zOrder": 1}
    ]
  }
})";

TEST_F(LayoutReaderTest, ReadsEveryKeyAndLooksUpChildren) {
    // Has to exist before the read, since it collects the lines logged during its lifetime.
    LogRecorder log;
    RefPtr<Node> root = read(kEveryKey);
    ASSERT_TRUE(root);
    // The streamed part is evaluated only when the check fails, so indexing the first line is fine
    // when the log is empty.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];

    EXPECT_EQ(root->getName(), "panel");
    EXPECT_EQ(root->getTag(), 7);
    EXPECT_EQ(root->getPosition(), Vec2(384, 512));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.5f, 0.25f));
    EXPECT_EQ(root->getContentSize(), Size(768, 1024));
    EXPECT_EQ(root->getScaleX(), 2);
    EXPECT_EQ(root->getScaleY(), -0.5f);
    EXPECT_EQ(root->getRotation(), 30);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(root->getOpacity(), 128);
    EXPECT_EQ(root->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(root->getLocalZOrder(), 4);
    EXPECT_EQ(root->getUserInt(), -3);
    EXPECT_EQ(dynamic_cast<Sprite*>(root.get()), nullptr);

    // Children in drawing order: z-order first, then the order of the file.
    std::vector<std::string> order;
    // brush1, sized and blank share z-order 0 and keep their file order; middle with 1 and top
    // with 2 follow, although top comes first in the file.
    for (const auto& c : root->getChildren()) order.push_back(c->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"brush1", "sized", "blank", "middle", "top"}));

    auto* brush = root->getChildByName<Sprite>("brush1");
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getFileName(), "pic.png");
    // No size key is given, so the size comes from the 40 x 30 picture, and the anchor is a
    // sprite's centre rather than a plain node's corner.
    EXPECT_EQ(brush->getContentSize(), Size(40, 30));
    EXPECT_EQ(brush->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(brush->getPosition(), Vec2(10.5f, -20));
    EXPECT_TRUE(brush->isFlippedX());
    EXPECT_TRUE(brush->isFlippedY());
    ASSERT_NE(brush->getChildByName("grandchild"), nullptr);
    EXPECT_EQ(brush->getChildByTag(9), brush->getChildByName("grandchild"));
    // The tint and opacity cascade from the loaded parent.
    EXPECT_EQ(brush->getDisplayedOpacity(), 128);
    EXPECT_EQ(brush->getDisplayedColor(), Color3B(10, 20, 30));

    auto* sized = root->getChildByName<Sprite>("sized");
    ASSERT_NE(sized, nullptr);
    // An explicit size wins over the picture's 40 x 30.
    EXPECT_EQ(sized->getContentSize(), Size(100, 50));
    EXPECT_EQ(sized->getAnchorPoint(), Vec2(0, 1));

    // A sprite without a picture is still a Sprite, just empty, and it is not reported.
    auto* blank = root->getChildByName<Sprite>("blank");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getContentSize(), Size(0, 0));
    EXPECT_EQ(blank->getTexture(), nullptr);
}

TEST_F(LayoutReaderTest, MissingKeysTakeTheirDefaults) {
    LogRecorder log;
    RefPtr<Node> root = read(R"({"root": {"children": [{}, {"type": "sprite", "picture": "pic.png"}]}})");
    ASSERT_TRUE(root);
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(root->getChildrenCount(), 2u);
    // Raw pointers are enough, because the root owns the tree throughout the loop. The three nodes
    // are an untyped root, an untyped child and a sprite.
    for (Node* n : {root.get(), root->getChildren()[0].get(), root->getChildren()[1].get()}) {
        const bool sprite = dynamic_cast<Sprite*>(n) != nullptr;
        EXPECT_EQ(n->getName(), "");
        EXPECT_EQ(n->getTag(), -1);
        EXPECT_EQ(n->getPosition(), Vec2(0, 0));
        // Sprites differ from plain nodes in two defaults, the anchor and the size; the other
        // expectations hold for both kinds.
        EXPECT_EQ(n->getAnchorPoint(), sprite ? Vec2(0.5f, 0.5f) : Vec2(0, 0));
        EXPECT_EQ(n->getContentSize(), sprite ? Size(40, 30) : Size(0, 0));
        EXPECT_EQ(n->getScaleX(), 1);
        EXPECT_EQ(n->getScaleY(), 1);
        EXPECT_EQ(n->getRotation(), 0);
        EXPECT_TRUE(n->isVisible());
        EXPECT_EQ(n->getOpacity(), 255);
        EXPECT_EQ(n->getColor(), Color3B::white());
        EXPECT_EQ(n->getLocalZOrder(), 0);
        EXPECT_EQ(n->getUserInt(), 0);
        if (sprite) {
            EXPECT_FALSE(static_cast<Sprite*>(n)->isFlippedX());
            EXPECT_FALSE(static_cast<Sprite*>(n)->isFlippedY());
        }
    }
}

TEST_F(LayoutReaderTest, EachLoadOfAFileIsANewIndependentTree) {
    writeFile("mask.csb", kEveryKey);
    RefPtr<Node> a = LayoutReader::createNodeWithFile("mask.csb");
    RefPtr<Node> b = LayoutReader::createNodeWithFile("mask.csb");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    Node* brushA = a->getChildByName("brush1");
    Node* brushB = b->getChildByName("brush1");
    ASSERT_TRUE(brushA && brushB);
    EXPECT_NE(brushA, brushB);
    EXPECT_NE(brushA->getChildByName("grandchild"), brushB->getChildByName("grandchild"));

    // Moves one node, empties it and drops a sibling, all in the first tree. Shared nodes or a
    // cached tree would show these changes in the second one.
    brushA->setPosition(1, 2);
    brushA->removeAllChildren();
    a->removeChildByName("top");
    EXPECT_EQ(brushB->getPosition(), Vec2(10.5f, -20));
    EXPECT_EQ(brushB->getChildrenCount(), 1u);
    EXPECT_NE(b->getChildByName("top"), nullptr);

    // The file is read again on every load: an edited layout shows at once.
    writeFile("mask.csb", R"({"root": {"name": "edited"}})");
    EXPECT_EQ(LayoutReader::createNodeWithFile("mask.csb")->getName(), "edited");
}

// One bad value each, on the node root/page/brush1: one log line naming the file and the node,
// and the key's default in place of the value.
TEST_F(LayoutReaderTest, BadValuesAreReportedWithFileAndNodeAndFallBack) {
    // The keys are pasted into a layout text, the message is looked for inside the logged line,
    // and fellBack inspects the finished node to see that the default was used.
    struct Case {
        const char* keys;
        const char* message;
        std::function<bool(Node&)> fellBack;
    };
    // The limits are those of the target type: 3000000000 is whole but above the 32-bit maximum of
    // 2147483647, and 1e300 fits a double but not a float. A list is taken or refused as a whole,
    // so one bad colour part also drops the good ones. Among children, by contrast, just the bad
    // entry is dropped. The flipY case returns true because a plain node has no flip state to
    // inspect.
    const Case cases[] = {
        {R"("opacity": 300)", "opacity 300 out of range 0-255", [](Node& n) { return n.getOpacity() == 255; }},
        {R"("opacity": -1)", "opacity -1 out of range 0-255", [](Node& n) { return n.getOpacity() == 255; }},
        {R"("opacity": "half")", "opacity is string, expected a whole number",
         [](Node& n) { return n.getOpacity() == 255; }},
        {R"("tag": 1.5)", "tag is number, expected a whole number", [](Node& n) { return n.getTag() == -1; }},
        {R"("tag": 3000000000)", "tag 3000000000 out of range", [](Node& n) { return n.getTag() == -1; }},
        {R"("zOrder": [1])", "zOrder is array", [](Node& n) { return n.getLocalZOrder() == 0; }},
        {R"("userInt": null)", "userInt is null", [](Node& n) { return n.getUserInt() == 0; }},
        {R"("position": [1])", "position must be an array of 2 finite numbers",
         [](Node& n) { return n.getPosition() == Vec2(0, 0); }},
        {R"("position": [1, "2"])", "position must be an array of 2 finite numbers",
         [](Node& n) { return n.getPosition() == Vec2(0, 0); }},
        {R"("scale": [1e300, 1])", "scale must be an array of 2 finite numbers",
         [](Node& n) { return n.getScaleX() == 1 && n.getScaleY() == 1; }},
        {R"("anchor": {"x": 1})", "anchor must be an array of 2 finite numbers",
         [](Node& n) { return n.getAnchorPoint() == Vec2(0, 0); }},
        {R"("size": [-1, 2])", "size [-1, 2] out of range: negative",
         [](Node& n) { return n.getContentSize() == Size(0, 0); }},
        {R"("rotation": "90")", "rotation is string, expected a finite number",
         [](Node& n) { return n.getRotation() == 0; }},
        {R"("visible": 1)", "visible is number, expected true or false", [](Node& n) { return n.isVisible(); }},
        {R"("color": [0, 256, 0])", "color [0, 256, 0] out of range 0-255",
         [](Node& n) { return n.getColor() == Color3B::white(); }},
        {R"("color": [1, 2])", "color must be an array of 3 whole numbers",
         [](Node& n) { return n.getColor() == Color3B::white(); }},
        {R"("type": "button")", "unknown type \"button\", read as a node",
         [](Node& n) { return dynamic_cast<Sprite*>(&n) == nullptr; }},
        {R"("type": "sprite", "picture": "gone.png")", "picture \"gone.png\" not found",
         [](Node& n) { return dynamic_cast<Sprite*>(&n) != nullptr; }},
        {R"("type": "sprite", "picture": 5)", "picture is number, expected a string",
         [](Node& n) { return static_cast<Sprite&>(n).getTexture() == nullptr; }},
        {R"("type": "sprite", "flipX": "yes")", "flipX is string, expected true or false",
         [](Node& n) { return !static_cast<Sprite&>(n).isFlippedX(); }},
        {R"("picture": "pic.png")", "picture \"pic.png\" ignored: only sprites show pictures",
         [](Node& n) { return n.getContentSize() == Size(0, 0); }},
        {R"("flipY": true)", "flipY ignored: only sprites flip", [](Node&) { return true; }},
        {R"("children": {"name": "x"})", "children is object, expected an array of nodes",
         [](Node& n) { return n.getChildrenCount() == 0; }},
        {R"("children": [3, {"name": "ok"}])", "children[0] is number, expected a node",
         [](Node& n) { return n.getChildrenCount() == 1 && n.getChildByName("ok"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new recorder for each case, so that lines from an earlier case cannot count.
        LogRecorder log;
        // The name is written first and the case's keys follow it, so the log can already name the
        // node. The tail closes brush1, the page's children, the page, the root's children, the
        // root and the document, in that order.
        RefPtr<Node> root = read(std::string(R"({"root": {"children": [{"name": "page", "children": [{"name": "brush1", )") +
                                 c.keys + "}]}]}}");
        ASSERT_TRUE(root);
        Node* page = root->getChildByName("page");
        ASSERT_NE(page, nullptr);
        Node* node = page->getChildByName("brush1");
        ASSERT_NE(node, nullptr);
        // The picture loader may add its own line about a missing file; the reader writes one.
        std::vector<std::string> mine;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        for (const auto& line : log.lines)
            if (line.rfind("t.csb: ", 0) == 0) mine.push_back(line);
        // Fatal, because the checks below index the first entry.
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0].rfind("t.csb: root/page/brush1: ", 0), 0u) << mine[0];
        EXPECT_NE(mine[0].find(c.message), std::string::npos) << mine[0];
        EXPECT_TRUE(c.fellBack(*node));
    }

    // A node without a usable name is named in the path by its place among its siblings.
    LogRecorder log;
    // Places count from 0, so #1 is the second child. Its bad name does not stop the reader: the
    // opacity after it is checked and reported as well.
    RefPtr<Node> root = read(R"({"root": {"children": [{}, {"name": 5, "opacity": 256}]}})");
    ASSERT_TRUE(root);
    EXPECT_TRUE(log.contains("t.csb: root/#1: name is number, expected a string"));
    EXPECT_TRUE(log.contains("t.csb: root/#1: opacity 256 out of range 0-255"));
}

TEST_F(LayoutReaderTest, UnreadableDocumentsGiveNullAndOneLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The third kind of number failure is here: 1e400 is beyond even a double, so the whole
    // document is refused, while 1e300 above parsed and cost just its own key. The bytes ff fe are
    // not valid UTF-8. A root that is an array counts the same as a missing root.
    const Case cases[] = {
        {"", "t.csb: not a layout:"},
        {R"({"root": {"name": "a"})", "t.csb: not a layout:"},
        {"[1, 2]", "t.csb: not a layout: the document is array, expected an object"},
        {R"({"version": 1})", "t.csb: not a layout: no root node"},
        {R"({"root": [{}]})", "t.csb: not a layout: no root node"},
        {"{\"root\": {\"name\": \"\xff\xfe\"}}", "t.csb: not a layout:"},
        {R"({"root": {"position": [1e400, 0]}})", "t.csb: not a layout:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogRecorder log;
        EXPECT_FALSE(read(c.text));
        ASSERT_EQ(log.lines.size(), 1u);
        // The message must open the line. For parse errors the rest of the line is left unchecked.
        EXPECT_EQ(log.lines[0].rfind(c.message, 0), 0u) << log.lines[0];
    }
    LogRecorder log;
    EXPECT_FALSE(LayoutReader::createNodeWithFile("nowhere.csb"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"nowhere.csb: layout file not found"});
}

TEST_F(LayoutReaderTest, VersionsOtherThanOneAreReportedAndRead) {
    LogRecorder log;
    RefPtr<Node> root = read(R"({"version": 2, "root": {"name": "a", "newKey": true}})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "a");
    // The single line is about the version; the unknown newKey adds no line of its own.
    EXPECT_EQ(log.lines, std::vector<std::string>{"t.csb: version 2 is newer than 1; keys this reader does not know are ignored"});
}

TEST_F(LayoutReaderTest, DeepNestingIsCutAtTheDepthLimitAndReportedOnce) {
    const int depth = 5000;
    std::string text = R"({"root": )";
    // Opens 5000 nodes, each the only child of the one before, around an innermost empty node:
    // 5001 levels in all.
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "}";
    LogRecorder log;
    RefPtr<Node> root = read(text);
    ASSERT_TRUE(root);
    int levels = 1;
    // Follows the chain of only children down to the first node without one. The root counts as
    // level 1.
    for (Node* n = root.get(); n->getChildrenCount() == 1; n = n->getChildren()[0].get()) ++levels;
    EXPECT_EQ(levels, LayoutReader::MAX_DEPTH);
    // One line covers the whole cut, not one for each of the thousands of dropped levels.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("nodes nested deeper than 64 levels are dropped"), std::string::npos);

    // Deep arrays inside an ignored key are parsed and dropped without recursion either.
    std::string arrays = R"({"root": {"extra": )" + std::string(200000, '[') + std::string(200000, ']') + "}}";
    EXPECT_TRUE(read(arrays));
}

// Every layout the game ships loads without a single report: a typo in a hand-edited file
// (or a picture it names that the build does not make) fails here, not on a player's screen.
TEST(LayoutFiles, EveryBakedLayoutLoadsCleanly) {
    // There is no fixture here, so the test saves and restores the search paths itself. The checks
    // in the loop are non-fatal, so a bad layout does not skip the restore or hide the files after
    // it.
    const std::vector<std::string> saved = FileUtils::getInstance().getSearchPaths();
    FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GLIMMORA_RES_DIR)) {
        if (entry.path().extension() != ".csb") continue;
        // The bare file name makes the layout go through the search path, just as the pictures it
        // names do.
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        LogRecorder log;
        EXPECT_TRUE(LayoutReader::createNodeWithFile(name));
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        ++files;
    }
    FileUtils::getInstance().setSearchPaths(saved);
    // Without this, an empty folder would pass, since the loop would have checked nothing.
    EXPECT_GT(files, 0) << "no layouts in " << GLIMMORA_RES_DIR;
}

}  // namespace
