#pragma once
// The bearer token of every account that signed in on this device, keyed by e-mail, and
// which e-mail is the active session; kept in session.cfg with the tokens sealed at rest.
// Callers always see the plain bearer text.

#include <string>
#include <utility>
#include <vector>

#include "scripts/net/token_vault.h"

class SessionStore {
public:
    static constexpr const char* META_SECTION = "meta";
    static constexpr const char* DEFAULT_PATH = "user://session.cfg";

    // Bound to session.cfg in the user data folder, or to `path`.
    explicit SessionStore(const std::string& path = DEFAULT_PATH);

    const std::string& path() const { return _path; }
    const std::string& active_email() const { return _active_email; }
    // E-mail and token pairs in insertion order.
    const std::vector<std::pair<std::string, std::string>>& sessions() const { return _sessions; }

    void load();
    void save();
    std::string token_for(const std::string& email) const;
    std::string active_token() const { return token_for(_active_email); }
    void set_session(const std::string& email, const std::string& token);
    void remove(const std::string& email);
    void clear_active();

private:
    std::string _path;
    TokenVault _vault;
    std::vector<std::pair<std::string, std::string>> _sessions;
    std::string _active_email;
};
