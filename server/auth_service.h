#pragma once
// Accounts and sessions: the one call that signs in or registers, bearer tokens and their
// expiry, sign-out and account deletion. Passwords are kept only as argon2id hashes and
// tokens only as BLAKE2b hashes; a token is 32 random bytes written as 64 hex digits.
// Guessing is slowed per client address: wrong passwords lock the address that sent them,
// for that e-mail and, past a larger count, for every e-mail, never the owner elsewhere; new
// accounts per address are limited too. Whether an e-mail has an account shows only in a
// sign-in or a new account: every refusal (a short password, a wrong one, no more accounts
// from this address) spends a hash and reads the same with or without one.
//
//   AuthService auth(db, settings);
//   AuthService::SignIn r = auth.login_or_register(email, password, req.remote_addr);
//   if (r.outcome == AuthService::Outcome::SIGNED_IN) send r.token;
//   AuthUser who;
//   if (auth.user_for_token(bearer, who) == Lookup::FOUND) ...;

#include <cstdint>
#include <optional>
#include <string>

#include "server/database.h"
#include "server/login_throttle.h"
#include "server/lookup.h"
#include "server/password_hasher.h"
#include "server/proved_clients.h"
#include "server/server_settings.h"

struct AuthUser {
    std::int64_t id = 0;
    std::string email;
    std::int64_t expires_at = 0;  // of the session that named the user, Unix seconds
};

class AuthService {
public:
    static constexpr int MIN_PASSWORD_CHARS = 8;
    static constexpr std::size_t MAX_PASSWORD_BYTES = 512;
    static constexpr std::size_t MAX_EMAIL_BYTES = 254;
    static constexpr std::size_t MAX_NAME_CHARS = 32;

    enum class Outcome {
        SIGNED_IN,           // existing account, right password (or a new account: see registered)
        BAD_EMAIL,           // not an e-mail address
        BAD_PASSWORD,        // longer than MAX_PASSWORD_BYTES
        PASSWORD_TOO_SHORT,  // below MIN_PASSWORD_CHARS characters: no account has one
        WRONG_PASSWORD,
        LOCKED,       // too many wrong passwords or new accounts from this address; see retry_after_s
        BUSY,         // no hashing slot came, or this address holds its share; see retry_after_s
        UNAVAILABLE,  // the database or the hashing failed
    };

    static constexpr std::int64_t BUSY_RETRY_S = 1;

    struct SignIn {
        Outcome outcome = Outcome::UNAVAILABLE;
        bool registered = false;
        AuthUser user;
        std::string token;
        std::int64_t retry_after_s = 0;
    };

    AuthService(Database& db, const ServerSettings& settings);

    // `client` is the address the request came from.
    SignIn login_or_register(const std::string& email, const std::string& password, const std::string& client);
    // The user of a live token; MISSING for a malformed, unknown, revoked or expired one.
    Lookup user_for_token(const std::string& token, AuthUser& out);
    // Revokes the token; MISSING when it named no session.
    Lookup sign_out(const std::string& token);
    // Removes the account with its sessions and spend records; false when the database failed.
    bool delete_account(std::int64_t user_id);

    // The address trimmed and lower-cased; empty when it is not a plausible e-mail address.
    static std::optional<std::string> normalize_email(const std::string& email);

private:
    struct StoredUser {
        std::int64_t id = 0;
        std::string password_hash;
    };
    // One call of login_or_register.
    struct Attempt {
        const std::string& client;
        const std::string& email;  // normalized
        const std::string& password;
        bool proved;  // signed in from this client lately
        std::int64_t now;
    };

    Lookup find_user(const std::string& email, StoredUser& out);
    // Seconds the client waits before trying `email` again (registering too when `registering`); 0: none.
    std::int64_t wait_s(const std::string& client, const std::string& email, bool registering, std::int64_t now);
    SignIn sign_in(const Attempt& attempt, const StoredUser& user);
    SignIn register_account(const Attempt& attempt, bool& lost_race);
    SignIn refuse_after_hash(const Attempt& attempt, Outcome what);
    SignIn refuse(const Attempt& attempt, Outcome what);
    void signed_in(const Attempt& attempt, SignIn& result, std::int64_t user_id, std::string token);
    static std::string new_token();
    bool store_session(DbConnection& conn, const std::string& token, std::int64_t user_id, std::int64_t now);

    Database& _db;
    const ServerSettings& _settings;
    PasswordHasher _hasher;
    LoginThrottle _guesses;          // wrong passwords per client address and e-mail
    LoginThrottle _address_guesses;  // wrong passwords per client address, whatever the e-mail
    LoginThrottle _registrations;    // per client address: each new account counts as a "failure"
    ProvedClients _proved;
};
