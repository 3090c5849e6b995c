#pragma once
// The real game server as a child process on a free loopback port, with its own SQLite
// file and any extra switches; stopped (and restartable on the same file) by the test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait_bound.h"

class ServerProcess {
public:
    static constexpr double START_SECONDS = 60;

    explicit ServerProcess(std::string db_path, std::vector<std::string> extra_args = {})
        : _db(std::move(db_path)), _extra(std::move(extra_args)), _port(free_port()) {}
    ~ServerProcess() { stop(); }

    bool start() {
        // Built before fork: the child only calls exec.
        std::vector<std::string> args = {GAME_SERVER_BIN, "--port=" + std::to_string(_port), "--db=" + _db,
                                         "--threads=16"};
        args.insert(args.end(), _extra.begin(), _extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        _pid = fork();
        if (_pid == 0) {
            // Ends with the test, even one that crashed: a server left over would hold the
            // test's output open and the run would wait on it for ever.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            execv(GAME_SERVER_BIN, argv.data());
            _exit(127);
        }
        // Until it listens or ends; a loaded machine may take long over its start.
        for (WaitBound bound(0, START_SECONDS); bound.more();) {
            if (accepts()) return true;
            if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
                _pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stop();
        return false;
    }

    void stop() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    pid_t pid() const { return _pid; }

private:
    static int free_port() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return ntohs(addr.sin_port);
    }

    bool accepts() const {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(_port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        return ok;
    }

    std::string _db;
    std::vector<std::string> _extra;
    int _port;
    pid_t _pid = -1;
};
