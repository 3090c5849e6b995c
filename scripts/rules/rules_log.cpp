/*
 * Formats printf-style messages and hands each to one process-wide sink, or to standard error
 * while none is set.
 */
#include "scripts/rules/rules_log.h"

#include <cstdarg>
#include <cstdio>

namespace {

RulesLog::Sink g_sink = nullptr;

void to_standard_error(RulesLog::Level level, const std::string& message) {
    std::fprintf(stderr, "%s%s\n", level == RulesLog::Level::ERROR ? "ERROR: " : "WARNING: ", message.c_str());
}

void emit(RulesLog::Level level, const char* fmt, va_list args) {
    va_list measure;
    // Measuring uses up a va_list, so the first vsnprintf reads a copy and leaves args for the
    // second.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    // A failed or empty format gives an empty message, which is still delivered.
    std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(message.data(), message.size() + 1, fmt, args);
    (g_sink ? g_sink : to_standard_error)(level, message);
}

}  // namespace

void RulesLog::set_sink(Sink sink) { g_sink = sink; }

void RulesLog::warning(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(Level::WARNING, fmt, args);
    va_end(args);
}

void RulesLog::error(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(Level::ERROR, fmt, args);
    va_end(args);
}
