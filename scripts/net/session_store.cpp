/*
 * Holds the sessions in memory with plain tokens and rewrites the whole file after each change.
 * The vault seals tokens on the way out and opens them on the way in. The constructor reads
 * nothing, so `load` has to come before the first change, or that change's save replaces the
 * stored sessions.
 */
#include "scripts/net/session_store.h"

#include <algorithm>

#include "engine/base/config_file.h"
#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/base/os.h"

namespace {

std::string section_of(int i) { return engine::format("session_%d", i); }

}  // namespace

// The vault's folder is derived from `_path`, so `_path` must stay declared before `_vault`.
SessionStore::SessionStore(const std::string& path)
    : _path(engine::OS::resolve_path(path)), _vault(engine::parent_dir(_path)) {}

void SessionStore::load() {
    _sessions.clear();
    _active_email.clear();
    engine::ConfigFile cfg;
    if (!cfg.load(_path)) return;
    // The first missing number ends the list, so sections after a gap are not read.
    for (int i = 0; cfg.has_section(section_of(i)); ++i) {
        std::string email = cfg.get_string(section_of(i), "email", "");
        if (email.empty()) continue;
        // A token that cannot be opened becomes "": the e-mail stays listed, without a bearer.
        std::string token = _vault.open(cfg.get_string(section_of(i), "token", "")).value_or("");
        // For a repeated e-mail the later token wins and the earlier position stays.
        auto it = std::find_if(_sessions.begin(), _sessions.end(), [&](const auto& s) { return s.first == email; });
        if (it != _sessions.end()) it->second = token;
        else _sessions.emplace_back(email, token);
    }
    std::string active = cfg.get_string(META_SECTION, "active_email", "");
    // An active e-mail needs a session of its own; otherwise none is active.
    bool known = std::any_of(_sessions.begin(), _sessions.end(), [&](const auto& s) { return s.first == active; });
    _active_email = known ? active : "";
}

void SessionStore::save() {
    engine::ConfigFile cfg;
    // Numbering by position leaves no gaps after a removal, as the loop in `load` requires.
    for (size_t i = 0; i < _sessions.size(); ++i) {
        const auto& [email, token] = _sessions[i];
        std::string s = section_of(static_cast<int>(i));
        cfg.set_value(s, "email", email);
        // Never fall back to writing a token in the clear.
        cfg.set_value(s, "token", token.empty() ? std::string() : _vault.seal(token).value_or(""));
    }
    cfg.set_value(META_SECTION, "active_email", _active_email);
    if (!cfg.save(_path)) engine::log_warning("SessionStore.save: cannot write %s", _path.c_str());
}

std::string SessionStore::token_for(const std::string& email) const {
    for (const auto& [e, token] : _sessions)
        if (e == email) return token;
    // An unknown e-mail and a session without a token look the same to the caller.
    return "";
}

void SessionStore::set_session(const std::string& email, const std::string& token) {
    auto it = std::find_if(_sessions.begin(), _sessions.end(), [&](const auto& s) { return s.first == email; });
    if (it != _sessions.end()) it->second = token;
    else _sessions.emplace_back(email, token);
    _active_email = email;
    save();
}

void SessionStore::remove(const std::string& email) {
    std::erase_if(_sessions, [&](const auto& s) { return s.first == email; });
    if (_active_email == email) _active_email.clear();
    save();
}

void SessionStore::clear_active() {
    _active_email.clear();
    save();
}
