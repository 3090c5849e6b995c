/*
 * Holds the device's profiles as shared objects in a list, with the active one kept as a position
 * in it. load rebuilds both from numbered sections of a config file, and save writes the whole
 * list back. The methods that change the list or the active position end in save, so memory and
 * file move together. A change made directly on an Account reaches the file with the next save.
 */
#include "scripts/player/accounts.h"

#include <algorithm>
#include <limits>
#include <random>

#include "engine/base/config_file.h"
#include "engine/base/log.h"
#include "engine/base/os.h"
#include "scripts/rules/board.h"

namespace {

// Sections count from 0 without gaps, because load stops at the first number it does not find.
std::string section_of(int position) { return engine::format("account_%d", position); }

int random_avatar() {
    // Static, so the generator is seeded once and later calls go on with the same sequence.
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, Board::COLORS - 1)(rng);
}

}  // namespace

Accounts::Accounts(const std::string& path) : _path(engine::OS::resolve_path(path)) {}

void Accounts::load() {
    // Both are reset before the file is read, so a load that fails leaves an empty list and no
    // active profile.
    _accounts.clear();
    _active_index = -1;
    engine::ConfigFile cfg;
    if (!cfg.load(_path)) return;
    for (int i = 0; cfg.has_section(section_of(i)); ++i) {
        std::string s = section_of(i);
        auto account = std::make_shared<Account>(cfg.get_string(s, "name", engine::format("Player %d", i + 1)),
                                                 static_cast<int>(cfg.get_int(s, "avatar_index", 0)), 0,
                                                 cfg.get_string(s, "email", ""), cfg.get_int(s, "total_fish", 0),
                                                 cfg.get_int(s, "coins", 0), cfg.get_int(s, "last_played_at", 0));
        // The profile is built at level 0 and the stored level goes through the check, so one out
        // of reach leaves it at 0, with a warning that names the file and section.
        account->set_current_level(cfg.get_int(s, "current_level", 0),
                                   engine::format("%s [%s]", _path.c_str(), s.c_str()));
        _accounts.push_back(std::move(account));
    }
    long long active = cfg.get_int(META_SECTION, "active_index", -1);
    // Compared as a 64-bit number before the cast. With two profiles 0 and 1 stand, while 2 or -1
    // means none is active.
    _active_index = (active >= 0 && active < static_cast<long long>(_accounts.size())) ? static_cast<int>(active) : -1;
}

void Accounts::save() const {
    // Starts from an empty config, so sections of removed profiles vanish: when three profiles
    // become two, account_2 is not written again.
    engine::ConfigFile cfg;
    for (size_t i = 0; i < _accounts.size(); ++i) {
        const Account& a = *_accounts[i];
        std::string s = section_of(static_cast<int>(i));
        cfg.set_value(s, "name", a.name);
        cfg.set_value(s, "avatar_index", a.avatar_index);
        cfg.set_value(s, "current_level", a.current_level);
        cfg.set_value(s, "email", a.email);
        cfg.set_value(s, "total_fish", a.total_fish);
        cfg.set_value(s, "coins", a.coins);
        cfg.set_value(s, "last_played_at", a.last_played_at);
    }
    cfg.set_value(META_SECTION, "active_index", _active_index);
    if (!cfg.save(_path)) engine::log_warning("Accounts.save: cannot write %s", _path.c_str());
}

std::shared_ptr<Account> Accounts::find_by_email(const std::string& email) const {
    for (const auto& a : _accounts)
        if (a->email == email) return a;
    return nullptr;
}

std::shared_ptr<Account> Accounts::add(const nlohmann::json& profile) {
    // The fallback's type decides what JSON is accepted: text for a string, a number for an int. A
    // missing key or a wrong type gives the fallback without a warning.
    auto field = [&](const char* key, auto fallback) {
        using T = decltype(fallback);
        if (!profile.is_object() || !profile.contains(key)) return fallback;
        const auto& v = profile[key];
        if constexpr (std::is_same_v<T, std::string>) return v.is_string() ? v.get<std::string>() : fallback;
        else {
            if (!v.is_number()) return fallback;
            // A number the field cannot hold (a hostile server's 2^31) is refused, not cast.
            const double d = v.get<double>();
            if (d >= std::numeric_limits<T>::min() && d <= std::numeric_limits<T>::max()) return static_cast<T>(d);
            engine::log_warning("Accounts.add: %s %s is out of range; %d taken", key, v.dump().c_str(), fallback);
            return fallback;
        }
    };
    auto account =
        std::make_shared<Account>(field("name", engine::format("Player %d", static_cast<int>(_accounts.size()) + 1)),
                                  field("avatar_index", 0), 0, field("email", std::string()));
    _accounts.push_back(account);
    save();
    return account;
}

void Accounts::remove(const std::shared_ptr<Account>& account) {
    // Found by object identity, not by name or e-mail. An account outside the list changes nothing
    // and saves nothing.
    auto it = std::find(_accounts.begin(), _accounts.end(), account);
    if (it == _accounts.end()) return;
    int position = static_cast<int>(it - _accounts.begin());
    _accounts.erase(it);
    // The active position must follow its profile. With 2 active, removing 0 makes it 1, removing
    // 2 makes it -1, and removing 3 leaves it at 2.
    if (position == _active_index) _active_index = -1;
    else if (position < _active_index) --_active_index;
    if (_active_index >= static_cast<int>(_accounts.size())) _active_index = -1;
    save();
}

std::shared_ptr<Account> Accounts::find_guest() const {
    for (const auto& a : _accounts)
        if (a->is_guest()) return a;
    return nullptr;
}

std::shared_ptr<Account> Accounts::create_or_login(const std::string& email) {
    if (auto known = find_by_email(email)) return known;
    return add({{"name", email.substr(0, email.find('@'))}, {"avatar_index", random_avatar()}, {"email", email}});
}

void Accounts::set_active(const std::shared_ptr<Account>& account) {
    auto it = std::find(_accounts.begin(), _accounts.end(), account);
    // An account that is not in the list, null included, leaves no profile active.
    _active_index = it == _accounts.end() ? -1 : static_cast<int>(it - _accounts.begin());
    if (it != _accounts.end()) (*it)->last_played_at = engine::OS::unix_time();
    save();
}

void Accounts::clear_active() {
    _active_index = -1;
    save();
}

std::shared_ptr<Account> Accounts::get_active() const {
    if (_active_index < 0 || _active_index >= static_cast<int>(_accounts.size())) return nullptr;
    return _accounts[_active_index];
}

std::shared_ptr<Account> Accounts::fish_leader() const {
    std::shared_ptr<Account> best;
    bool tie = false;
    for (const auto& a : _accounts) {
        if (a->total_fish <= 0) continue;
        if (!best || a->total_fish > best->total_fish) {
            best = a;
            // A new maximum cancels a tie below it: 5, 5, 8 gives the profile with 8, while 8, 5,
            // 8 gives null.
            tie = false;
        } else if (a->total_fish == best->total_fish) {
            tie = true;
        }
    }
    return tie ? nullptr : best;
}
