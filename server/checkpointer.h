#pragma once
// Copies the write-ahead log back into the database file from a thread of its own, a few
// times a second, so the writer never stops to do it (and to wait on fsync) while requests
// queue behind it. Started by Database, which turns the writer's own checkpoints off.
//
// Under steady load some reader always holds an older snapshot, so passive checkpoints never
// reach the log's end and the writer never starts the log over: it would grow without bound.
// A log past LOG_LIMIT_BYTES is therefore started over by a checkpoint that holds the writer
// off and waits for those readers, each wait at most RESET_WAIT; the file then stays about
// as large as the log grew between two checkpoints past the limit.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "server/db_connection.h"

class Checkpointer {
public:
    static constexpr std::chrono::milliseconds INTERVAL{250};
    static constexpr std::int64_t LOG_LIMIT_BYTES = 16 << 20;
    static constexpr std::chrono::milliseconds RESET_WAIT{20};
    static constexpr std::chrono::microseconds POLL_STEP{100};

    // `conn` is the checkpointer's own; null when it cannot be set up.
    static std::unique_ptr<Checkpointer> start(std::unique_ptr<DbConnection> conn);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

private:
    Checkpointer(std::unique_ptr<DbConnection> conn, std::int64_t frame_bytes);
    void loop();
    void checkpoint();
    // Runs a wal_checkpoint pragma; the frames the log holds, -1 on failure.
    std::int64_t run(const char* sql);

    std::unique_ptr<DbConnection> _conn;
    std::int64_t _frame_bytes;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _thread;
};
