#pragma once
// Prices of the paid actions, the moves a continue grants and the sink names sent to the
// server with each spend. Shared by the rules, the game screen, the wallet and the server.

struct Economy {
    static constexpr int CONTINUE_MOVES = 5;
    static constexpr int CONTINUE_COST = 1;
    static constexpr int RAINBOW_BOOSTER_COUNT = 1;
    static constexpr int RAINBOW_BOOSTER_COST = 1;
    static constexpr int REROLL_COST = 1;
    static constexpr const char* SINK_CONTINUE = "continue";
    static constexpr const char* SINK_RAINBOW = "rainbow_booster";
    static constexpr const char* SINK_REROLL = "reroll";
};
