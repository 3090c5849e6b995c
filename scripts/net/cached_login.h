#pragma once
// Resumes a server session without the password, from the token the session store keeps
// for a profile's e-mail. Only a session the server rejects costs the stored token.

#include <memory>

#include "engine/core/ref.h"
#include "engine/core/task.h"

class Account;
class Api;
class ProfileSync;
class SessionStore;

class CachedLogin : public std::enable_shared_from_this<CachedLogin> {
public:
    void configure(Api* api, std::shared_ptr<ProfileSync> sync, std::shared_ptr<SessionStore> session);
    // The synchronised profile when its stored session is still valid, else null.
    engine::Task<std::shared_ptr<Account>> try_login(std::shared_ptr<Account> account);

private:
    engine::Ref<Api> _api;
    std::shared_ptr<ProfileSync> _sync;
    std::shared_ptr<SessionStore> _session;
};
