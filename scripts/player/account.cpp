/*
 * Keeps one profile's frontier, fish and shown name within their rules. A new level passes the
 * catalogue check before it is stored, and a refused one leaves the profile unchanged.
 */
#include "scripts/player/account.h"

#include <algorithm>

#include "engine/base/log.h"
#include "scripts/rules/levels.h"

Account::Account(std::string name_, int avatar_index_, int current_level_, std::string email_, int64_t total_fish_,
                 int64_t coins_, int64_t last_played_at_)
    : name(std::move(name_)),
      avatar_index(avatar_index_),
      current_level(current_level_),
      email(std::move(email_)),
      total_fish(total_fish_),
      coins(coins_),
      last_played_at(last_played_at_) {}

bool Account::set_current_level(int64_t level, const std::string& source) {
    if (!Levels::reaches(level)) {
        engine::log_warning("Account.set_current_level: level index %lld from %s is out of reach (0 to %d); %d kept",
                            static_cast<long long>(level), source.c_str(), Levels::MAX_INDEX, current_level);
        return false;
    }
    // The narrowing to int comes after the check, so a refused value never gets this far.
    current_level = static_cast<int>(level);
    return true;
}

void Account::add_fish(int64_t n) { total_fish += std::max<int64_t>(0, n); }

std::string Account::display_name() const {
    if (email.empty()) return name;
    return email.substr(0, email.find('@'));
}

bool Account::is_guest() const { return email == GUEST_EMAIL || email == OFFLINE_EMAIL; }
