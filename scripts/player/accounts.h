#pragma once
// The ordered profiles of this device and which one is active, kept in accounts.cfg in
// the user data folder. Every change of the list or of the active profile saves at once.
//
//   auto accounts = std::make_shared<Accounts>();
//   accounts->load();
//   auto& mia = accounts->create_or_login("mia@example.com");
//   accounts->set_active(mia);

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scripts/player/account.h"

class Accounts {
public:
    static constexpr const char* META_SECTION = "meta";
    static constexpr const char* DEFAULT_PATH = "user://accounts.cfg";

    // Bound to accounts.cfg in the user data folder, or to `path`.
    explicit Accounts(const std::string& path = DEFAULT_PATH);

    const std::string& path() const { return _path; }
    int active_index() const { return _active_index; }

    void load();
    void save() const;

    // The live list itself.
    const std::vector<std::shared_ptr<Account>>& list() const { return _accounts; }
    std::shared_ptr<Account> find_by_email(const std::string& email) const;
    // The first guest profile, of either marker (older versions saved another); null when none.
    std::shared_ptr<Account> find_guest() const;
    // `profile` may hold "name", "avatar_index" and "email".
    std::shared_ptr<Account> add(const nlohmann::json& profile);
    void remove(const std::shared_ptr<Account>& account);
    std::shared_ptr<Account> create_or_login(const std::string& email);
    void set_active(const std::shared_ptr<Account>& account);
    void clear_active();
    std::shared_ptr<Account> get_active() const;
    // The one profile with the most fish; null when none has fish or the top is shared.
    std::shared_ptr<Account> fish_leader() const;

private:
    std::string _path;
    std::vector<std::shared_ptr<Account>> _accounts;
    int _active_index = -1;
};
