/*
 * Formats each message into one line and hands it to the installed sink, or to standard error when
 * none is set, one line at a time under a mutex.
 */
#include "server/server_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex sink_mutex;
ServerLog::Sink current_sink;

void emit(const char* level, const char* fmt, va_list args) {
    char text[1024];
    // Text past 1023 bytes is cut off.
    std::vsnprintf(text, sizeof(text), fmt, args);
    std::string line = std::string(level) + text;
    // The sink runs with this lock held, so it must not log or call set_sink itself.
    std::lock_guard<std::mutex> lock(sink_mutex);
    if (current_sink) {
        current_sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

void ServerLog::info(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit("info: ", fmt, args);
    va_end(args);
}

void ServerLog::error(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit("error: ", fmt, args);
    va_end(args);
}

void ServerLog::set_sink(Sink sink) {
    std::lock_guard<std::mutex> lock(sink_mutex);
    current_sink = std::move(sink);
}
