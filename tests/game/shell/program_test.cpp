// The real program, build/cats, with a fresh user data folder and a real server: its command
// line, a run off-screen that stays up until it is told to close and then ends cleanly, and
// runs in a window on a private X server that end cleanly however the window goes away.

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

#include "scripts/player/game_identity.h"
#include "scripts/player/settings.h"
#include "tests/support/server_process.h"
#include "tests/support/x_server_process.h"

namespace fs = std::filesystem;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cats_program_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        for (pid_t pid : running) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(dir);
    }

    // Starts build/cats with `args`, its user data in dir/data and its output in dir/out.txt;
    // off-screen, or in a window on the X server `display` names.
    pid_t launch(std::vector<std::string> args, const std::string& display = "") {
        args.insert(args.begin(), CATS_BIN);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string data = (dir / "data").string(), out = (dir / "out.txt").string();
        pid_t pid = fork();
        if (pid == 0) {
            setenv("PLIMM_USER_DATA", data.c_str(), 1);
            if (display.empty()) {
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
            } else {
                setenv("DISPLAY", display.c_str(), 1);
                unsetenv("SDL_VIDEODRIVER");
                unsetenv("WAYLAND_DISPLAY");
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Unpinned, the GL driver's own blocks read as leaks; the game's are checked in process.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            execv(CATS_BIN, argv.data());
            _exit(127);
        }
        running.push_back(pid);
        return pid;
    }
    // Generous: a loaded machine takes long over a start or an end.
    static constexpr double EXIT_SECONDS = 60;

    // The exit status, or -1 when it is still running after `seconds`.
    int wait_exit(pid_t pid, double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(running, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    static bool wait_for_file(const fs::path& path, double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!fs::exists(path) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(path);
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
    std::vector<pid_t> running;  // launched and not yet reaped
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
        EXPECT_EQ(wait_exit(pid, EXIT_SECONDS), c.status) << c.args[0];
        EXPECT_NE(output().find(c.said), std::string::npos) << output();
    }
}

TEST_F(ProgramTest, AFirstStartStaysUpAndClosesCleanlyWhenAsked) {
    ServerProcess server((dir / "game.db").string());
    ASSERT_TRUE(server.start());
    pid_t pid = launch({"--server=" + server.base_url(), "--market=global"});
    ASSERT_EQ(wait_exit(pid, 3), -1) << output();  // still running
    kill(pid, SIGTERM);                            // as closing the window does
    EXPECT_EQ(wait_exit(pid, EXIT_SECONDS), 0) << output();
    EXPECT_EQ(output().find("ERROR"), std::string::npos) << output();
}

TEST_F(ProgramTest, WithoutAnyServerTheGameStillStartsAndCloses) {
    pid_t pid = launch({"--server=http://127.0.0.1:9"});
    ASSERT_EQ(wait_exit(pid, 3), -1) << output();
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_exit(pid, EXIT_SECONDS), 0) << output();
}

// Xlib's own handlers end a program with status 1 when its window is destroyed by another
// client or its connection is cut; the game ends the same way as after the close button.
TEST_F(ProgramTest, HoweverItsWindowGoesAwayTheGameEndsCleanlyAndKeepsWhatItSaved) {
    enum class Way { Close, Destroy, KillClient, EndServer };
    const struct Case {
        Way way;
        const char* what;
    } cases[] = {
        {Way::Close, "the window manager's close"},
        {Way::Destroy, "another client destroys the window (xdotool windowclose)"},
        {Way::KillClient, "the server cuts the game off (xdotool windowkill)"},
        {Way::EndServer, "the X server ends"},
    };
    ServerProcess server((dir / "game.db").string());
    ASSERT_TRUE(server.start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        XServerProcess x;
        if (!x.start()) GTEST_SKIP() << x.why_not();
        const pid_t pid = launch({"--server=" + server.base_url()}, x.display());
        const Window window = x.find_window(GameIdentity::TITLE, 60);
        ASSERT_NE(window, 0u) << output();
        // The intro plays to its end, which the game saves: the run has saved something.
        ASSERT_TRUE(wait_for_file(dir / "data" / "settings.cfg", 60)) << output();
        switch (c.way) {
            case Way::Close: x.close(window); break;
            case Way::Destroy: x.destroy(window); break;
            case Way::KillClient: x.kill_client(window); break;
            case Way::EndServer: x.stop(); break;
        }
        EXPECT_EQ(wait_exit(pid, 30), 0) << output();
        EXPECT_EQ(output().find("X Error"), std::string::npos) << output();
        EXPECT_EQ(output().find("XIO"), std::string::npos) << output();
        Settings saved((dir / "data" / "settings.cfg").string());
        saved.load();
        EXPECT_TRUE(saved.splash_seen);
    }
}

}  // namespace
