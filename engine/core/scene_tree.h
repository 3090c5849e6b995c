#pragma once
// The running tree of nodes and everything that happens to it in a frame. The MainLoop makes
// one and drives it; tests may drive it directly with update().
//
//   engine::SceneTree tree;                            // visible size 540 x 960 units
//   tree.root().add_child(std::make_unique<Menu>());
//   tree.update(1.0 / 60);                             // one frame without drawing
//
// One update(delta), in order:
//   1. language_changed if the language changed; process_frame is emitted; every
//      processing node's process(delta), in tree order
//   2. timers count down; every node's tweens advance
//   3. woken tasks resume (see task.h)
//   4. deferred calls run, then nodes queued for freeing are freed
//   5. every Control's update_layout(), parents first
// Drawing (render_tree) and presenting follow in the MainLoop, only when needs_redraw():
// a frame that would show what the last one showed is neither drawn nor presented.
// Whatever changes the picture says so (queue_redraw): the items' setters (transform,
// colour, visibility, size, texture, text, theme), adding, removing and reordering
// nodes, a tween's step that changed nothing else that says so, an input event, a new
// visible size, a new language, and custom drawing through CanvasItem::queue_redraw.
// A change to a picture with nothing below it (CanvasItem::drawn_rect) dirties only the
// part of the canvas it covers (redraw_area). Between changes the loop rests until
// next_update_in() runs out or an event arrives.
//
// The most recently made tree is SceneTree::current(): wait_seconds() and next_frame()
// use it, and so do nodes outside any tree that queue work.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    Signal<> language_changed;             // at the start of the first update in a new language

    // --- Drawing: the decision a frame loop (a window's, a browser's) draws by
    // Anything shown may have changed since the last drawn frame.
    void queue_redraw();
    // Only what lies in `area` (canvas units) changed.
    void queue_redraw(const Rect2& area);
    // Only what `item` paints changed: where it is now and where this frame's layout puts
    // it (CanvasItem::drawn_box); anything, when it cannot tell.
    void queue_redraw(CanvasItem& item);
    bool needs_redraw() const { return _redraw; }
    // The part of the canvas the next frame must draw again; nullopt: all of it.
    std::optional<Rect2> redraw_area() const;
    // The tree was just drawn as it stands.
    void redrawn();
    // Seconds until the tree needs its next update: 0 while anything changes from frame to
    // frame (a redraw due, a processing node, a moving tween, a task or call waiting for
    // the next frame); else the time to the next timer or tween step; infinite when only
    // an event can change anything.
    double next_update_in() const;

    // --- Tree-wide events
    Signal<Node&> node_added;  // every node entering the tree, anywhere, after its enter_tree

    // --- Viewport, in canvas units
    Vec2 visible_size() const { return _visible_size; }
    void set_visible_size(Vec2 size);  // emits size_changed when it differs
    Signal<> size_changed;

    // --- Time
    // A one-shot timer; the reference is for connecting now (it is freed after firing).
    Timer& create_timer(double seconds);
    // The same on a clock of its own (see Timer).
    Timer& create_timer(double seconds, Timer::Clock clock);
    // A tween owned by the root: it lives until it finishes, whatever screen is shown.
    Tween& create_tween();
    // Runs fn in step 4 of this frame's update (or the next one, once step 4 is past).
    void call_deferred(std::function<void()> fn);
    // Frees the node in step 4 (Node::queue_free calls it).
    void queue_free(Node& node);

    // --- Input (pointer positions in canvas units)
    // An event counts as a change of the picture (hover, presses, typing show at once).
    void input(const InputEvent& event);
    InputRouter& input_router() { return _input; }
    CanvasItem* focus_owner() const { return _input.focus_owner(); }

private:
    void collect(Node& node);  // fills _walk in tree order
    void follow_language();
    // The soonest change below `node`: 0 as soon as one is due now.
    static double next_change_below(const Node& node);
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
    int _language_revision;  // TranslationServer::revision() the tree shows
    bool _redraw = true;     // nothing is drawn yet
    bool _redraw_all = true;
    std::optional<Rect2> _redraw_rect;           // the parts asked for, when not all
    std::vector<Ref<CanvasItem>> _redraw_items;  // pictures whose new place counts too
    uint64_t _redraw_requests = 0;               // every queue_redraw, counted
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
// co_await wait_seconds(30, clock): that many seconds on `clock` (see Timer), for limits that
// must count a stalled frame at its full length.
SignalAwaiter<> wait_seconds(double seconds, Timer::Clock clock);

}  // namespace engine
