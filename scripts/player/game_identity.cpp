/*
 * Passes the app's names and feature tags to the engine and points the rules' log at the engine's.
 * install does all three, and is_developer_build then asks the engine for the tags.
 */
#include "scripts/player/game_identity.h"

#include <sstream>

#include "engine/base/log.h"
#include "engine/base/os.h"

#ifndef GAME_FEATURES
#define GAME_FEATURES ""
#endif

std::vector<std::string> GameIdentity::build_features() {
    std::vector<std::string> tags;
    std::stringstream in(GAME_FEATURES);
    std::string tag;
    // Empty pieces are dropped, so "beta;;market_ru" gives two tags.
    while (std::getline(in, tag, ';'))
        if (!tag.empty()) tags.push_back(tag);
    return tags;
}

bool GameIdentity::is_developer_build() {
    return !engine::OS::has_feature("release") || engine::OS::has_feature("beta");
}

void GameIdentity::log_rules(RulesLog::Level level, const std::string& message) {
    engine::log_message(level == RulesLog::Level::ERROR ? engine::LogLevel::Error : engine::LogLevel::Warning, message);
}

void GameIdentity::install() {
    engine::OS::set_app_name(DATA_FOLDER, ENV_PREFIX);
    engine::OS::set_features(build_features());
    RulesLog::set_sink(log_rules);
}
