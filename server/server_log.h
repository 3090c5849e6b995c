#pragma once
// The server's log: one line per event on standard error, printf-style, prefixed by the
// class and function that logs ("AuthService.sign_in: ..."). Never pass a password or a token.
// Tests install a sink to read the lines instead of printing them.

#include <functional>
#include <string>

class ServerLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    // Replaces standard error as the destination; an empty sink restores it.
    static void set_sink(Sink sink);
};
