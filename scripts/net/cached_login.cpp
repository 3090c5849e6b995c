/*
 * Puts the stored token on the Api, asks the server whether its session still holds, and only then
 * synchronises the profile and records the session again. A missing piece, an empty token or a
 * failed check ends in null before any synchronising.
 */
#include "scripts/net/cached_login.h"

#include "scripts/player/account.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/profile_sync.h"
#include "scripts/net/session_store.h"

void CachedLogin::configure(Api* api, std::shared_ptr<ProfileSync> sync, std::shared_ptr<SessionStore> session) {
    _api = api;
    _sync = std::move(sync);
    _session = std::move(session);
}

engine::Task<std::shared_ptr<Account>> CachedLogin::try_login(std::shared_ptr<Account> account) {
    // Keeps the object alive across the awaits, after which its members are used; the caller must
    // hold it in a shared_ptr.
    auto keep_alive = shared_from_this();
    Api* api = _api.get();
    if (!account || !api || !_session || !_sync) co_return nullptr;
    std::string email = account->email;
    std::string token = _session->token_for(email);
    if (token.empty()) co_return nullptr;
    api->use_token(token);
    ApiResult session = co_await api->get_session();
    if (!session.ok) {
        if (session.code == ApiError::UNAUTHORIZED) _session->remove(email);
        co_return nullptr;
    }
    std::shared_ptr<Account> synced = co_await _sync->sync_on_login(email);
    _session->set_session(email, token);
    co_return synced;
}
