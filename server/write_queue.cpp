#include "server/write_queue.h"

#include <algorithm>

namespace {

constexpr std::uintptr_t PARITY_BIT = 1;

}  // namespace

WriteQueue::WriteQueue(std::unique_ptr<DbConnection> conn) : _conn(std::move(conn)) {
    static_assert(alignof(Pending) > PARITY_BIT, "the parity takes the lowest bit of a job's address");
    // Each job's savepoint journal then lives in small heap blocks: by default it takes a
    // 64 KiB block per job, and freeing that makes malloc hand memory back to the system
    // (and fault it in again) after every job.
    _conn->exec("PRAGMA temp_store = MEMORY");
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
    std::uintptr_t before = _queued.load(std::memory_order_relaxed);
    do {
        pending.queued_before = reinterpret_cast<Pending*>(before & ~PARITY_BIT);
    } while (!_queued.compare_exchange_weak(before, reinterpret_cast<std::uintptr_t>(&pending) | (before & PARITY_BIT),
                                            std::memory_order_release, std::memory_order_relaxed));
    if (!pending.queued_before) {
        // The queue was empty: the writer may be asleep. Taking the mutex orders this push
        // before its next look at the queue, or its wait before this notify.
        { std::lock_guard<std::mutex> lock(_mutex); }
        _wake.notify_one();
    }
    // The counter is read before the flag, so a wake between the two is not missed.
    std::atomic<std::uint32_t>& finished = _finished[before & PARITY_BIT];
    for (std::uint32_t seen = finished.load(); !pending.finished.load(std::memory_order_acquire);
         seen = finished.load()) {
        finished.wait(seen);
    }
    return pending.ok;
}

void WriteQueue::loop() {
    std::vector<Pending*> batch;
    while (Pending* newest = take()) {
        for (Pending* p = newest; p; p = p->queued_before) batch.push_back(p);
        std::reverse(batch.begin(), batch.end());
        run_batch(batch);
        finish(batch, _parity ^ 1);
        batch.clear();
    }
}

// Every job queued, newest first, and the parity flipped for the jobs queued after them;
// null once stopping with nothing queued.
WriteQueue::Pending* WriteQueue::take() {
    auto queued = [this] { return (_queued.load(std::memory_order_relaxed) & ~PARITY_BIT) != 0; };
    if (!queued()) {
        std::unique_lock<std::mutex> lock(_mutex);
        _wake.wait(lock, [&] { return _stopping || queued(); });
        if (!queued()) return nullptr;
    }
    _parity ^= 1;
    return reinterpret_cast<Pending*>(_queued.exchange(_parity, std::memory_order_acquire) & ~PARITY_BIT);
}

void WriteQueue::run_batch(const std::vector<Pending*>& batch) {
    bool live = control("BEGIN IMMEDIATE");
    for (Pending* p : batch) {
        p->ok = live && control("SAVEPOINT job");
        if (!p->ok) continue;
        p->ok = p->call(p->context, *_conn);
        // A failed job whose writes cannot be undone alone would be committed with the others,
        // so then the batch is given up; some failures (a full disk, an I/O error) end the
        // whole transaction by themselves.
        bool undone = p->ok || control("ROLLBACK TO job");
        live = undone && control("RELEASE job") && _conn->in_transaction();
    }
    bool committed = live && control("COMMIT");
    if (!committed && _conn->in_transaction()) control("ROLLBACK");
    for (Pending* p : batch) p->ok = p->ok && committed;
}

// Marks the jobs done (each may return at once: none is touched after) and wakes them all
// with one call.
void WriteQueue::finish(const std::vector<Pending*>& batch, unsigned parity) {
    for (Pending* p : batch) p->finished.store(true, std::memory_order_release);
    _finished[parity].fetch_add(1);
    _finished[parity].notify_all();
}

// Transaction control through cached statements: the writer issues these thousands of times.
bool WriteQueue::control(const char* sql) {
    Statement st = _conn->prepare(sql);
    st.step();
    return st.ok();
}
