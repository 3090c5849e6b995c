/*
 * Formats printf-style messages and sends each to the calling thread's innermost LogCapture, or to
 * stderr when there is none. Captures link through _outer into a stack whose top is g_capture, so
 * they must be destroyed in reverse order of creation, on the thread that made them.
 */
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {

thread_local LogCapture* g_capture = nullptr;  // captures are per thread

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // vsnprintf() uses up the list it is given, so the measuring pass works on a copy.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    // The size passed includes the terminating null, which lands on the string's own terminator.
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "WARNING: ";
        case LogLevel::Error: return "ERROR: ";
    }
    return "";
}

}  // namespace

void log_message(LogLevel level, std::string message) {
    if (g_capture) {
        g_capture->_entries.push_back({level, std::move(message)});
        return;
    }
    std::fprintf(stderr, "%s%s\n", prefix(level), message.c_str());
}

// A macro, because va_start() must run in the variadic function itself, where fmt is the last
// named parameter.
#define ENGINE_LOG_BODY(level)             \
    va_list args;                          \
    va_start(args, fmt);                   \
    std::string text = vformat(fmt, args); \
    va_end(args);                          \
    log_message(level, std::move(text));

void log_info(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Info) }
void log_warning(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Warning) }
void log_error(const char* fmt, ...){ENGINE_LOG_BODY(LogLevel::Error)}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    return text;
}

LogCapture::LogCapture() : _outer(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = _outer; }

bool LogCapture::contains(LogLevel level, const std::string& needle) const {
    for (const LogEntry& e : _entries)
        if (e.level == level && e.message.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace engine
