#pragma once
// The scene tree's building block. A Node owns its children; adding a child returns a
// reference to it. Inside a SceneTree a node gets, in this order: enter_tree() (parents
// before children), ready() (children before parents, once in its life), process(delta)
// every frame while it processes (set_process), exit_tree() (children before parents) when
// it leaves.
//
//   auto& label = add_child(std::make_unique<Label>());   // Label& : do not keep across frames
//   label.set_name("Title");
//   get_node<Label>("Panel/Title");                        // nullptr when absent
//   popup.queue_free();                                    // freed at the frame's safe point
//   call_deferred([this] { rebuild(); });                  // later this frame, if still alive
//
// Drawing order is child order: later children draw above earlier ones and take input
// first. Keep a Ref<T> (ref.h), not a pointer, to reach a node in a later frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/tween.h"

namespace engine {

class SceneTree;

class Node : public Tracked {
public:
    Node();
    ~Node() override;

    // --- Names and paths
    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }
    // "A/B" below this node, ".." for the parent; nullptr (silently) when absent.
    Node* get_node(std::string_view path) const;
    template <class T>
    T* get_node(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    // Names from the root down, "/Root/Screen/Button".
    std::string path() const;

    // --- Children
    template <class T>
    T& add_child(std::unique_ptr<T> child) {
        T& ref = *child;
        adopt(std::unique_ptr<Node>(std::move(child)));
        return ref;
    }
    // Detaches a child (leaving the tree if inside it) and hands it back; nullptr when it is
    // not a child of this node.
    std::unique_ptr<Node> remove_child(Node& child);
    Node* parent() const { return _parent; }
    int child_count() const { return static_cast<int>(_children.size()); }
    Node* get_child(int index) const;  // nullptr out of range
    const std::vector<std::unique_ptr<Node>>& children() const { return _children; }
    // Position among the siblings; 0 for a node without parent.
    int index() const;
    // Moves a child to `index` (clamped) among its siblings.
    void move_child(Node& child, int index);
    // Moves this node after its siblings: it draws on top of them.
    void move_to_end();

    // --- Life in the tree
    bool is_inside_tree() const { return _tree != nullptr; }
    SceneTree* tree() const { return _tree; }
    // Frees the node and its subtree at the frame's safe point (after the resume phase).
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_for_deletion; }
    // Runs fn at the end of this frame's update, unless this node is gone by then.
    void call_deferred(std::function<void()> fn);

    // --- Visibility (hidden nodes are neither drawn nor hit by pointers)
    bool is_visible() const { return _visible; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible and so are all ancestors.
    bool is_visible_in_tree() const;

    // --- Animation
    // A tween owned by this node: it runs while the node is inside a tree and dies with it.
    // The reference is for configuring it now; keep a Ref<Tween> to reach it later.
    Tween& create_tween();
    // Whether process(delta) runs every frame (off by default). A node turns it on only
    // while it has work each frame: a processing node keeps the frame loop from resting.
    void set_process(bool on) { _processing = on; }
    bool is_processing() const { return _processing; }

    // --- Groups: names a node is tagged with, so tree-wide watchers can tell it apart
    // ("sfx_silent": no click sound). Kept when the node leaves the tree.
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(std::string_view group) const;

    // Once a frame before drawing, while inside the tree: controls place themselves here.
    virtual void update_layout() {}

protected:
    virtual void enter_tree() {}
    virtual void ready() {}
    virtual void exit_tree() {}
    // Each frame while inside the tree and processing (set_process); delta in seconds.
    virtual void process(double delta) { (void)delta; }
    // Tells the tree that what it shows changed (CanvasItem::queue_redraw).
    void redraw_tree() const;

private:
    friend class SceneTree;

    void adopt(std::unique_ptr<Node> child);
    void propagate_enter(SceneTree& tree);
    void propagate_ready();
    void propagate_exit();
    // True when a tween changed something.
    bool advance_tweens(double delta);
    // Seconds until one of this node's tweens can change anything (Tween::next_change_in).
    double next_tween_change_in() const;
    // Destroys the subtree below this node, deepest nodes first.
    void free_children();

    std::string _name;
    Node* _parent = nullptr;
    SceneTree* _tree = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Tween>> _tweens;
    std::vector<std::string> _groups;
    bool _visible = true;
    bool _processing = false;
    bool _ready_done = false;
    bool _queued_for_deletion = false;
};

// The checked handle to a node (Ref<T> under its usual name).
template <class T = Node>
using NodeRef = Ref<T>;

}  // namespace engine
