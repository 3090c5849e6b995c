/*
 * Keeps accounts and sessions: it signs players in or registers them in one call, and later
 * resolves, revokes and deletes. login_or_register() normalizes the e-mail, checks the locks, then
 * looks up the account and continues in sign_in() or register_account(). Password hashing happens
 * only while holding a slot from the shared hasher, and both paths end in signed_in() once a
 * session is stored. Refusals that count as guesses go through refuse(), which feeds the counters
 * that later attempts are checked against.
 */
#include "server/auth_service.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <string_view>

#include "server/server_log.h"
#include "server/utf8_text.h"

namespace {

constexpr std::size_t TOKEN_BYTES = 32;
// Two hex digits per byte, so a token is 64 characters long.
constexpr std::size_t TOKEN_HEX = TOKEN_BYTES * 2;
constexpr std::size_t MAX_LOCAL_PART = 64;

using TokenHash = std::array<unsigned char, crypto_generichash_BYTES>;

// The sessions table holds this hash and not the token, so reading the table does not yield usable
// tokens. It has no key or salt, because the same token must give the same hash for the lookup by
// equality to work.
TokenHash hash_token(const std::string& token) {
    TokenHash out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return out;
}

// Matches what new_token() produces, 64 lower-case hex digits, so other input is turned down
// without touching the database.
bool is_token_shape(const std::string& token) {
    if (token.size() != TOKEN_HEX) return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Checks one side of an address: dots may separate but not lead, trail or double, so "a.b" passes
// and "a..b" fails. `extra` lists the further characters allowed. Only lower-case letters count,
// so the text must be lower-cased beforehand.
bool valid_dotted(const std::string& part, const char* extra) {
    if (part.empty() || part.front() == '.' || part.back() == '.' || part.find("..") != std::string::npos) {
        return false;
    }
    for (char c : part) {
        // Not strchr: it finds the terminator of `extra` for a NUL.
        if (!is_alnum(c) && c != '.' && std::string_view(extra).find(c) == std::string_view::npos) return false;
    }
    return true;
}

std::int64_t now_s() { return std::int64_t(std::time(nullptr)); }

AuthService::SignIn outcome(AuthService::Outcome what, std::int64_t retry_after_s = 0) {
    AuthService::SignIn result;
    result.outcome = what;
    result.retry_after_s = retry_after_s;
    return result;
}

// The key of one e-mail tried from one address (neither holds a line break).
std::string guess_key(const std::string& client, const std::string& email) { return client + "\n" + email; }

}  // namespace

// Failed guesses are counted twice, per address with e-mail and per address alone, each with its
// own number of free failures but the same lock times. For registrations one setting fills both
// lock times.
AuthService::AuthService(Database& db, const ServerSettings& settings)
    : _db(db),
      _settings(settings),
      _hasher(settings.hash_ops, settings.hash_mem_bytes,
              {.parallel = settings.max_parallel_hashes,
               .per_client = settings.max_parallel_hashes_per_address,
               .queue = settings.hash_queue,
               .wait = std::chrono::milliseconds(settings.hash_wait_ms)}),
      _guesses(settings.login_free_failures, settings.login_base_lock_s, settings.login_max_lock_s),
      _address_guesses(settings.login_address_free_failures, settings.login_base_lock_s, settings.login_max_lock_s),
      _registrations(settings.registrations_per_address, settings.registration_lock_s, settings.registration_lock_s),
      _proved(settings.proved_clients, settings.proved_for_s) {}

std::optional<std::string> AuthService::normalize_email(const std::string& email) {
    std::size_t begin = email.find_first_not_of(" \t\r\n");
    std::size_t end = email.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::nullopt;
    std::string out = email.substr(begin, end - begin + 1);
    if (out.size() > MAX_EMAIL_BYTES) return std::nullopt;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    std::size_t at = out.find('@');
    if (at == std::string::npos || out.find('@', at + 1) != std::string::npos) return std::nullopt;
    std::string local = out.substr(0, at);
    std::string domain = out.substr(at + 1);
    if (local.size() > MAX_LOCAL_PART || domain.find('.') == std::string::npos) return std::nullopt;
    if (!valid_dotted(local, "!#$%&'*+/=?^_`{|}~-") || !valid_dotted(domain, "-")) return std::nullopt;
    // valid_dotted() lets '-' through at any position, so the two ends of the domain are checked
    // separately.
    if (domain.front() == '-' || domain.back() == '-') return std::nullopt;
    return out;
}

AuthService::SignIn AuthService::login_or_register(const std::string& email, const std::string& password,
                                                   const std::string& client) {
    std::optional<std::string> address = normalize_email(email);
    if (!address) return outcome(Outcome::BAD_EMAIL);
    if (password.size() > MAX_PASSWORD_BYTES) return outcome(Outcome::BAD_PASSWORD);
    // Read once, so locks, counters and the session expiry of this attempt all use the same
    // moment.
    std::int64_t now = now_s();
    // Checked before hashing, so a locked client costs little. The registration lock is left out
    // here, since an address that may make no more accounts may still sign in to an existing one.
    if (std::int64_t wait = wait_s(client, *address, false, now)) return outcome(Outcome::LOCKED, wait);
    Attempt attempt{.client = client,
                    .email = *address,
                    .password = password,
                    .proved = _proved.contains(client, *address, now),
                    .now = now};
    // No account has so short a password, so whether the e-mail has one need not be read.
    if (Utf8Text::char_count(password) < std::size_t(MIN_PASSWORD_CHARS)) {
        return refuse_after_hash(attempt, Outcome::PASSWORD_TOO_SHORT);
    }
    // A registration that loses a race for the address signs in to the winner's account.
    for (int round = 0; round < 2; ++round) {
        // In the first round a lost race means the lookup found nothing but the insert met an
        // existing row. The second round then finds that row, and sign_in() checks the password
        // against it.
        StoredUser user;
        Lookup lookup = find_user(*address, user);
        if (lookup == Lookup::FAILED) return outcome(Outcome::UNAVAILABLE);
        if (lookup == Lookup::FOUND) return sign_in(attempt, user);
        bool lost_race = false;
        SignIn result = register_account(attempt, lost_race);
        if (!lost_race) return result;
    }
    // Reached when both rounds ended with lost_race set, for instance if the winning account was
    // deleted again in between.
    return outcome(Outcome::UNAVAILABLE);
}

// Returns the longest lock that applies, or 0 when there is none. With 30 s on the address and 120
// s on the pair the answer is 120; if `registering` is set and the registration lock has 600 s
// left, it is 600.
std::int64_t AuthService::wait_s(const std::string& client, const std::string& email, bool registering,
                                 std::int64_t now) {
    std::int64_t wait = std::max(_address_guesses.locked_for(client, now).value_or(0),
                                 _guesses.locked_for(guess_key(client, email), now).value_or(0));
    return registering ? std::max(wait, _registrations.locked_for(client, now).value_or(0)) : wait;
}

Lookup AuthService::find_user(const std::string& email, StoredUser& out) {
    Database::Lease conn = _db.acquire();
    if (!conn) return Lookup::FAILED;
    Statement st = conn->prepare("SELECT id, password_hash FROM users WHERE email = ?");
    st.bind(1, email);
    if (st.step()) {
        out.id = st.column_int(0);
        out.password_hash = st.column_text(1);
        return Lookup::FOUND;
    }
    // No row can mean no account or a failed query, and ok() tells them apart. A failure read as
    // MISSING would send an existing player into registration.
    return st.ok() ? Lookup::MISSING : Lookup::FAILED;
}

AuthService::SignIn AuthService::sign_in(const Attempt& attempt, const StoredUser& user) {
    std::optional<PasswordHasher::Slot> slot = _hasher.slot(attempt.client, attempt.proved);
    if (!slot) return outcome(Outcome::BUSY, BUSY_RETRY_S);
    switch (_hasher.verify(*slot, user.password_hash, attempt.password)) {
        case PasswordHasher::Verdict::FAILED: return outcome(Outcome::UNAVAILABLE);
        case PasswordHasher::Verdict::WRONG: return refuse(attempt, Outcome::WRONG_PASSWORD);
        case PasswordHasher::Verdict::RIGHT: break;
    }
    // Given back before the database write, so another attempt can hash while this one stores its
    // session.
    slot.reset();
    // Only the count for this address and e-mail is cleared. The count for the address alone
    // stays, so signing in to one account does not wipe out guesses made against others.
    _guesses.clear(guess_key(attempt.client, attempt.email));
    std::string token = new_token();
    SignIn result;
    if (!_db.write([&](DbConnection& conn) { return store_session(conn, token, user.id, attempt.now); })) return result;
    signed_in(attempt, result, user.id, std::move(token));
    return result;
}

AuthService::SignIn AuthService::register_account(const Attempt& attempt, bool& lost_race) {
    // Refused as a wrong password would be, so that it does not tell that the e-mail has no account.
    if (_registrations.locked_for(attempt.client, attempt.now))
        return refuse_after_hash(attempt, Outcome::WRONG_PASSWORD);
    std::optional<PasswordHasher::Slot> slot = _hasher.slot(attempt.client, attempt.proved);
    if (!slot) return outcome(Outcome::BUSY, BUSY_RETRY_S);
    std::optional<std::string> hash = _hasher.hash(*slot, attempt.password);
    slot.reset();
    SignIn result;
    if (!hash) return result;
    const std::string& email = attempt.email;
    std::string name = Utf8Text::truncate(email.substr(0, email.find('@')), MAX_NAME_CHARS);
    std::string token = new_token();
    std::int64_t user_id = 0;
    // The account and its first session are stored together or not at all.
    bool written = _db.write([&](DbConnection& conn) {
        Statement st = conn.prepare(
            "INSERT INTO users (email, password_hash, name, coins, created_at) VALUES (?, ?, ?, ?, ?) "
            "ON CONFLICT (email) DO NOTHING RETURNING id");
        st.bind(1, email)
            .bind(2, *hash)
            .bind(3, name)
            .bind(4, std::int64_t(_settings.start_coins))
            .bind(5, attempt.now);
        // On a conflict the insert returns no row, which marks the race as lost. A failed insert
        // returns none either, and the ok() check below separates the two.
        lost_race = !st.step();
        user_id = st.column_int(0);
        // Runs the statement to its end before the session insert uses the same connection.
        while (st.step()) {}
        return st.ok() && (lost_race || store_session(conn, token, user_id, attempt.now));
    });
    if (!written || lost_race) return result;
    // The limiter counts failures, but here a successful registration is what gets counted, so an
    // address that makes too many accounts is locked out of making more.
    _registrations.record_failure(attempt.client, attempt.now);
    ServerLog::info("AuthService.register_account: new account %lld", static_cast<long long>(user_id));
    result.registered = true;
    signed_in(attempt, result, user_id, std::move(token));
    return result;
}

// Spends the hash that checking the password against an account would, then refuses.
AuthService::SignIn AuthService::refuse_after_hash(const Attempt& attempt, Outcome what) {
    // Takes the same steps as sign_in(), a slot, a hash, then the refusal, so the time spent does
    // not show whether a stored password was checked. The computed hash is thrown away.
    std::optional<PasswordHasher::Slot> slot = _hasher.slot(attempt.client, attempt.proved);
    if (!slot) return outcome(Outcome::BUSY, BUSY_RETRY_S);
    if (!_hasher.hash(*slot, attempt.password)) return outcome(Outcome::UNAVAILABLE);
    return refuse(attempt, what);
}

// A refused attempt counts as a wrong guess. While the address may make no more accounts, it
// is answered LOCKED, as a registration would be, whether the e-mail has an account or not.
AuthService::SignIn AuthService::refuse(const Attempt& attempt, Outcome what) {
    // Both counters are raised before the locks are read, so a wait reported below includes a lock
    // this failure has just set off. Otherwise the given outcome is returned, and the next attempt
    // meets the lock.
    _guesses.record_failure(guess_key(attempt.client, attempt.email), attempt.now);
    _address_guesses.record_failure(attempt.client, attempt.now);
    if (_registrations.locked_for(attempt.client, attempt.now)) {
        return outcome(Outcome::LOCKED, wait_s(attempt.client, attempt.email, true, attempt.now));
    }
    return outcome(what);
}

// Call only after the session is stored, since it hands out the token. The expiry is computed from
// the same moment and lifetime as in store_session(), so the answer agrees with the row.
void AuthService::signed_in(const Attempt& attempt, SignIn& result, std::int64_t user_id, std::string token) {
    _proved.remember(attempt.client, attempt.email, attempt.now);
    result.outcome = Outcome::SIGNED_IN;
    result.user = {.id = user_id, .email = attempt.email, .expires_at = attempt.now + _settings.token_ttl_s};
    result.token = std::move(token);
}

std::string AuthService::new_token() {
    unsigned char raw[TOKEN_BYTES];
    randombytes_buf(raw, sizeof(raw));
    // One byte more than the digits, for the terminator sodium_bin2hex writes; the returned string
    // leaves it out.
    char hex[TOKEN_HEX + 1];
    sodium_bin2hex(hex, sizeof(hex), raw, sizeof(raw));
    return std::string(hex, TOKEN_HEX);
}

// Stores the token's hash as a session of the user, dropping the user's expired sessions.
bool AuthService::store_session(DbConnection& conn, const std::string& token, std::int64_t user_id, std::int64_t now) {
    TokenHash hash = hash_token(token);
    // A session ends at the very second of its expiry: with expires_at 1000 it is removable at
    // 1000, and user_for_token() accepts it only up to 999.
    Statement expired = conn.prepare("DELETE FROM sessions WHERE user_id = ? AND expires_at <= ?");
    expired.bind(1, user_id).bind(2, now);
    expired.step();
    Statement insert = conn.prepare("INSERT INTO sessions (token_hash, user_id, expires_at) VALUES (?, ?, ?)");
    insert.bind_blob(1, hash.data(), int(hash.size())).bind(2, user_id).bind(3, now + _settings.token_ttl_s);
    insert.step();
    return expired.ok() && insert.ok();
}

Lookup AuthService::user_for_token(const std::string& token, AuthUser& out) {
    if (!is_token_shape(token)) return Lookup::MISSING;
    TokenHash hash = hash_token(token);
    Database::Lease conn = _db.acquire();
    if (!conn) return Lookup::FAILED;
    // The join also requires the user's row, so a session without an account does not resolve.
    Statement st = conn->prepare(
        "SELECT users.id, users.email, sessions.expires_at FROM sessions JOIN users ON users.id = sessions.user_id "
        "WHERE sessions.token_hash = ? AND sessions.expires_at > ?");
    st.bind_blob(1, hash.data(), int(hash.size())).bind(2, now_s());
    if (!st.step()) return st.ok() ? Lookup::MISSING : Lookup::FAILED;
    out = AuthUser{.id = st.column_int(0), .email = st.column_text(1), .expires_at = st.column_int(2)};
    return Lookup::FOUND;
}

Lookup AuthService::sign_out(const std::string& token) {
    if (!is_token_shape(token)) return Lookup::MISSING;
    TokenHash hash = hash_token(token);
    bool removed = false;
    bool written = _db.write([&](DbConnection& conn) {
        Statement st = conn.prepare("DELETE FROM sessions WHERE token_hash = ?");
        st.bind_blob(1, hash.data(), int(hash.size()));
        st.step();
        // Read straight after the deletion, before another statement on this connection can change
        // the count. It tells a revoked session from a token that matched none.
        removed = conn.changes() > 0;
        return st.ok();
    });
    if (!written) return Lookup::FAILED;
    return removed ? Lookup::FOUND : Lookup::MISSING;
}

bool AuthService::delete_account(std::int64_t user_id) {
    bool written = _db.write([&](DbConnection& conn) {
        Statement st = conn.prepare("DELETE FROM users WHERE id = ?");
        st.bind(1, user_id);
        st.step();
        // Deleting an id that has no row still counts as success, so repeating the call does no
        // harm.
        return st.ok();
    });
    if (written) ServerLog::info("AuthService.delete_account: account %lld deleted", static_cast<long long>(user_id));
    return written;
}
