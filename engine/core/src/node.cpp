/*
 * Builds a tree of nodes in which a parent owns its children and each child keeps a plain pointer
 * back. Attaching a subtree to a node inside a scene tree first enters it from the top down, then
 * readies it from the bottom up; detaching walks it from the bottom up. Freeing and deferred calls
 * are handed to the SceneTree, which does them later in its frame. Changes to children or
 * visibility ask that tree for a full redraw.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

namespace engine {

namespace {

// The tree a node outside any tree hands its queued work to.
SceneTree* tree_for(const Node& node, const char* what) {
    SceneTree* tree = node.tree() ? node.tree() : SceneTree::current();
    if (!tree) log_error("Node.%s: no scene tree for \"%s\"", what, node.name().c_str());
    return tree;
}

}  // namespace

Node::Node() = default;

// A node freed by its tree has lost its children already (free_children), while it was
// still whole; one destroyed otherwise frees them here, after its derived parts.
Node::~Node() { free_children(); }

// Works from the last child to the first and empties each child before destroying it, so the
// deepest nodes go first.
void Node::free_children() {
    while (!_children.empty()) {
        _children.back()->free_children();
        _children.pop_back();
    }
}

// Walks one part at a time from this node, so a leading slash does not jump to the root. From node
// "b", "../a//c" goes to the parent, then to its child "a", skips the empty part and ends at "c".
// An empty path gives this node; a missing name or a ".." above the top gives null. Among children
// of the same name the first wins.
Node* Node::get_node(std::string_view path) const {
    const Node* node = this;
    while (node && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            node = node->_parent;
            continue;
        }
        auto it = std::find_if(node->_children.begin(), node->_children.end(),
                               [&](const std::unique_ptr<Node>& c) { return c->_name == part; });
        node = it == node->_children.end() ? nullptr : it->get();
    }
    return const_cast<Node*>(node);
}

std::string Node::path() const {
    std::string out = _parent ? _parent->path() : std::string{};
    return out + "/" + _name;
}

void Node::adopt(std::unique_ptr<Node> child) {
    if (!child) {
        log_error("Node.add_child: null child for \"%s\"", _name.c_str());
        return;
    }
    if (child->_parent) {
        log_error("Node.add_child: \"%s\" already has a parent", child->_name.c_str());
        return;
    }
    Node& node = *child;
    node._parent = this;
    _children.push_back(std::move(child));
    redraw_tree();
    if (_tree) {
        // The whole subtree enters before any of it is readied. Without a tree this waits until an
        // ancestor is attached.
        node.propagate_enter(*_tree);
        node.propagate_ready();
    }
}

std::unique_ptr<Node> Node::remove_child(Node& child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const std::unique_ptr<Node>& c) { return c.get() == &child; });
    if (it == _children.end()) {
        log_error("Node.remove_child: \"%s\" is not a child of \"%s\"", child._name.c_str(), _name.c_str());
        return nullptr;
    }
    // Runs while the child is still linked, so its exit_tree hooks can reach both parent and tree.
    if (child._tree) child.propagate_exit();
    // exit_tree may have moved siblings around: find it again.
    it = std::find_if(_children.begin(), _children.end(),
                      [&](const std::unique_ptr<Node>& c) { return c.get() == &child; });
    std::unique_ptr<Node> out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    redraw_tree();
    return out;
}

Node* Node::get_child(int index) const {
    if (index < 0 || index >= child_count()) return nullptr;
    return _children[index].get();
}

// A node without a parent gives 0, the same as a first child.
int Node::index() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::move_child(Node& child, int index) {
    if (child._parent != this) {
        log_error("Node.move_child: \"%s\" is not a child of \"%s\"", child._name.c_str(), _name.c_str());
        return;
    }
    int from = child.index();
    // An index out of range lands on the nearest end. With a b c d, moving a to 2 rotates the
    // first three into b c a d; moving d to 1 gives a d b c.
    int to = std::clamp(index, 0, child_count() - 1);
    auto first = _children.begin();
    if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
    else if (from > to) std::rotate(first + to, first + from, first + from + 1);
    if (from != to) redraw_tree();
}

void Node::move_to_end() {
    if (_parent) _parent->move_child(*this, _parent->child_count() - 1);
}

void Node::queue_free() {
    if (_queued_for_deletion) return;
    if (SceneTree* tree = tree_for(*this, "queue_free")) {
        // Set only once a tree takes the request, so a call that found no tree can be repeated.
        _queued_for_deletion = true;
        tree->queue_free(*this);
    }
}

void Node::call_deferred(std::function<void()> fn) {
    if (SceneTree* tree = tree_for(*this, "call_deferred")) {
        // The tree may run the call after this node is gone; the Ref then reads as null and fn is
        // skipped.
        Ref<Node> self{this};
        tree->call_deferred([self, fn = std::move(fn)] {
            if (self) fn();
        });
    }
}

void Node::set_visible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    redraw_tree();
}

void Node::redraw_tree() const {
    if (_tree) _tree->queue_redraw();
}

bool Node::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

void Node::add_to_group(const std::string& group) {
    if (!is_in_group(group)) _groups.push_back(group);
}

void Node::remove_from_group(const std::string& group) { std::erase(_groups, group); }

bool Node::is_in_group(std::string_view group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

// The node owns the tween. The reference stays good while the list grows, but ends when
// advance_tweens drops the tween after it stops running.
Tween& Node::create_tween() {
    _tweens.push_back(std::make_unique<Tween>());
    return *_tweens.back();
}

void Node::propagate_enter(SceneTree& tree) {
    if (_tree) return;  // entered already, by an add_child inside an enter_tree hook
    // Set before the hook, so a child added inside enter_tree enters at once through adopt; the
    // loop below meets it again and returns early.
    _tree = &tree;
    enter_tree();
    tree.node_added.emit(*this);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->propagate_enter(tree);
}

// Children are readied before their parent. Leaving the tree does not clear _ready_done, so
// putting a node back does not call ready() again.
void Node::propagate_ready() {
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->propagate_ready();
    if (_tree && !_ready_done) {
        _ready_done = true;
        ready();
    }
}

void Node::propagate_exit() {
    if (!_tree) return;
    // Goes backwards and checks the bound again, because an exit_tree hook may remove siblings.
    // _tree is cleared last so that the hook can still use it.
    for (size_t i = _children.size(); i-- > 0;)
        if (i < _children.size()) _children[i]->propagate_exit();
    exit_tree();
    _tree = nullptr;
}

bool Node::advance_tweens(double delta) {
    // Tweens made during this pass start in the next frame.
    bool changed = false;
    size_t count = _tweens.size();
    // advance() stands left of the || so that it runs for every tween, even after one has reported
    // a change.
    for (size_t i = 0; i < count; ++i) changed = _tweens[i]->advance(delta) || changed;
    std::erase_if(_tweens, [](const std::unique_ptr<Tween>& t) { return !t->is_running(); });
    return changed;
}

// Infinity means that no tween here needs a frame.
double Node::next_tween_change_in() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& tween : _tweens) soonest = std::min(soonest, tween->next_change_in());
    return soonest;
}

}  // namespace engine
