/*
 * Writes and reads real files in temporary folders, checking the contents, permissions and
 * leftovers of write_file_atomic() and what read_text_file() gives back. The last test forks a
 * child that rewrites one file without pause, kills it and reads what is left.
 */
#include "engine/base/file_util.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Gives an empty folder of its own to each test name and process; remove_all() clears what an
// earlier process with the same id may have left.
fs::path temp_dir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("file_util_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(FileUtil, WritesCreatingFoldersAndReadsBack) {
    fs::path dir = temp_dir("basic");
    std::string path = (dir / "a/b/c.txt").string();
    ASSERT_TRUE(engine::write_file_atomic(path, std::string_view("hello")));
    EXPECT_EQ(engine::read_text_file(path).value_or(""), "hello");
    ASSERT_TRUE(engine::write_file_atomic(path, std::string_view("again")));
    EXPECT_EQ(engine::read_text_file(path).value_or(""), "again");
    // No temporary files are left behind.
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir / "a/b")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST(FileUtil, KeepsPermissionsOfTheReplacedFile) {
    fs::path dir = temp_dir("perm");
    std::string path = (dir / "key").string();
    ASSERT_TRUE(engine::write_file_atomic(path, std::string_view("1")));
    // Narrows the mode between the two writes, so the second has to carry it over to the new
    // contents rather than fall back to a default.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(engine::write_file_atomic(path, std::string_view("2")));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FileUtil, FailsCleanlyWhereItCannotWrite) {
    // /proc takes no new folders, not even from root, so this fails whoever runs the test.
    EXPECT_FALSE(engine::write_file_atomic("/proc/definitely/not/here.txt", std::string_view("x")));
    EXPECT_FALSE(engine::read_text_file("/definitely/not/here.txt").has_value());
}

// A writer killed at any moment leaves the old file or the new one, never a mix.
TEST(FileUtil, KilledWriterLeavesOldOrNewFile) {
    fs::path dir = temp_dir("kill");
    std::string path = (dir / "profile.cfg").string();
    // Length and letter both differ, so a truncated or mixed file equals neither text.
    const std::string old_text(200000, 'o');
    const std::string new_text(300000, 'n');
    ASSERT_TRUE(engine::write_file_atomic(path, old_text));
    for (int round = 0; round < 20; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the tests;
            // only the signal ends it.
            for (;;) {
                engine::write_file_atomic(path, new_text);
                engine::write_file_atomic(path, old_text);
            }
        }
        // From 1 ms in the first round to 14.3 ms in the last, so the kills land at different
        // points of a write.
        usleep(1000 + round * 700);
        kill(pid, SIGKILL);
        // Reaps the child and makes sure it is gone before the file is read.
        waitpid(pid, nullptr, 0);
        std::string now = engine::read_text_file(path).value_or("");
        EXPECT_TRUE(now == old_text || now == new_text) << "round " << round << " size " << now.size();
    }
}
