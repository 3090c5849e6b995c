#include "server/checkpointer.h"

namespace {

constexpr std::int64_t FRAME_HEADER_BYTES = 24;

// The size of one frame of the log (a page and its header); 0 on failure.
std::int64_t frame_bytes(DbConnection& conn) {
    Statement page = conn.prepare("PRAGMA page_size");
    return page.step() ? page.column_int(0) + FRAME_HEADER_BYTES : 0;
}

}  // namespace

std::unique_ptr<Checkpointer> Checkpointer::start(std::unique_ptr<DbConnection> conn) {
    std::int64_t frame = frame_bytes(*conn);
    if (frame == 0) return nullptr;
    conn->poll_when_busy(RESET_WAIT, POLL_STEP);
    return std::unique_ptr<Checkpointer>(new Checkpointer(std::move(conn), frame));
}

Checkpointer::Checkpointer(std::unique_ptr<DbConnection> conn, std::int64_t frame_bytes)
    : _conn(std::move(conn)), _frame_bytes(frame_bytes) {
    _thread = std::thread([this] { loop(); });
}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void Checkpointer::loop() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_wake.wait_for(lock, INTERVAL, [this] { return _stopping; })) checkpoint();
}

void Checkpointer::checkpoint() {
    // Passive: copies what no reader still needs, never waits for readers or the writer.
    std::int64_t frames = run("PRAGMA wal_checkpoint(PASSIVE)");
    // Restart: the rest too, then the writer starts the log over from its first frame. The
    // file keeps its size (cutting it would hold the writer off far longer) and is reused.
    // When a reader or the writer outlasts the wait it gives up; the next round tries again.
    if (frames * _frame_bytes > LOG_LIMIT_BYTES) run("PRAGMA wal_checkpoint(RESTART)");
}

std::int64_t Checkpointer::run(const char* sql) {
    Statement st = _conn->prepare(sql);
    return st.step() ? st.column_int(1) : -1;
}
