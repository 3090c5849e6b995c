#include "engine/core/task.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Woken tasks in wake order; entries of destroyed waiters are nulled, not erased, so
// the resume loop can run while the list changes.
std::vector<Waiter*>& woken() {
    static std::vector<Waiter*> list;
    return list;
}

}  // namespace

namespace detail {

void TaskBase::take(TaskBase& o) {
    _promise = std::exchange(o._promise, nullptr);
    _cancelled = o._cancelled;
    if (_promise) _promise->owner = this;
}

void TaskBase::release() {
    TaskPromiseBase* p = std::exchange(_promise, nullptr);
    if (!p) return;
    // Finished, or awaited by a frame that is being destroyed: this frame goes with it.
    if (p->self.done() || p->parent) {
        p->self.destroy();
    } else {
        p->owner = nullptr;  // runs on detached and frees itself when it returns
    }
}

void cancel_chain(TaskPromiseBase* waiting) {
    TaskPromiseBase* top = waiting;
    while (top->parent) top = top->parent;
    if (top->owner) {
        top->owner->_promise = nullptr;
        top->owner->_cancelled = true;
        top->owner = nullptr;
    }
    // Destroying the outermost frame destroys the Task it awaits, and so on downward.
    top->self.destroy();
}

}  // namespace detail

Waiter::~Waiter() { unpark(); }

void Waiter::unpark() {
    if (_partner) _partner->_partner = nullptr;
    _partner = nullptr;
    _handle = {};
    _promise = nullptr;
    if (!_queued) return;
    _queued = false;
    auto& list = woken();
    std::replace(list.begin(), list.end(), this, static_cast<Waiter*>(nullptr));
}

void Waiter::wake() {
    if (_queued || !_handle) return;
    _queued = true;
    woken().push_back(this);
}

void Waiter::source_gone() {
    if (_partner && _partner->_promise) {
        unpark();
        return;
    }
    cancel();
}

void Waiter::cancel() {
    if (!_promise) return;
    detail::cancel_chain(std::exchange(_promise, nullptr));
}

// Takes each woken waiter off the list, including those woken meanwhile, and hands it on.
template <class F>
void drain_woken(F&& each) {
    auto& list = woken();
    for (size_t i = 0; i < list.size(); ++i) {
        Waiter* w = std::exchange(list[i], nullptr);
        if (w) each(*w);
    }
    list.clear();
}

void resume_woken_tasks() {
    drain_woken([](Waiter& w) {
        w._queued = false;
        if (w.owner_gone()) w.cancel();
        else w._handle.resume();
    });
}

bool has_woken_tasks() {
    const auto& list = woken();
    return std::any_of(list.begin(), list.end(), [](const Waiter* w) { return w != nullptr; });
}

void cancel_woken_tasks() {
    drain_woken([](Waiter& w) {
        w._queued = false;
        w.cancel();
    });
}

}  // namespace engine
