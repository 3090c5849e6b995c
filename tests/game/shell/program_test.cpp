// The real program, build/cats, off-screen with a fresh user data folder and a real server:
// its command line, and a run that stays up until it is told to close and then ends cleanly.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/server_process.h"

namespace fs = std::filesystem;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cats_program_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts build/cats with `args`, its user data in dir/data and its output in dir/out.txt.
    pid_t launch(std::vector<std::string> args) {
        args.insert(args.begin(), CATS_BIN);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string data = (dir / "data").string(), out = (dir / "out.txt").string();
        pid_t pid = fork();
        if (pid == 0) {
            setenv("PLIMM_USER_DATA", data.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Unpinned, the GL driver's own blocks read as leaks; the game's are checked in process.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            execv(CATS_BIN, argv.data());
            _exit(127);
        }
        return pid;
    }
    // The exit status, or -1 when it is still running after `seconds`.
    static int wait_exit(pid_t pid, double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    std::string output() const {
        std::string text;
        if (FILE* f = fopen((dir / "out.txt").c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            fclose(f);
        }
        return text;
    }

    fs::path dir;
};

TEST_F(ProgramTest, TheCommandLineIsCheckedBeforeAWindowOpens) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: cats"},
        {{"--servr=http://127.0.0.1:1"}, 2, "unknown argument --servr="},
        {{"extra", "--help"}, 2, "unknown argument extra"},
    };
    for (const Case& c : cases) {
        pid_t pid = launch(c.args);
        EXPECT_EQ(wait_exit(pid, 10), c.status) << c.args[0];
        EXPECT_NE(output().find(c.said), std::string::npos) << output();
    }
}

TEST_F(ProgramTest, AFirstStartStaysUpAndClosesCleanlyWhenAsked) {
    ServerProcess server((dir / "game.db").string());
    ASSERT_TRUE(server.start());
    pid_t pid = launch({"--server=" + server.base_url(), "--market=global"});
    ASSERT_EQ(wait_exit(pid, 3), -1) << output();  // still running
    kill(pid, SIGTERM);                              // as closing the window does
    EXPECT_EQ(wait_exit(pid, 10), 0) << output();
    EXPECT_EQ(output().find("ERROR"), std::string::npos) << output();
}

TEST_F(ProgramTest, WithoutAnyServerTheGameStillStartsAndCloses) {
    pid_t pid = launch({"--server=http://127.0.0.1:9"});
    ASSERT_EQ(wait_exit(pid, 3), -1) << output();
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_exit(pid, 10), 0) << output();
}

}  // namespace
