#pragma once
// Where the rules report faults in their own data ("Board.set_cell: (9,0) is off the board")
// before carrying on with a safe default. The rules know nothing of the engine: the program
// points the sink at its log at start-up (GameIdentity::install); until then messages go to
// standard error. The sink is called on the thread that logs.
//
//   RulesLog::error("Levels._authored: index %d out of authored range", index);

#include <string>

class RulesLog {
public:
    enum class Level { WARNING, ERROR };
    using Sink = void (*)(Level level, const std::string& message);

    static void set_sink(Sink sink);  // nullptr: standard error again

    static void warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
};
