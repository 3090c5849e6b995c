// The node tree: ownership, lifecycle order, the tree-wide added signal, paths, order,
// deferred calls and freeing at the frame's safe point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene_tree.h"

namespace {

using engine::Node;
using engine::Ref;
using engine::SceneTree;

// Records its lifecycle hooks into a shared journal as "enter A", "ready A", ...
class Probe : public Node {
public:
    Probe(std::string name, std::vector<std::string>& journal) : _journal(journal) {
        set_name(std::move(name));
        // Processing is opt-in per node: without this call update() would not run process(), and
        // `processed` would stay at zero.
        set_process(true);
    }
    ~Probe() override { _journal.push_back("free " + name()); }
    int processed = 0;

protected:
    void enter_tree() override { _journal.push_back("enter " + name()); }
    void ready() override { _journal.push_back("ready " + name()); }
    void exit_tree() override { _journal.push_back("exit " + name()); }
    void process(double) override { ++processed; }

private:
    // One journal is shared by reference, so the entries of several probes interleave in the order
    // their hooks ran.
    std::vector<std::string>& _journal;
};

constexpr double FRAME = 1.0 / 60;

TEST(NodeTest, LifecycleOrderWhenASubtreeEntersAndLeaves) {
    std::vector<std::string> journal;  // outlives the tree, which frees the probes
    SceneTree tree;
    auto a = std::make_unique<Probe>("A", journal);
    // add_child() takes the ownership and returns a reference that stays good when `a` is later
    // moved into the tree.
    auto& b = a->add_child(std::make_unique<Probe>("B", journal));
    b.add_child(std::make_unique<Probe>("C", journal));
    a->add_child(std::make_unique<Probe>("D", journal));
    EXPECT_TRUE(journal.empty());  // nothing happens outside a tree

    Probe& added = tree.root().add_child(std::move(a));
    // Enter runs from parent to child, one branch after the other. Ready runs children first: B
    // after C, and A after both B and D. No node gets ready before the whole subtree has entered.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D", "ready C", "ready B",
                                                 "ready D", "ready A"}));
    journal.clear();

    std::unique_ptr<Node> removed = tree.root().remove_child(added);
    // Exit is the exact reverse of enter. No "free" entry appears, since remove_child() hands the
    // ownership back and `removed` keeps the subtree alive.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit D", "exit C", "exit B", "exit A"}));
    EXPECT_FALSE(removed->is_inside_tree());
    journal.clear();

    // ready() comes once in a node's life.
    tree.root().add_child(std::move(removed));
    EXPECT_EQ(journal, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D"}));
}

TEST(NodeTest, NodeAddedFiresForEveryNodeEnteringAnywhere) {
    std::vector<std::string> added;
    SceneTree tree;
    tree.node_added.connect([&](Node& n) { added.push_back(n.name()); });
    auto panel = std::make_unique<Node>();
    panel->set_name("Panel");
    panel->add_child(std::make_unique<Node>()).set_name("Button");
    // Button was attached to Panel outside the tree, which signals nothing. When Panel enters,
    // both are reported, parent first.
    Node& p = tree.root().add_child(std::move(panel));
    auto label = std::make_unique<Node>();
    label->set_name("Label");
    p.get_child(0)->add_child(std::move(label));
    EXPECT_EQ(added, (std::vector<std::string>{"Panel", "Button", "Label"}));
}

TEST(NodeTest, GetNodeFollowsPaths) {
    SceneTree tree;
    Node& a = tree.root().add_child(std::make_unique<Node>());
    a.set_name("A");
    Node& b = a.add_child(std::make_unique<Node>());
    b.set_name("B");
    Node& c = b.add_child(std::make_unique<Node>());
    c.set_name("C");
    struct Case {
        const Node* from;
        const char* path;
        const Node* expected;
    };
    // An empty path or "." stays at the node, ".." climbs to the parent. A step that fails gives
    // nullptr: "B/X/C" from A finds B, but no X below it, and does not fall back to B's child C.
    const Case cases[] = {
        {&tree.root(), "A/B/C", &c}, {&a, "B", &b},          {&c, "..", &b},
        {&c, "../..", &a},           {&b, "./C", &c},        {&a, "", &a},
        {&a, "X", nullptr},          {&a, "B/X/C", nullptr}, {&tree.root(), "../..", nullptr},
    };
    for (const Case& k : cases) EXPECT_EQ(k.from->get_node(k.path), k.expected) << k.path;
    EXPECT_EQ(c.path(), "/root/A/B/C");
}

TEST(NodeTest, MoveChildAndMoveToEndChangeDrawingOrder) {
    Node parent;
    std::vector<Node*> kids;
    for (int i = 0; i < 4; ++i) kids.push_back(&parent.add_child(std::make_unique<Node>()));
    // Turns the current child order into creation indices. The raw pointers in `kids` stay valid
    // because reordering moves no node in memory.
    auto order = [&] {
        std::vector<int> out;
        for (auto& c : parent.children())
            for (int i = 0; i < 4; ++i)
                if (c.get() == kids[i]) out.push_back(i);
        return out;
    };
    kids[0]->move_to_end();
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 0}));
    // From 1, 2, 3, 0: taking 0 out leaves 1, 2, 3, and putting it in at index 1 gives 1, 0, 2, 3.
    parent.move_child(*kids[0], 1);
    EXPECT_EQ(order(), (std::vector<int>{1, 0, 2, 3}));
    // A negative index is clamped to the front rather than refused.
    parent.move_child(*kids[3], -5);
    EXPECT_EQ(order(), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(kids[2]->index(), 3);
}

TEST(NodeTest, QueueFreeFreesTheSubtreeAfterTheFrameUpdate) {
    std::vector<std::string> journal;  // outlives the tree, which frees the probes
    SceneTree tree;
    Probe& a = tree.root().add_child(std::make_unique<Probe>("A", journal));
    a.add_child(std::make_unique<Probe>("B", journal));
    Ref<Node> ref{&a};
    journal.clear();

    a.queue_free();
    a.queue_free();  // twice is once
    EXPECT_TRUE(ref.alive());
    EXPECT_TRUE(a.is_queued_for_deletion());
    tree.update(FRAME);
    EXPECT_FALSE(ref.alive());
    // Children are freed first, while their parent is still whole.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit B", "exit A", "free B", "free A"}));
    EXPECT_EQ(tree.root().child_count(), 0);
}

TEST(NodeTest, QueueFreeOfAChildAndItsParentInOneFrame) {
    SceneTree tree;
    Node& a = tree.root().add_child(std::make_unique<Node>());
    Node& b = a.add_child(std::make_unique<Node>());
    // With the parent queued first, B's entry outlives B, and the queue must notice that instead
    // of freeing it a second time.
    a.queue_free();
    b.queue_free();  // already gone with A when its turn comes
    tree.update(FRAME);
    EXPECT_EQ(tree.root().child_count(), 0);
}

TEST(NodeTest, QueueFreeOfTheRootIsRefused) {
    SceneTree tree;
    engine::LogCapture log;
    tree.root().queue_free();
    tree.update(FRAME);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no parent"));
    EXPECT_TRUE(tree.root().is_inside_tree());
}

TEST(NodeTest, CallDeferredRunsAfterProcessAndSkipsFreedNodes) {
    std::vector<std::string> journal;  // outlives the tree, which frees the probes
    SceneTree tree;
    Probe& a = tree.root().add_child(std::make_unique<Probe>("A", journal));
    Probe& b = tree.root().add_child(std::make_unique<Probe>("B", journal));
    std::vector<std::string> calls;
    a.call_deferred([&] {
        calls.push_back("a saw " + std::to_string(a.processed));
        a.call_deferred([&] { calls.push_back("a again"); });  // still this frame
    });
    b.call_deferred([&] { calls.push_back("b"); });
    b.queue_free();  // freed after the deferred calls: b's call still runs
    tree.update(FRAME);
    // A call made from a deferred call joins the end of the queue, hence "a again" after "b", and
    // the same update still runs it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a saw 1", "b", "a again"}));

    calls.clear();
    a.call_deferred([&] { calls.push_back("never"); });
    // The returned owner is dropped at once, which destroys A. Its pending call is skipped because
    // A is gone.
    tree.root().remove_child(a);  // gone before the frame's deferred calls
    tree.update(FRAME);
    EXPECT_TRUE(calls.empty());
}

TEST(NodeTest, ProcessRunsForNodesInsideTheTreeOnly) {
    std::vector<std::string> journal;  // outlives the tree, which frees the probes
    SceneTree tree;
    Probe& a = tree.root().add_child(std::make_unique<Probe>("A", journal));
    // The constructor has switched processing on, yet this probe is in no tree, so update() does
    // not reach it.
    Probe outside("Out", journal);
    tree.update(FRAME);
    tree.update(FRAME);
    EXPECT_EQ(a.processed, 2);
    EXPECT_EQ(outside.processed, 0);
}

TEST(NodeTest, VisibilityInTree) {
    Node a;
    Node& b = a.add_child(std::make_unique<Node>());
    EXPECT_TRUE(b.is_visible_in_tree());
    a.hide();
    // is_visible() is the node's own flag, which hiding the parent leaves alone;
    // is_visible_in_tree() also asks the ancestors.
    EXPECT_TRUE(b.is_visible());
    EXPECT_FALSE(b.is_visible_in_tree());
}

TEST(NodeTest, RefGoesStaleWhenTheNodeIsFreedEvenIfTheSlotIsReused) {
    auto a = std::make_unique<Node>();
    Ref<Node> ref{a.get()};
    a.reset();
    auto b = std::make_unique<Node>();  // likely takes the same slot
    // An address comparison alone would take `b` for the old node if it got the same memory; the
    // Ref must tell the two apart.
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(Ref<Node>{b.get()}.get(), b.get());
}

}  // namespace
