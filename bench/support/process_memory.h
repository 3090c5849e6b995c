#pragma once
// Memory of another program, read from outside: started with its own arguments and
// environment, left to run, then sampled from /proc and stopped. Every program is measured
// the same way, so one can be compared with another measured in the same run.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct ProcessMemory {
    double rss_mb = 0;   // resident, shared libraries included (VmRSS)
    double anon_mb = 0;  // resident anonymous pages: what the program allocated (RssAnon)
    double heap_mb = 0;  // resident part of the main heap, the brk area (smaps "[heap]")
};

namespace process_memory_detail {

// The "Name:   123 kB" field of /proc/<pid>/status, in MB.
inline double status_mb(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) / 1024.0;
    return 0;
}

// The Rss of the mapping named [heap] in /proc/<pid>/smaps, in MB (0 without one).
inline double heap_mb(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool in_heap = false;
    while (std::getline(smaps, line)) {
        if (line.find("[heap]") != std::string::npos) in_heap = true;
        else if (in_heap && line.rfind("Rss:", 0) == 0) return std::stod(line.substr(4)) / 1024.0;
    }
    return 0;
}

// The environment of this process with `set` added and every name in `unset` left out.
inline std::vector<std::string> environment(const std::vector<std::string>& set,
                                            const std::vector<std::string>& unset) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool dropped = false;
        for (const std::string& s : set) dropped |= s.substr(0, s.find('=')) == name;
        for (const std::string& u : unset) dropped |= u == name;
        if (!dropped) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

inline std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Asks the program to stop; kills it when it has not within a few seconds.
inline void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace process_memory_detail

struct ProgramRun {
    std::vector<std::string> argv;     // the program's path first
    std::vector<std::string> env_set;  // NAME=value added to this process's environment
    std::vector<std::string> env_unset;
    std::string log_path;  // its standard output and error
};

namespace process_memory_detail {

// The program started with its output going to its log; -1 when it could not start.
inline pid_t start(ProgramRun& run) {
    std::vector<std::string> env = environment(run.env_set, run.env_unset);
    std::vector<char*> argv = pointers(run.argv), envp = pointers(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, run.log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

}  // namespace process_memory_detail

// Runs the programs side by side for `seconds`, so that they share the machine's load,
// then samples each one's memory and stops them all; nullopt for a program that did not
// start or ended before the sample.
inline std::vector<std::optional<ProcessMemory>> memory_after(std::vector<ProgramRun> runs, double seconds) {
    namespace d = process_memory_detail;
    std::vector<pid_t> pids;
    for (ProgramRun& run : runs) pids.push_back(d::start(run));
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    std::vector<std::optional<ProcessMemory>> memory;
    for (pid_t& pid : pids) {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) != 0) pid = -1;  // ended, and reaped
        if (pid > 0)
            memory.push_back(ProcessMemory{d::status_mb(pid, "VmRSS"), d::status_mb(pid, "RssAnon"), d::heap_mb(pid)});
        else memory.push_back(std::nullopt);
    }
    for (pid_t pid : pids)
        if (pid > 0) d::stop(pid);
    return memory;
}
