/*
 * Exercises Database::write from many threads on a file database in a directory of its own. A job
 * returns true to commit and false to roll back, and its caller must get that same result back.
 * One test mixes both kinds under load and compares the row count; the other holds the writer to
 * see what happens to jobs queued behind it.
 */
#include "server/database.h"

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/wait_bound.h"

namespace {

class WriteQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so it needs this writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "write_queue_XXXXXX").string();
        _dir = mkdtemp(pattern.data());
        db = Database::open(_dir + "/q.db");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->write([](DbConnection& conn) { return conn.exec("CREATE TABLE t (v INTEGER UNIQUE)"); }));
    }
    void TearDown() override {
        // The database is closed before its files are removed.
        db.reset();
        std::filesystem::remove_all(_dir);
    }

    // With `keep` false the statement succeeds and the job still reports failure, which tests the
    // rollback apart from SQL errors.
    bool insert(std::int64_t v, bool keep) {
        return db->write([&](DbConnection& conn) {
            Statement st = conn.prepare("INSERT INTO t (v) VALUES (?)");
            st.bind(1, v);
            st.step();
            return st.ok() && keep;
        });
    }

    std::int64_t count() {
        Database::Lease conn = db->acquire();
        Statement st = conn->prepare("SELECT count(*) FROM t");
        return st.step() ? st.column_int(0) : -1;
    }

    std::unique_ptr<Database> db;

private:
    std::string _dir;
};

}  // namespace

TEST_F(WriteQueueTest, FailedJobsRollBackAloneAndTheRestCommit) {
    constexpr int THREADS = 16;
    constexpr int PER_THREAD = 50;
    std::atomic<int> kept{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                // No two threads share a value: they cover 0 to 799. The 267 multiples of 3 are
                // rolled back, which leaves 533 rows.
                int v = t * PER_THREAD + i;
                bool keep = v % 3 != 0;
                EXPECT_EQ(insert(v, keep), keep);
                if (keep) ++kept;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(count(), kept.load());
    // A job whose statement fails (the value exists) reports failure and changes nothing.
    EXPECT_FALSE(insert(1, true));
    EXPECT_EQ(count(), kept.load());
    // What a job wrote is visible to readers once run() has returned.
    EXPECT_TRUE(insert(100000, true));
    EXPECT_EQ(count(), kept.load() + 1);
}

TEST_F(WriteQueueTest, JobsQueuedBehindARunningBatchWaitForTheirOwn) {
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        EXPECT_TRUE(db->write([&](DbConnection& conn) {
            holding = true;
            released.wait();
            return conn.exec("INSERT INTO t (v) VALUES (-1)");
        }));
    });
    // Nothing is queued until the holder is inside its job, or the others could run ahead of it.
    for (WaitBound bound(0); !holding && bound.more();) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(holding.load());

    // Queued while the writer is held, these make the next batch: none may return before
    // that batch is committed, nor with another job's result.
    constexpr int THREADS = 24;
    std::atomic<int> returned{0};
    std::vector<std::thread> queued;
    for (int t = 0; t < THREADS; ++t) {
        queued.emplace_back([&, t] {
            bool keep = t % 2 == 0;
            EXPECT_EQ(insert(t, keep), keep);
            ++returned;
        });
    }
    // Gives the threads time to queue up. A slow one cannot fail the check, since the holder
    // blocks until go is set.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(returned.load(), 0);
    go.set_value();
    holder.join();
    for (std::thread& t : queued) t.join();
    // The holder's row and the 12 even values of 24 make 13.
    EXPECT_EQ(count(), 1 + THREADS / 2);
}
