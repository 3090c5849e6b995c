// Node groups: a tag set on a node, kept while it moves in and out of the tree.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

TEST(NodeGroups, AddOnceRemoveAndKeepAcrossLeavingTheTree) {
    engine::SceneTree tree;
    auto& node = tree.root().add_child(std::make_unique<engine::Node>());
    EXPECT_FALSE(node.is_in_group("quiet"));
    node.add_to_group("quiet");
    node.add_to_group("quiet");
    node.add_to_group("loud");
    EXPECT_TRUE(node.is_in_group("quiet"));
    EXPECT_FALSE(node.is_in_group("qu"));

    node.remove_from_group("quiet");  // one removal undoes both adds
    EXPECT_FALSE(node.is_in_group("quiet"));
    EXPECT_TRUE(node.is_in_group("loud"));
    node.remove_from_group("never");

    auto away = tree.root().remove_child(node);
    EXPECT_TRUE(away->is_in_group("loud"));
    auto& back = tree.root().add_child(std::move(away));
    EXPECT_TRUE(back.is_in_group("loud"));
}
