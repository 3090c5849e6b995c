#pragma once
// Suspendable functions. A function returning engine::Task (or Task<T>) is a coroutine:
// it starts at once, runs until its first co_await, and goes on when what it waits for
// arrives. Nobody has to keep the Task: dropped, it runs on by itself (fire and forget);
// awaited by another Task, the waiting one resumes when it returns (with its value).
// A Task is awaited at most once.
//
//   engine::Task<> Intro::play() {
//       engine::Ref<Intro> self{this};
//       co_await engine::wait_seconds(0.5);   // timers, tweens: see scene_tree.h, tween.h
//       if (!self) co_return;                 // the node may be gone: check after every wait
//       co_await _skip_button.pressed;        // any Signal, yielding its arguments
//       int coins = co_await count_coins();   // another Task<int>
//       if (!self) co_return;
//       _coins = coins;
//   }
//
// Waiting is one mechanism: a Waiter parks the coroutine until its event source wakes it
// (resumed in the frame's resume phase, never inside the emitter) or cancels it. When a
// source dies with coroutines still waiting on it (a freed node's signal, a killed tween),
// those coroutines are cancelled: their frames, and those of the tasks awaiting them, are
// destroyed without resuming, so their locals are released and nothing dangles.
// New kinds of waits (HTTP answers) expose a Signal and need nothing more; first_of.h
// waits for a signal with a limit.
//
// A wait can be bound to the node the task works on (signal.bound_to(node),
// next_frame(node), wait_seconds(s, node)): once the node is gone the task is cancelled
// instead of resumed, even when what it waits for outlives the node (the tree's frames
// and timers) or fires just before the node goes. Such a task needs no check after it.
//
// A lambda coroutine keeps its captures in the lambda object, not in its frame: if the
// task can outlive the lambda, pass what it needs as parameters instead.

#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/core/ref.h"

// The one place that names the coroutine library; older toolchains ship it as experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif

namespace engine {

template <class T = void>
class Task;

namespace detail {

class TaskBase;

// The part of every task's promise that links chains of awaiting tasks.
struct TaskPromiseBase {
    coro::coroutine_handle<> self;          // this frame
    coro::coroutine_handle<> continuation;  // the frame awaiting this one
    TaskPromiseBase* parent = nullptr;      // its promise
    TaskBase* owner = nullptr;              // the Task holding this frame; null when detached

    coro::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> h) noexcept {
            TaskPromiseBase& p = h.promise();
            if (p.continuation) return p.continuation;
            if (!p.owner) h.destroy();  // fire and forget: nobody will read the result
            return coro::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { std::abort(); }  // the engine runs without exceptions
};

// Destroys the chain of tasks that `waiting` belongs to, from the outermost one down.
void cancel_chain(TaskPromiseBase* waiting);

class TaskBase {
public:
    // True once the function returned, or was cancelled because what it awaited died.
    bool is_done() const { return !_promise || _promise->self.done(); }
    bool is_cancelled() const { return _cancelled; }

protected:
    TaskBase() = default;
    explicit TaskBase(TaskPromiseBase& promise) : _promise(&promise) { promise.owner = this; }
    TaskBase(TaskBase&& o) noexcept { take(o); }
    TaskBase& operator=(TaskBase&& o) noexcept {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }
    ~TaskBase() { release(); }

    void take(TaskBase& o);
    void release();

    TaskPromiseBase* _promise = nullptr;  // null when empty, moved from or cancelled
    bool _cancelled = false;

    friend void cancel_chain(TaskPromiseBase*);
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take_value() { return std::move(*value); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object();
    void return_void() {}
    void take_value() {}
};

}  // namespace detail

template <class T>
class Task : public detail::TaskBase {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;

    // co_await task: resumes the caller when the task returns, yielding its value.
    auto operator co_await() & noexcept { return Awaiter{*this}; }
    auto operator co_await() && noexcept { return Awaiter{*this}; }

private:
    friend struct detail::TaskPromise<T>;
    explicit Task(Handle h) : TaskBase(h.promise()) { h.promise().self = h; }
    promise_type& promise() const { return static_cast<promise_type&>(*_promise); }

    struct Awaiter {
        Task& task;
        bool await_ready() noexcept { return task._promise && task._promise->self.done(); }
        template <class P>
        void await_suspend(coro::coroutine_handle<P> waiting) noexcept {
            if (!task._promise) {  // cancelled earlier: whoever waits for it goes too
                detail::cancel_chain(&waiting.promise());
                return;
            }
            promise_type& p = task.promise();
            p.continuation = waiting;
            p.parent = &waiting.promise();
        }
        T await_resume() { return task.promise().take_value(); }
    };
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
    return Task<T>(coro::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> detail::TaskPromise<void>::get_return_object() {
    return Task<void>(coro::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// Parks one task until its event source calls wake() or cancel(). Event sources (see
// SignalAwaiter in signal.h) embed one in their awaiter; its address must stay fixed
// while parked, which holds for awaiters living in a coroutine frame.
class Waiter {
public:
    Waiter() = default;
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;
    ~Waiter();

    // The task works on `owner` (a node): once that is gone, the task is cancelled where it
    // would have resumed, however long its source lives on.
    void bind(const Tracked& owner) { _owner = &owner; }
    template <class P>
    void park(coro::coroutine_handle<P> h) {
        _handle = h;
        _promise = &h.promise();
    }
    // Takes the binding of `other`, when it has one.
    void bind_like(const Waiter& other) {
        if (other._owner != Ref<const Tracked>{}) _owner = other._owner;
    }
    // Two waits for one task, whichever ends first (first_of.h): a source dying ends only its
    // own wait while the partner can still end the task.
    void pair_with(Waiter& partner) {
        _partner = &partner;
        partner._partner = this;
    }
    // Schedules the resumption for the next resume phase (resume_woken_tasks).
    void wake();
    // The source died: destroys the waiting task and every task awaiting it, unless a
    // partner still waits for its own source.
    void source_gone();
    // Destroys the waiting task and every task awaiting it.
    void cancel();
    // The task goes on without this wait: it is neither woken nor cancelled from here on.
    void unpark();

private:
    friend void resume_woken_tasks();
    friend void cancel_woken_tasks();

    bool owner_gone() const { return _owner != Ref<const Tracked>{} && !_owner; }

    coro::coroutine_handle<> _handle;
    detail::TaskPromiseBase* _promise = nullptr;
    Ref<const Tracked> _owner;  // empty when unbound
    Waiter* _partner = nullptr;
    bool _queued = false;
};

// Resumes every woken task, including those woken meanwhile. The frame loop calls it
// once a frame; tests without a loop may call it themselves.
void resume_woken_tasks();
// Whether some woken task waits for the next resume phase.
bool has_woken_tasks();
// Cancels every woken task that has not resumed yet (the tree they worked in is gone).
void cancel_woken_tasks();

}  // namespace engine
