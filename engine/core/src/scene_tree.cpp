/*
 * Runs the frame of a scene tree and tracks when the next one is needed. update() goes through
 * signals, node processing, timers and tweens, then resumes waiting tasks, runs deferred calls,
 * frees queued nodes and lays out what is left. Redraw requests gather as a merged area or as a
 * request for everything, until redrawn() clears them. next_update_in() tells how long the caller
 * may rest. The wait functions at the end hang on the current tree's timers and its process_frame
 * signal.
 */
#include "engine/core/scene_tree.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/base/translation_server.h"
#include "engine/core/canvas_item.h"
#include "engine/core/task.h"
#include "engine/core/tween.h"

namespace engine {

namespace {
// The tree constructed last; the wait functions and nodes outside any tree fall back on it.
SceneTree* s_current = nullptr;
}  // namespace

SceneTree::SceneTree(Vec2 visible_size)
    : _root(std::make_unique<Node>()), _visible_size(visible_size), _language_revision(TranslationServer::revision()) {
    // Set before the root enters, so that code run by entering already finds a current tree.
    s_current = this;
    _root->set_name("root");
    _root->propagate_enter(*this);
    _root->propagate_ready();
}

SceneTree::~SceneTree() {
    // Nodes leave while the tree is still whole, then are freed, then the timers go. Tasks that
    // were woken but not resumed are cancelled after that, so none of them runs on without its
    // tree.
    _root->propagate_exit();
    _root->free_children();
    _root.reset();
    _timers.clear();
    cancel_woken_tasks();
    // A tree made later may have taken the place already; it keeps it.
    if (s_current == this) s_current = nullptr;
}

SceneTree* SceneTree::current() { return s_current; }

void SceneTree::update(double delta) {
    ++_frame_count;
    _time += delta;

    follow_language();
    process_frame.emit();
    // The walk is a snapshot of Refs, since process() may add, move or free nodes. Those freed or
    // taken out meanwhile are skipped; those added are not processed until the next frame.
    collect(*_root);
    for (const Ref<Node>& ref : _walk)
        if (Node* node = ref.get(); node && node->_tree == this && node->_processing) node->process(delta);

    size_t timers = _timers.size();  // timers made by a timeout start counting next frame
    for (size_t i = 0; i < timers; ++i) _timers[i]->advance(delta);
    std::erase_if(_timers, [](const std::unique_ptr<Timer>& t) { return t->has_fired(); });
    // Collected again, so tweens of nodes added by processing or timers advance in this same
    // frame.
    collect(*_root);
    // A step that changed only what nobody says changed (a tween_method's own field) redraws all.
    for (const Ref<Node>& ref : _walk) {
        const uint64_t requests = _redraw_requests;
        if (Node* node = ref.get();
            node && node->_tree == this && node->advance_tweens(delta) && _redraw_requests == requests)
            queue_redraw();
    }

    // The order matters: tasks woken above may defer calls, and both may queue nodes for freeing,
    // all of it settled in this frame. Layout comes last and sees only the nodes that remain. What
    // layout itself queues waits for the next frame.
    resume_woken_tasks();
    flush_deferred();
    flush_free_queue();
    layout(*_root);
}

void SceneTree::follow_language() {
    const int revision = TranslationServer::revision();
    if (revision == _language_revision) return;
    // Stored before the signal, so several changes between two frames give a single
    // language_changed.
    _language_revision = revision;
    queue_redraw();
    language_changed.emit();
}

void SceneTree::queue_redraw() {
    _redraw = _redraw_all = true;
    ++_redraw_requests;
}

void SceneTree::queue_redraw(const Rect2& area) {
    _redraw = true;
    ++_redraw_requests;
    _redraw_rect = _redraw_rect ? _redraw_rect->merge(area) : area;
}

// Notes the item's box as it is now and remembers the item, so redraw_area() can add the box it
// has by then. An item without a box asks for everything.
void SceneTree::queue_redraw(CanvasItem& item) {
    std::optional<Rect2> box = _redraw_all ? std::nullopt : item.drawn_box();  // all of it is due anyway
    if (!box) return queue_redraw();
    queue_redraw(*box);
    if (std::none_of(_redraw_items.begin(), _redraw_items.end(),
                     [&](const Ref<CanvasItem>& r) { return r.get() == &item; }))
        _redraw_items.push_back(Ref<CanvasItem>{&item});
}

// If an item covered x 0 to 10 when it asked and covers 20 to 30 now, the area spans 0 to 30, so
// its old place is painted over too. No value means the whole view when a redraw is due, but it
// also comes back when nothing was requested.
std::optional<Rect2> SceneTree::redraw_area() const {
    if (_redraw_all || !_redraw_rect) return std::nullopt;
    Rect2 area = *_redraw_rect;
    for (const Ref<CanvasItem>& ref : _redraw_items) {
        CanvasItem* item = ref.get();
        if (!item || item->tree() != this) continue;  // gone: a removal asked for all anyway
        std::optional<Rect2> box = item->drawn_box();
        if (!box) return std::nullopt;
        area = area.merge(*box);
    }
    return area;
}

// The request count is left alone, because update() only compares it before and after a step.
void SceneTree::redrawn() {
    _redraw = _redraw_all = false;
    _redraw_rect.reset();
    _redraw_items.clear();
}

// Zero means a frame is due now, infinity that nothing is pending. With a timer 0.5 s from its end
// and a tween wait with 0.2 s left, the answer is 0.2.
double SceneTree::next_update_in() const {
    const bool due = _redraw || TranslationServer::revision() != _language_revision || !_deferred.empty() ||
                     !_free_queue.empty() || has_woken_tasks() || process_frame.has_listeners();
    if (due) return 0;
    double soonest = next_change_below(*_root);
    for (const auto& timer : _timers)
        if (!timer->has_fired()) soonest = std::min(soonest, timer->time_left());
    return soonest;
}

// A processing node needs every frame, so the search stops as soon as the answer is 0.
double SceneTree::next_change_below(const Node& node) {
    if (node._processing) return 0;
    double soonest = node.next_tween_change_in();
    for (size_t i = 0; i < node._children.size() && soonest > 0; ++i)
        soonest = std::min(soonest, next_change_below(*node._children[i]));
    return soonest;
}

void SceneTree::input(const InputEvent& event) {
    queue_redraw();
    _input.route(*_root, event);
}

void SceneTree::set_visible_size(Vec2 size) {
    if (size == _visible_size) return;
    _visible_size = size;
    queue_redraw();
    size_changed.emit();
}

// The tree owns the timer; the reference is good until the update() in which it fires.
Timer& SceneTree::create_timer(double seconds) {
    _timers.push_back(std::make_unique<Timer>(seconds));
    return *_timers.back();
}

Timer& SceneTree::create_timer(double seconds, Timer::Clock clock) {
    _timers.push_back(std::make_unique<Timer>(seconds, std::move(clock)));
    return *_timers.back();
}

Tween& SceneTree::create_tween() { return _root->create_tween(); }

void SceneTree::call_deferred(std::function<void()> fn) { _deferred.push_back(std::move(fn)); }

void SceneTree::queue_free(Node& node) { _free_queue.push_back(Ref<Node>{&node}); }

void SceneTree::collect(Node& node) {
    // Only a call on the root starts a new list; the recursive calls append to it, parents before
    // their children.
    if (&node == _root.get()) _walk.clear();
    _walk.push_back(Ref<Node>{&node});
    for (const auto& child : node.children()) collect(*child);
}

void SceneTree::flush_deferred() {
    // Calls queued by deferred calls run too, in later rounds; a runaway chain is cut off.
    constexpr int MAX_ROUNDS = 100;
    for (int round = 0; round < MAX_ROUNDS && !_deferred.empty(); ++round) {
        // Swapped out first, so calls queued while these run go into the other list and do not
        // disturb the loop.
        _running_deferred.swap(_deferred);
        for (auto& fn : _running_deferred) fn();
        _running_deferred.clear();
    }
    if (!_deferred.empty()) log_error("SceneTree.flush_deferred: deferred calls keep queueing more; rest next frame");
}

void SceneTree::flush_free_queue() {
    for (size_t i = 0; i < _free_queue.size(); ++i) {  // freeing may queue more
        Node* node = _free_queue[i].get();
        if (!node) continue;  // gone with an ancestor freed before it
        if (Node* parent = node->parent()) {
            // The node leaves the tree first, then loses its children while still whole, and is
            // destroyed at the end of this block.
            std::unique_ptr<Node> freed = parent->remove_child(*node);
            freed->free_children();
        } else {
            log_error("SceneTree.queue_free: \"%s\" has no parent to free it from", node->name().c_str());
            // Lets the node be queued again once it has a parent.
            node->_queued_for_deletion = false;
        }
    }
    _free_queue.clear();
}

void SceneTree::layout(Node& node) {
    node.update_layout();
    for (size_t i = 0; i < node.children().size(); ++i) layout(*node.children()[i]);
}

namespace {

// The current tree; without one, an error naming the wait, which then ends at once.
SceneTree* tree_for(const char* wait) {
    SceneTree* tree = SceneTree::current();
    if (!tree) log_error("%s: no scene tree; not waiting", wait);
    return tree;
}

SignalAwaiter<> timer_wait(double seconds, const Tracked* owner) {
    SceneTree* tree = tree_for("wait_seconds");
    return SignalAwaiter<>(tree ? &tree->create_timer(seconds).timeout : nullptr, owner);
}

// process_frame fires early in update() and the task resumes later in that same update, after
// processing, timers and tweens. A task that waits again there goes on in the following frame.
SignalAwaiter<> frame_wait(const Tracked* owner) {
    SceneTree* tree = tree_for("next_frame");
    return SignalAwaiter<>(tree ? &tree->process_frame : nullptr, owner);
}

}  // namespace

SignalAwaiter<> wait_seconds(double seconds) { return timer_wait(seconds, nullptr); }
SignalAwaiter<> next_frame() { return frame_wait(nullptr); }
SignalAwaiter<> wait_seconds(double seconds, const Tracked& owner) { return timer_wait(seconds, &owner); }
SignalAwaiter<> next_frame(const Tracked& owner) { return frame_wait(&owner); }

SignalAwaiter<> wait_seconds(double seconds, Timer::Clock clock) {
    SceneTree* tree = tree_for("wait_seconds");
    return SignalAwaiter<>(tree ? &tree->create_timer(seconds, std::move(clock)).timeout : nullptr);
}

}  // namespace engine
