#include "server/checkpointer.h"

Checkpointer::Checkpointer(std::unique_ptr<DbConnection> conn) : _conn(std::move(conn)) {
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
    while (!_wake.wait_for(lock, INTERVAL, [this] { return _stopping; })) {
        // Passive: copies what no reader still needs, never waits for readers or the writer.
        Statement st = _conn->prepare("PRAGMA wal_checkpoint(PASSIVE)");
        while (st.step()) {
        }
    }
}
