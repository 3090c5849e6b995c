/*
 * Builds translation keys for goals by joining a prefix to one suffix per goal kind, so the "OBJ_"
 * and "OBJ2_" keys of a goal end alike.
 */
#include "scripts/rules/level.h"

#include "scripts/rules/rules_log.h"

namespace {

const char* goal_suffix(Goal g) {
    switch (g) {
        case Goal::CLEAR_ICE: return "ICE";
        case Goal::SCORE: return "SCORE";
        case Goal::COLLECT_COLOR: return "COLOR";
        case Goal::CLEAR_TOTAL: return "TOTAL";
        case Goal::CLEAR_CUBES: return "CUBES";
        case Goal::CLEAR_COOKIES: return "COOKIES";
    }
    // A value outside the enum ends here, and goal_key turns the null into a logged error and an
    // empty key.
    return nullptr;
}

std::string goal_key(const char* prefix, Goal g) {
    const char* suffix = goal_suffix(g);
    if (!suffix) {
        RulesLog::error("Level: unhandled goal %d for %s* keys", static_cast<int>(g), prefix);
        return "";
    }
    return std::string(prefix) + suffix;
}

}  // namespace

std::string Level::count_key_for(Goal g) { return goal_key("OBJ2_", g); }

std::string Level::objective_key() const { return goal_key("OBJ_", goal.kind); }
