#pragma once
// One player profile on this device: name, avatar, progress, fish, the coin balance last
// known from the server and when it was last played. Shared by reference: the profile
// list, the screens, the wallet and the synchroniser hold the same object.

#include <cstdint>
#include <string>

class Account {
public:
    static constexpr const char* GUEST_EMAIL = "guest@local";
    static constexpr const char* OFFLINE_EMAIL = "offline@local";  // guests of older versions

    std::string name;
    int avatar_index = 0;
    int current_level = 0;  // 0-based frontier; shown as index + 1
    std::string email;      // server account, a guest marker, or "" for local only
    int64_t total_fish = 0;
    int64_t coins = 0;
    int64_t last_played_at = 0;  // Unix seconds; 0 = never

    Account() = default;
    Account(std::string name, int avatar_index = 0, int current_level = 0, std::string email = "",
            int64_t total_fish = 0, int64_t coins = 0, int64_t last_played_at = 0);

    // How a level read from a file or the server, or the one after a win, becomes the
    // frontier: taken when the catalogue reaches it (Levels::reaches). Anything else (a
    // damaged file, a bad value from the server, a win at the very last level) is refused
    // with a warning naming `source`, and the frontier stays as it is.
    bool set_current_level(int64_t level, const std::string& source);
    // Adds max(0, n): fish are never taken away.
    void add_fish(int64_t n);
    // The name for a local profile; otherwise the e-mail's part before its first "@".
    std::string display_name() const;
    bool is_guest() const;
    bool is_offline() const { return is_guest(); }
};
