#pragma once
// Error and warning output of the engine and the game.
//
// Faults in the program's own data are logged with the class and function named
// ("Locale: cannot open %s") and the caller carries on with a safe default.
// Tests install a LogCapture to read what was logged instead of printing it.

#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// printf-style; messages go to standard error unless a LogCapture is active.
void log_info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

struct LogEntry {
    LogLevel level;
    std::string message;
};

// While alive, collects every message its own thread logs (and prints nothing). Captures
// nest; the innermost one receives the messages.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return _entries; }
    // True when some message of that level contains `needle`.
    bool contains(LogLevel level, const std::string& needle) const;
    void clear() { _entries.clear(); }

private:
    friend void log_message(LogLevel, std::string);
    std::vector<LogEntry> _entries;
    LogCapture* _outer;
};

void log_message(LogLevel level, std::string message);

}  // namespace engine
