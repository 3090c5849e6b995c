#pragma once
// What a benchmark of the whole program starts from: the user data folder holding one
// active guest at a chosen level who has seen the splash, so the program routes straight
// to the map (or, at level 0, into the first level).

#include <memory>

#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/player/settings.h"

// Into the current user data folder (OS::set_user_data_dir).
inline void save_guest_at(int level) {
    auto accounts = std::make_shared<Accounts>();
    auto guest = accounts->create_or_login(Account::GUEST_EMAIL);
    guest->current_level = level;
    accounts->set_active(guest);
    accounts->save();
    Settings settings;
    settings.splash_seen = true;
    settings.save();
}
