#pragma once
// Typed signals: an event with arguments that listeners connect to and coroutines await.
//
//   engine::Signal<int> score_changed;                      // a member of the sender
//   score_changed.connect(this, &Hud::on_score_changed);    // member of a node: dies with it
//   score_changed.connect(this, [this](int s) { ... });     // lambda working for a node
//   auto c = score_changed.connect([](int s) { ... });      // lives until c.disconnect()
//   score_changed.emit(12);
//   int s = co_await score_changed;                         // inside an engine::Task
//   co_await score_changed.bound_to(*this);                 // never resumes once this node is gone
//
// A connection ends when the signal is destroyed, when it is disconnected, or when the
// receiver given to connect (any Tracked object, such as a Node) is destroyed. Objects
// outside the tree keep a ScopedConnection, which disconnects when it goes. Connecting
// and disconnecting from inside a handler is safe: handlers added during an emit run from
// the next emit on. A signal is neither copied nor moved; it lives in its sender.
// Awaiting yields nothing, the one argument, or a tuple of them (copied), and resumes the
// task in the frame's resume phase (not inside emit). If the signal dies first, the waiting task is cancelled.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/task.h"

namespace engine {

namespace detail {

struct SignalStateBase {
    virtual ~SignalStateBase() = default;
    virtual void disconnect(uint64_t id) = 0;
    virtual bool is_connected(uint64_t id) const = 0;
};

}  // namespace detail

// A handle to one connection. Copyable; it does not keep the connection alive.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalStateBase> state, uint64_t id) : _state(std::move(state)), _id(id) {}

    void disconnect() {
        if (auto s = _state.lock()) s->disconnect(_id);
        _state.reset();
    }
    // False once disconnected, or once the signal or the receiver is gone.
    bool is_connected() const {
        auto s = _state.lock();
        return s && s->is_connected(_id);
    }

private:
    std::weak_ptr<detail::SignalStateBase> _state;
    uint64_t _id = 0;
};

// A Connection that disconnects when it is destroyed: for receivers outside the node tree.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection connection) : _connection(std::move(connection)) {}  // NOLINT: implicit
    ScopedConnection(ScopedConnection&&) = default;
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            _connection.disconnect();
            _connection = std::exchange(o._connection, {});
        }
        return *this;
    }
    ~ScopedConnection() { _connection.disconnect(); }

    void disconnect() { _connection.disconnect(); }
    bool is_connected() const { return _connection.is_connected(); }

private:
    Connection _connection;
};

template <class... Args>
class SignalAwaiter;
template <class... Args>
class FirstOf;

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal();

    // A handler that stays connected as long as the signal lives (or until disconnected).
    Connection connect(Handler handler) { return add(Ref<Tracked>{}, false, std::move(handler)); }

    // A handler that works for `receiver`: a member function of it, or any callable.
    // Disconnected automatically when the receiver is destroyed.
    template <class R, class F>
    requires std::derived_from<R, Tracked> Connection connect(R* receiver, F handler) {
        if constexpr (std::is_member_function_pointer_v<F>) {
            return add(Ref<Tracked>{receiver}, true,
                       [receiver, handler](Args... args) { (receiver->*handler)(args...); });
        } else {
            return add(Ref<Tracked>{receiver}, true, Handler(std::move(handler)));
        }
    }

    // Calls every connected handler in connection order, then wakes the awaiting tasks.
    void emit(Args... args);

    // The number of live connections (awaiting tasks not counted).
    int connection_count() const;
    // Whether an emit would reach anyone: a live connection or an awaiting task.
    bool has_listeners() const { return connection_count() > 0 || (_state && !_state->waiters.empty()); }

    SignalAwaiter<Args...> operator co_await() { return SignalAwaiter<Args...>(this); }
    // co_await signal.bound_to(node): the same wait for a task working on `node`; once the
    // node is gone the task is cancelled instead of resumed (see task.h).
    SignalAwaiter<Args...> bound_to(const Tracked& owner) { return SignalAwaiter<Args...>(this, &owner); }

private:
    friend class SignalAwaiter<Args...>;

    struct Slot {
        uint64_t id;
        Ref<Tracked> receiver;
        bool tracks_receiver;
        Handler handler;
        bool dead = false;

        bool live() const { return !dead && (!tracks_receiver || receiver.alive()); }
    };

    struct State : detail::SignalStateBase {
        // unique_ptr: a running handler stays put while others are connected.
        std::vector<std::unique_ptr<Slot>> slots;
        std::vector<SignalAwaiter<Args...>*> waiters;
        std::vector<SignalAwaiter<Args...>*> waking;  // reused by emit, so emitting does not allocate
        uint64_t next_id = 1;
        int emitting = 0;
        bool destroyed = false;

        void disconnect(uint64_t id) override {
            for (auto& s : slots)
                if (s->id == id) s->dead = true;
            compact();
        }
        bool is_connected(uint64_t id) const override {
            for (auto& s : slots)
                if (s->id == id) return s->live();
            return false;
        }
        void compact() {
            if (emitting > 0) return;
            std::erase_if(slots, [](const std::unique_ptr<Slot>& s) { return !s->live(); });
        }
        void remove_waiter(SignalAwaiter<Args...>* w) { std::erase(waiters, w); }
    };

    State& state() {
        if (!_state) _state = std::make_shared<State>();
        return *_state;
    }
    Connection add(Ref<Tracked> receiver, bool tracks, Handler handler) {
        State& s = state();
        s.compact();
        uint64_t id = s.next_id++;
        s.slots.push_back(std::make_unique<Slot>(Slot{id, receiver, tracks, std::move(handler)}));
        return Connection(_state, id);
    }

    std::shared_ptr<State> _state;  // made on first use: most signals are never connected
};

// What `co_await signal` evaluates to. Awaiting a null signal completes at once.
template <class... Args>
class SignalAwaiter {
public:
    // With an owner, the wait is bound to it (Waiter::bind).
    explicit SignalAwaiter(Signal<Args...>* signal, const Tracked* owner = nullptr) : _signal(signal) {
        if (owner) _waiter.bind(*owner);
    }
    SignalAwaiter(const SignalAwaiter&) = delete;
    SignalAwaiter& operator=(const SignalAwaiter&) = delete;
    ~SignalAwaiter() {
        if (_state) _state->remove_waiter(this);
    }

    bool await_ready() const noexcept { return _signal == nullptr; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) {
        _waiter.park(h);
        _state = &_signal->state();
        _state->waiters.push_back(this);
    }
    auto await_resume() {
        if constexpr (sizeof...(Args) == 1) {
            return std::tuple_element_t<0, Values>(std::get<0>(std::move(*_values)));
        } else if constexpr (sizeof...(Args) > 1) {
            return std::move(*_values);
        }
    }

private:
    friend class Signal<Args...>;
    template <class...>
    friend class FirstOf;

    // Stops waiting: neither woken nor cancelled from here on.
    void leave() {
        if (_state) _state->remove_waiter(this);
        _state = nullptr;
        _waiter.unpark();
    }

    // Copies of the arguments; references to objects that cannot be copied (a Node&) stay
    // references, which the resumed task must not trust without a check.
    template <class A>
    using Stored = std::conditional_t<std::is_copy_constructible_v<std::decay_t<A>>, std::decay_t<A>, A>;
    using Values = std::tuple<Stored<Args>...>;

    Signal<Args...>* _signal;
    typename Signal<Args...>::State* _state = nullptr;  // set while parked on the signal
    std::optional<Values> _values;
    Waiter _waiter;
};

template <class... Args>
Signal<Args...>::~Signal() {
    if (!_state) return;
    State& s = *_state;
    s.destroyed = true;
    // A running emit keeps the state, and the handler it is in, until it returns.
    if (s.emitting == 0) s.slots.clear();
    // Cancelling one task may destroy other waiters, which then leave the list themselves.
    while (!s.waiters.empty()) {
        SignalAwaiter<Args...>* w = s.waiters.back();
        s.waiters.pop_back();
        w->_state = nullptr;
        w->_waiter.source_gone();
    }
}

template <class... Args>
void Signal<Args...>::emit(Args... args) {
    if (!_state) return;
    std::shared_ptr<State> keep = _state;  // a handler may destroy this signal
    State& s = *keep;
    ++s.emitting;
    size_t count = s.slots.size();
    for (size_t i = 0; i < count && !s.destroyed; ++i) {
        Slot& slot = *s.slots[i];
        if (slot.live()) slot.handler(args...);
    }
    --s.emitting;
    if (s.destroyed) return;
    s.compact();
    s.waking.swap(s.waiters);
    for (SignalAwaiter<Args...>* w : s.waking) {
        w->_state = nullptr;
        w->_values.emplace(args...);
        w->_waiter.wake();
    }
    s.waking.clear();
}

template <class... Args>
int Signal<Args...>::connection_count() const {
    if (!_state) return 0;
    int n = 0;
    for (auto& s : _state->slots) n += s->live() ? 1 : 0;
    return n;
}

}  // namespace engine
