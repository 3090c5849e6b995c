#pragma once
// All writes to the database go through one writer thread that runs them in shared
// transactions (group commit): it takes every job waiting, runs each inside a savepoint of one
// transaction and commits them together, so a burst of spends costs one commit instead of
// hundreds. A job is all-or-nothing: one that fails is rolled back alone, and none reports
// success before its transaction is committed.
//
// The writer is the one serial step, so it does as little else as it can: jobs are queued
// without a lock, and the jobs of a committed batch are all woken by one call.
//
//   bool ok = queue.run([&](DbConnection& conn) { ...statements...; return st.ok(); });

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "server/db_connection.h"

class WriteQueue {
public:
    explicit WriteQueue(std::unique_ptr<DbConnection> conn);
    // Runs what is queued, then stops the writer.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs `job(conn)` on the writer and waits: true when the job returned true and its
    // transaction was committed. The job must not keep statements alive past its return.
    template <class Job>
    bool run(Job&& job) {
        using Fn = std::remove_reference_t<Job>;
        Pending pending;
        pending.context = &job;
        pending.call = [](void* context, DbConnection& conn) { return (*static_cast<Fn*>(context))(conn); };
        return submit(pending);
    }

private:
    struct Pending {
        void* context = nullptr;
        bool (*call)(void*, DbConnection&) = nullptr;
        bool ok = false;
        Pending* queued_before = nullptr;
        std::atomic<bool> finished{false};  // ok is final
    };

    bool submit(Pending& pending);
    void loop();
    Pending* take();
    void run_batch(const std::vector<Pending*>& batch);
    void finish(const std::vector<Pending*>& batch, unsigned parity);
    bool control(const char* sql);

    std::unique_ptr<DbConnection> _conn;
    // The last job queued (a stack, newest first), with the parity of the batch that will take
    // it in the lowest bit. Only the writer flips the parity, as it takes the stack.
    std::atomic<std::uintptr_t> _queued{0};
    unsigned _parity = 0;  // the writer's copy
    // Waiters of a batch sleep on the counter of its parity: at most two batches have
    // waiters (the one running and the one filling), so a batch's wake reaches its own jobs
    // and none of the next one's.
    std::atomic<std::uint32_t> _finished[2] = {0, 0};
    // Only for the writer's sleep on an empty queue.
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _writer;
};
