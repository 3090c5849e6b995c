/*
 * Forks and executes the server binary, polls its port until a connection succeeds, and ends it
 * with SIGTERM. The port is picked once, in the constructor, so base_url() stays the same when a
 * test calls stop() and then start() again.
 */
#pragma once
// The real game server as a child process on a free loopback port, with its own SQLite
// file; stopped (and restartable on the same file) by the test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

class ServerProcess {
public:
    explicit ServerProcess(std::string db_path) : _db(std::move(db_path)), _port(free_port()) {}
    ~ServerProcess() { stop(); }

    bool start() {
        _pid = fork();
        if (_pid == 0) {
            std::string port = "--port=" + std::to_string(_port), db = "--db=" + _db;
            execl(GAME_SERVER_BIN, GAME_SERVER_BIN, port.c_str(), db.c_str(), "--threads=16", nullptr);
            // Reached only when execl fails; _exit skips the exit handlers and stream buffers the
            // child copied from the test process.
            _exit(127);
        }
        // Waits about 5 s at most. After a false result _pid still holds the child, so stop() can
        // end it.
        for (int i = 0; i < 500; ++i) {
            if (accepts()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void stop() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        // Waits until the child is gone, so a restart does not meet the old process on the same
        // port and file.
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    // The port left at 0 makes the system choose one when binding; getsockname then reads it back.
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
    int _port;
    pid_t _pid = -1;
};
