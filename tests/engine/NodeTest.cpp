#include <gtest/gtest.h>

#include "engine/scene/Director.h"

using namespace engine;

TEST(NodeSmoke, AddAndRemove) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child, 1, 7);
    EXPECT_EQ(parent->getChildByTag(7), child.get());
    child->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}
