#include "server/write_queue.h"

WriteQueue::WriteQueue(std::unique_ptr<DbConnection> conn) : _conn(std::move(conn)) {
    _writer = std::thread([this] { loop(); });
}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _writer.join();
}

bool WriteQueue::submit(Pending& pending) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(&pending);
    }
    _wake.notify_one();
    pending.done.acquire();
    return pending.ok;
}

void WriteQueue::loop() {
    std::deque<Pending*> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) return;
            std::size_t take = std::min(_queue.size(), MAX_BATCH);
            batch.assign(_queue.begin(), _queue.begin() + long(take));
            _queue.erase(_queue.begin(), _queue.begin() + long(take));
        }
        run_batch(batch);
    }
}

void WriteQueue::run_batch(std::deque<Pending*>& batch) {
    bool began = control("BEGIN IMMEDIATE");
    for (Pending* p : batch) {
        p->ok = began && control("SAVEPOINT job");
        if (!p->ok) continue;
        p->ok = p->call(p->context, *_conn);
        if (!p->ok) control("ROLLBACK TO job");
        control("RELEASE job");
        // Some failures (a full disk, an I/O error) end the whole transaction: the batch is lost.
        began = _conn->in_transaction();
    }
    bool committed = began && control("COMMIT");
    if (began && !committed) control("ROLLBACK");
    for (Pending* p : batch) {
        p->ok = p->ok && committed;
        p->done.release();
    }
}

// Transaction control through cached statements: the writer issues these thousands of times.
bool WriteQueue::control(const char* sql) {
    Statement st = _conn->prepare(sql);
    st.step();
    return st.ok();
}
