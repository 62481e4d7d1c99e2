/*
 * Checks how replacementParts moves one slot's attachment from a named skin onto a live skeleton
 * node. The fixture parses a small atlas and skeleton kept as text, builds a node from them and
 * remembers the hair slot. The tests call replacementParts, in one case after setSkin, and compare
 * attachment pointers with those looked up directly in the skeleton data. The returned bool and
 * the slot are checked separately, because true does not always mean that the slot changed.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonJson.h"
#include "game/toolkit/SpineNode.h"

using namespace engine;

namespace {

// A girl with a hair slot and an ear slot; skins dress them differently.
const char* kAtlas = "page.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                     "a\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";
const char* kSkeleton = R"({
"skeleton": { "spine": "3.8.99" },
"bones": [ { "name": "root" } ],
"slots": [
  { "name": "hair", "bone": "root", "attachment": "hair" },
  { "name": "ear", "bone": "root", "attachment": "ear" },
  { "name": "bare", "bone": "root" }
],
"skins": [
  { "name": "default", "attachments": {
      "hair": { "hair": { "path": "a", "width": 10, "height": 10 } },
      "ear": { "ear": { "path": "a", "width": 2, "height": 2 } } } },
  { "name": "pifu1", "attachments": {
      "hair": { "hair": { "path": "a", "width": 30, "height": 30 } },
      "ear": { "ear": { "path": "a", "width": 4, "height": 4 } } } },
  { "name": "pifu2", "attachments": {
      "ear": { "ear": { "path": "a", "width": 6, "height": 6 } } } }
]
})";

class SpineNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        atlas = Atlas::createFromText(kAtlas, "page.atlas");
        data = SkeletonJson::readText(kSkeleton, "girl.json", atlas.get());
        ASSERT_TRUE(data);
        node = SpineNode::createWithData(data.get());
        hair = node->findSlot("hair");
        ASSERT_NE(hair, nullptr);
    }
    // Finds the expected attachment by the slot's index and its setup attachment name, so tests
    // can compare pointers. Both names must exist, as the results are dereferenced without a
    // check.
    const Attachment* skinAttachment(const char* skin, const char* slot) {
        const Slot* s = node->findSlot(slot);
        return data->findSkin(skin)->getAttachment(s->getData().index, s->getData().attachmentName);
    }
    // The parser gets the atlas as a raw pointer and the node gets the data the same way, so the
    // fixture holds a reference to all three.
    RefPtr<Atlas> atlas;
    RefPtr<SkeletonData> data;
    RefPtr<SpineNode> node;
    Slot* hair = nullptr;
};

TEST_F(SpineNodeTest, WithoutASkinTheSlotsDefaultAttachmentIsReplaced) {
    EXPECT_TRUE(node->replacementParts("pifu1", "hair"));
    EXPECT_EQ(hair->getAttachment(), skinAttachment("pifu1", "hair"));
    // The ear keeps its own until asked.
    EXPECT_NE(node->findSlot("ear")->getAttachment(), skinAttachment("pifu1", "ear"));
}

TEST_F(SpineNodeTest, UnknownOrEmptySkinChangesNothing) {
    const Attachment* before = hair->getAttachment();
    EXPECT_FALSE(node->replacementParts("", "hair"));
    EXPECT_FALSE(node->replacementParts("pifu9", "hair"));
    EXPECT_FALSE(node->replacementParts("pifu1", "nose"));
    EXPECT_EQ(hair->getAttachment(), before);
}

TEST_F(SpineNodeTest, ASkinWithoutThePartAnswersTrueAndKeepsTheSlot) {
    ASSERT_TRUE(node->replacementParts("pifu1", "hair"));
    const Attachment* dressed = hair->getAttachment();
    // pifu2 exists but has no hair entry: the answer is true, unlike for an unknown skin, and
    // pifu1's hair stays on.
    EXPECT_TRUE(node->replacementParts("pifu2", "hair"));
    EXPECT_EQ(hair->getAttachment(), dressed);
}

TEST_F(SpineNodeTest, WithACurrentSkinOnlyItsEntriesCount) {
    ASSERT_TRUE(node->setSkin("pifu2"));  // has an entry for the ear only
    EXPECT_FALSE(node->replacementParts("pifu1", "hair"));
    EXPECT_TRUE(node->replacementParts("pifu1", "ear"));
    EXPECT_EQ(node->findSlot("ear")->getAttachment(), skinAttachment("pifu1", "ear"));
}

}  // namespace
