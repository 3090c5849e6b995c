// The rules' faults reach the engine's log in this program, as they do in the game, so
// LogCapture sees them.

#include "scripts/player/game_identity.h"

namespace {
const bool ROUTED = (RulesLog::set_sink(GameIdentity::log_rules), true);
}  // namespace
