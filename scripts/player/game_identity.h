#pragma once
// The game's own names, handed to the engine at start-up: the window title, the user data
// folder and the prefix of its environment variables (PLIMM_USER_DATA, PLIMM_RESOURCES),
// and the feature tags this build was made with (GAME_FEATURES: "beta;market_ru" ...). It
// also points the rules' log at the engine's, so captures and the log file see both.
//
//   GameIdentity::install();   // first thing in main, before any file is read

#include <string>
#include <vector>

#include "scripts/rules/rules_log.h"

class GameIdentity {
public:
    static constexpr const char* TITLE = "Cats";
    static constexpr const char* DATA_FOLDER = "plimm";
    static constexpr const char* ENV_PREFIX = "PLIMM";

    // The feature tags of the build.
    static std::vector<std::string> build_features();
    // Developer controls (test panel, server panel, recent updates) exist in debug builds and
    // in release builds that carry "beta".
    static bool is_developer_build();
    // The rules' log sink that writes through the engine's log.
    static void log_rules(RulesLog::Level level, const std::string& message);
    static void install();
};
