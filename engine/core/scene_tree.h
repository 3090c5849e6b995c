#pragma once
// The running tree of nodes and everything that happens to it in a frame. The MainLoop makes
// one and drives it; tests may drive it directly with update().
//
//   engine::SceneTree tree;                            // visible size 540 x 960 units
//   tree.root().add_child(std::make_unique<Menu>());
//   tree.update(1.0 / 60);                             // one frame without drawing
//
// One update(delta), in order:
//   1. process_frame is emitted; every node's process(delta), in tree order
//   2. timers count down; every node's tweens advance
//   3. woken tasks resume (see task.h)
//   4. deferred calls run, then nodes queued for freeing are freed
//   5. every Control's update_layout(), parents first
// Drawing (render_tree) and presenting follow in the MainLoop.
//
// The most recently made tree is SceneTree::current(): wait_seconds() and next_frame()
// use it, and so do nodes outside any tree that queue work.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/input_router.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/timer.h"

namespace engine {

class SceneTree {
public:
    explicit SceneTree(Vec2 visible_size = {540, 960});
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The newest live tree, or nullptr.
    static SceneTree* current();

    Node& root() { return *_root; }

    // --- Frame
    void update(double delta);  // seconds
    int64_t frame_count() const { return _frame_count; }
    double time() const { return _time; }  // seconds of updates so far
    Signal<> process_frame;                // at the start of every update

    // --- Tree-wide events
    Signal<Node&> node_added;  // every node entering the tree, anywhere, after its enter_tree

    // --- Viewport, in canvas units
    Vec2 visible_size() const { return _visible_size; }
    void set_visible_size(Vec2 size);  // emits size_changed when it differs
    Signal<> size_changed;

    // --- Time
    // A one-shot timer; the reference is for connecting now (it is freed after firing).
    Timer& create_timer(double seconds);
    // A tween owned by the root: it lives until it finishes, whatever screen is shown.
    Tween& create_tween();
    // Runs fn in step 4 of this frame's update (or the next one, once step 4 is past).
    void call_deferred(std::function<void()> fn);
    // Frees the node in step 4 (Node::queue_free calls it).
    void queue_free(Node& node);

    // --- Input (pointer positions in canvas units)
    void input(const InputEvent& event) { _input.route(*_root, event); }
    InputRouter& input_router() { return _input; }
    CanvasItem* focus_owner() const { return _input.focus_owner(); }

private:
    void collect(Node& node);  // fills _walk in tree order
    void flush_deferred();
    void flush_free_queue();
    void layout(Node& node);

    std::unique_ptr<Node> _root;
    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<std::function<void()>> _deferred, _running_deferred;
    std::vector<Ref<Node>> _free_queue;
    std::vector<Ref<Node>> _walk;  // reused every frame, so a steady frame does not allocate
    InputRouter _input;
    Vec2 _visible_size;
    int64_t _frame_count = 0;
    double _time = 0;
};

// co_await wait_seconds(0.5): resumes after that many seconds of updates of the
// current tree (at once, with an error logged, when there is none).
// Use it right in the co_await expression.
SignalAwaiter<> wait_seconds(double seconds);
// co_await next_frame(): resumes in the next update of the current tree.
SignalAwaiter<> next_frame();
// The same two for a task working on `owner` (a node): bound to it, so that once the node is
// gone the task is cancelled instead of resumed (see task.h).
SignalAwaiter<> wait_seconds(double seconds, const Tracked& owner);
SignalAwaiter<> next_frame(const Tracked& owner);

}  // namespace engine
