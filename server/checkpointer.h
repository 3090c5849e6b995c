#pragma once
// Copies the write-ahead log back into the database file from a thread of its own, a few
// times a second, so the writer never stops to do it (and to wait on fsync) while requests
// queue behind it. Started by Database, which turns the writer's own checkpoints off.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "server/db_connection.h"

class Checkpointer {
public:
    static constexpr std::chrono::milliseconds INTERVAL{250};

    explicit Checkpointer(std::unique_ptr<DbConnection> conn);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

private:
    void loop();

    std::unique_ptr<DbConnection> _conn;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _thread;
};
