#include "server/checkpointer.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/database.h"

namespace {

constexpr int WRITES = 9000;
constexpr int READERS = 4;

class CheckpointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "checkpointer_XXXXXX").string();
        _dir = mkdtemp(pattern.data());
        path = _dir + "/game.db";
        db = Database::open(path);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->write([](DbConnection& conn) {
            return conn.exec(
                "CREATE TABLE t (v INTEGER PRIMARY KEY, payload TEXT NOT NULL);"
                "CREATE TABLE total (id INTEGER PRIMARY KEY, n INTEGER NOT NULL);"
                "INSERT INTO total VALUES (1, 0)");
        }));
    }
    void TearDown() override {
        db.reset();
        std::filesystem::remove_all(_dir);
    }

    // A spend-like job: a new row and an update of a hot one, each its own commit.
    bool write(std::int64_t v) {
        return db->write([&](DbConnection& conn) {
            Statement insert = conn.prepare("INSERT INTO t (v, payload) VALUES (?, ?)");
            insert.bind(1, v);
            insert.bind(2, std::string(200, 'p'));
            insert.step();
            Statement bump = conn.prepare("UPDATE total SET n = n + 1 WHERE id = 1");
            bump.step();
            return insert.ok() && bump.ok();
        });
    }

    std::int64_t single_int(const char* sql) {
        Database::Lease conn = db->acquire();
        Statement st = conn->prepare(sql);
        return st.step() ? st.column_int(0) : -1;
    }

    std::uintmax_t wal_bytes() const {
        std::error_code error;
        std::uintmax_t size = std::filesystem::file_size(path + "-wal", error);
        return error ? 0 : size;
    }

    std::string path;
    std::unique_ptr<Database> db;

private:
    std::string _dir;
};

// Readers that always overlap keep some snapshot in the log, so passive checkpoints alone
// never let the writer start it over.
TEST_F(CheckpointerTest, TheLogStaysBoundedUnderSustainedWritesWithReadersActive) {
#if defined(__SANITIZE_THREAD__)
    // The bound is one of speed: how often the checkpointer finds the writer between batches.
    // ThreadSanitizer slows each thread by a different factor, so only the other builds hold it.
    GTEST_SKIP() << "a timing bound, not measured under ThreadSanitizer";
#endif
    std::atomic<bool> stop{false};
    std::atomic<int> failed_reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < READERS; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                if (single_int("SELECT count(*) FROM t") < 0) ++failed_reads;
            }
        });
    }
    std::uintmax_t largest = 0;
    int failed_writes = 0;
    for (int i = 0; i < WRITES; ++i) {
        if (!write(i)) ++failed_writes;
        largest = std::max(largest, wal_bytes());
    }
    stop = true;
    for (std::thread& t : readers) t.join();

    EXPECT_EQ(failed_writes, 0);
    EXPECT_EQ(failed_reads, 0);
    EXPECT_LT(largest, std::uintmax_t(2 * Checkpointer::LOG_LIMIT_BYTES));
    // Nothing was lost when the log started over.
    EXPECT_EQ(single_int("SELECT count(*) FROM t"), WRITES);
    EXPECT_EQ(single_int("SELECT n FROM total"), WRITES);
}

}  // namespace
