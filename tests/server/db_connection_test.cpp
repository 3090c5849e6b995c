/*
 * Opens two connections to one SQLite file and makes them compete for its write lock. The holder
 * takes the lock with BEGIN IMMEDIATE, a second thread commits it after a pause, and the waiter
 * must either get the lock in time or give up.
 */
#include "server/db_connection.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class DbConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "db_connection_XXXXXX").string();
        _dir = mkdtemp(pattern.data());
        path = _dir + "/c.db";
        holder = DbConnection::open(path);
        waiter = DbConnection::open(path);
        ASSERT_TRUE(holder && waiter);
        // WAL still allows one writer at a time, so the second BEGIN IMMEDIATE has to wait. The
        // mode is stored in the file and thus holds for both connections.
        ASSERT_TRUE(holder->exec("PRAGMA journal_mode = WAL") && holder->exec("CREATE TABLE t (v INTEGER)"));
    }
    void TearDown() override {
        holder.reset();
        waiter.reset();
        std::filesystem::remove_all(_dir);
    }

    std::string path;
    std::unique_ptr<DbConnection> holder;
    std::unique_ptr<DbConnection> waiter;

private:
    std::string _dir;
};

TEST_F(DbConnectionTest, AWriterWaitsForALockReleasedWithinItsWait) {
    waiter->poll_when_busy(5s, 100us);
    ASSERT_TRUE(holder->exec("BEGIN IMMEDIATE"));
    std::thread release([&] {
        std::this_thread::sleep_for(50ms);
        holder->exec("COMMIT");
    });
    EXPECT_TRUE(waiter->exec("BEGIN IMMEDIATE"));
    release.join();
    EXPECT_TRUE(waiter->exec("INSERT INTO t VALUES (1)") && waiter->exec("COMMIT"));
}

TEST_F(DbConnectionTest, AWriterGivesUpOnceItsWaitIsOver) {
    waiter->poll_when_busy(200ms, 100us);
    ASSERT_TRUE(holder->exec("BEGIN IMMEDIATE"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waiter->exec("BEGIN IMMEDIATE"));
    // Only the lower bound is checked, so a slow machine cannot fail it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    // A failed BEGIN must leave no transaction open, or the next BEGIN on this connection would be
    // an error.
    EXPECT_FALSE(waiter->in_transaction());
    // The wait starts afresh for the next lock.
    std::thread release([&] {
        std::this_thread::sleep_for(10ms);
        holder->exec("COMMIT");
    });
    EXPECT_TRUE(waiter->exec("BEGIN IMMEDIATE"));
    release.join();
    EXPECT_TRUE(waiter->exec("COMMIT"));
}

}  // namespace
