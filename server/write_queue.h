#pragma once
// All writes to the database go through one writer thread that runs them in shared
// transactions (group commit): it takes every job waiting, runs each inside a savepoint of one
// transaction and commits them together, so a burst of spends costs one commit instead of
// hundreds. A job is all-or-nothing: one that fails is rolled back alone, and none reports
// success before its transaction is committed.
//
//   bool ok = queue.run([&](DbConnection& conn) { ...statements...; return st.ok(); });

#include <deque>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <semaphore>
#include <thread>
#include <type_traits>

#include "server/db_connection.h"

class WriteQueue {
public:
    static constexpr std::size_t MAX_BATCH = 512;  // jobs per transaction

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
        std::binary_semaphore done{0};
    };

    bool submit(Pending& pending);
    void loop();
    void run_batch(std::deque<Pending*>& batch);
    bool control(const char* sql);

    std::unique_ptr<DbConnection> _conn;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Pending*> _queue;
    bool _stopping = false;
    std::thread _writer;
};
