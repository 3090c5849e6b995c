// Signals: typed handlers, receivers that disconnect by dying, senders that die with
// connections still out, and changes to the connections while an emit runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace {

using engine::Connection;
using engine::Node;
using engine::Signal;

struct Sender : Node {
    Signal<int, const std::string&> scored;
};

struct Receiver : Node {
    std::vector<std::string> got;
    void on_scored(int points, const std::string& who) { got.push_back(who + std::to_string(points)); }
};

TEST(SignalTest, HandlersReceiveTheArgumentsInConnectionOrder) {
    Signal<int, const std::string&> s;
    std::vector<std::string> calls;
    s.connect([&](int n, const std::string& w) { calls.push_back("a" + w + std::to_string(n)); });
    s.connect([&](int n, const std::string& w) { calls.push_back("b" + w + std::to_string(n)); });
    s.emit(3, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"ax3", "bx3"}));
}

TEST(SignalTest, MemberHandlerDisconnectsWhenTheReceiverIsFreed) {
    Sender sender;
    auto receiver = std::make_unique<Receiver>();
    // Naming the receiver lets the signal drop the connection when that node dies; `c` is a handle
    // to look at it.
    Connection c = sender.scored.connect(receiver.get(), &Receiver::on_scored);
    sender.scored.emit(5, "cat");
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"cat5"}));
    EXPECT_TRUE(c.is_connected());

    receiver.reset();
    EXPECT_FALSE(c.is_connected());
    EXPECT_EQ(sender.scored.connection_count(), 0);
    sender.scored.emit(6, "dog");  // must not reach the freed receiver
}

TEST(SignalTest, LambdaWorkingForAReceiverDiesWithIt) {
    Signal<> s;
    int calls = 0;
    auto receiver = std::make_unique<Node>();
    // The lambda does not use the receiver; passing it ties the connection to that node's life.
    s.connect(receiver.get(), [&] { ++calls; });
    s.emit();
    receiver.reset();
    s.emit();
    EXPECT_EQ(calls, 1);
}

TEST(SignalTest, ConnectionsEndWhenTheSenderIsFreed) {
    auto sender = std::make_unique<Sender>();
    Receiver receiver;
    // This handle outlives the signal, so it must be able to answer without touching it.
    Connection c = sender->scored.connect(&receiver, &Receiver::on_scored);
    sender.reset();
    EXPECT_FALSE(c.is_connected());
    c.disconnect();  // harmless on a dead signal
}

TEST(SignalTest, DisconnectStopsOneHandler) {
    Signal<int> s;
    int a = 0, b = 0;
    Connection ca = s.connect([&](int v) { a += v; });
    // The returned Connection is dropped here and the handler stays connected: a plain Connection
    // does not disconnect when destroyed, unlike a ScopedConnection.
    s.connect([&](int v) { b += v; });
    ca.disconnect();
    s.emit(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(ca.is_connected());
    EXPECT_EQ(s.connection_count(), 1);
}

TEST(SignalTest, AScopedConnectionDisconnectsWhenItGoes) {
    Signal<> s;
    int calls = 0;
    {
        engine::ScopedConnection kept = s.connect([&] { ++calls; });
        // `kept` is left empty, so at the end of the scope the handler is disconnected through
        // `moved`.
        engine::ScopedConnection moved = std::move(kept);  // the move hands the connection on
        s.emit();
        EXPECT_TRUE(moved.is_connected());
        EXPECT_FALSE(kept.is_connected());
    }
    s.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.connection_count(), 0);

    engine::ScopedConnection a = s.connect([&] { calls += 10; });
    // The +10 handler is gone before the emit, so `calls` goes from 1 to 101, not 111.
    a = s.connect([&] { calls += 100; });  // replacing one disconnects it
    s.emit();
    EXPECT_EQ(calls, 101);
}

TEST(SignalTest, ChangesDuringAnEmitAreSafe) {
    Signal<> s;
    std::vector<std::string> calls;
    Connection second;
    // The first handler disconnects itself and the second, and connects a third.
    Connection first;
    // Both handles are declared beforehand because the lambda captures them by reference. It reads
    // them when the emit runs, after both have been assigned.
    first = s.connect([&] {
        calls.push_back("first");
        first.disconnect();
        second.disconnect();
        s.connect([&] { calls.push_back("third"); });
    });
    second = s.connect([&] { calls.push_back("second"); });
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));  // a handler added now waits for the next emit
    calls.clear();
    // The first two handlers are gone for good; the third, connected during the last emit, now
    // runs.
    s.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
}

TEST(SignalTest, AHandlerMayFreeTheSender) {
    auto sender = std::make_unique<Sender>();
    int later = 0;
    // This destroys the signal and its stored handlers while emit() is still running, so emit()
    // must not touch the signal once the handler returns.
    sender->scored.connect([&](int, const std::string&) { sender.reset(); });
    sender->scored.connect([&](int, const std::string&) { ++later; });
    sender->scored.emit(1, "x");
    EXPECT_EQ(sender, nullptr);
    EXPECT_EQ(later, 0);  // the signal died mid-emit: nothing more runs
}

TEST(SignalTest, NestedEmitReachesEveryHandler) {
    Signal<int> s;
    std::vector<int> seen;
    s.connect([&](int depth) {
        seen.push_back(depth);
        // The depth is noted before the nested emit, and the limit ends the recursion: emit(0)
        // calls emit(1), which calls emit(2), where 2 < 2 fails.
        if (depth < 2) s.emit(depth + 1);
    });
    s.emit(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

}  // namespace
