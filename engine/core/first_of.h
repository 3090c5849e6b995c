#pragma once
// Waiting for an event with a limit: the first of a signal and a second wait (a timer).
//
//   std::optional<int> code = co_await engine::first_of(dialog.closed, engine::wait_seconds(30));
//   if (!code) show_timeout();                       // 30 s passed first
//   bool drained = co_await engine::first_of(iap.drain_completed.bound_to(*this), engine::wait_seconds(30));
//
// Yields the signal's arguments as an optional (a bool for a signal without arguments),
// empty when the second wait ended first. When both end before the same resume phase, the
// signal wins. Bound to a node when either wait is (see task.h): once the node is gone the
// task is cancelled instead of resumed. A source that dies ends only its own wait; the task
// is cancelled once neither can end it. Use it right in the co_await expression.

#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/signal.h"
#include "engine/core/task.h"

namespace engine {

template <class... Args>
class FirstOf {
public:
    FirstOf(SignalAwaiter<Args...>&& event, SignalAwaiter<>&& other) : _event(event._signal), _other(other._signal) {
        for (Waiter* leg : {&_event._waiter, &_other._waiter}) {
            leg->bind_like(event._waiter);
            leg->bind_like(other._waiter);
        }
    }
    FirstOf(const FirstOf&) = delete;
    FirstOf& operator=(const FirstOf&) = delete;

    // A wait on a null signal (no tree for the timer) ends at once.
    bool await_ready() const noexcept { return _event.await_ready() || _other.await_ready(); }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) {
        _event._waiter.pair_with(_other._waiter);
        _event.await_suspend(h);
        _other.await_suspend(h);
    }
    auto await_resume() {
        const bool came = _event._values.has_value();
        _event.leave();
        _other.leave();
        if constexpr (sizeof...(Args) == 0) {
            return came;
        } else {
            using Value = decltype(_event.await_resume());
            return came ? std::optional<Value>(_event.await_resume()) : std::nullopt;
        }
    }

private:
    SignalAwaiter<Args...> _event;
    SignalAwaiter<> _other;
};

// co_await first_of(signal, wait_seconds(t)), or first_of(signal.bound_to(node), ...).
template <class... Args>
FirstOf<Args...> first_of(SignalAwaiter<Args...>&& event, SignalAwaiter<>&& other) {
    return FirstOf<Args...>(std::move(event), std::move(other));
}
template <class... Args>
FirstOf<Args...> first_of(Signal<Args...>& event, SignalAwaiter<>&& other) {
    return FirstOf<Args...>(SignalAwaiter<Args...>(&event), std::move(other));
}

}  // namespace engine
