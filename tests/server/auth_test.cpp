/*
 * Checks sign-in, sessions, account deletion and the limits on guessing, registering and hashing,
 * mostly by sending requests to a server each test starts for itself and then reading its database
 * with SQL. Tests lower the settings they are about, so that a limit is reached within a few
 * requests, and use different loopback addresses as different devices, since several limits are
 * kept per client address. The queue tests leave HTTP out and drive PasswordHasher directly, with
 * callers on threads of their own whose order of arrival is fixed. Where threads race, the tests
 * check sums and bounds that hold for any timing, not an exact outcome.
 */
#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "server/auth_service.h"
#include "server/password_hasher.h"
#include "server/server_log.h"
#include "tests/server/server_harness.h"

// Kept outside the anonymous namespace: a type in there would be a different one from any friend
// that the hasher's header names.
struct PasswordHasherPeer {
    // Hashes and verifications this process has run, in every server it started.
    static std::uint64_t hashes_run() { return PasswordHasher::_hashes_run; }
    // Takes the hasher's own lock, as callers on other threads change the count. The number may be
    // out of date once the lock is released, so a test polls it until it changes.
    static int waiting(PasswordHasher& hasher) {
        std::lock_guard<std::mutex> lock(hasher._mutex);
        return hasher._waiting;
    }
};

namespace {

using nlohmann::json;

// Names no client address. Tests in which the address decides the outcome use login_from() of the
// harness instead.
httplib::Result login(const ServerHarness& h, const std::string& email, const std::string& password) {
    return h.post("/api/auth/login-or-register", json{{"email", email}, {"password", password}}.dump());
}

// One sign-in's answer and the hashes it cost.
struct Answer {
    // Stays 0 when no answer came, which no expected status matches.
    int status = 0;
    std::string code;
    std::string body;
    // In seconds; 0 also when the header is missing, as atoi() gives 0 for an empty string.
    int retry_after_s = 0;
    std::uint64_t hashes = 0;
};

Answer answer_to(const ServerHarness& h, const std::string& from, const std::string& email,
                 const std::string& password) {
    // The counter covers the whole process, so the difference is the cost of this one sign-in only
    // while no other is running. Don't use this helper beside threads that sign in.
    std::uint64_t before = PasswordHasherPeer::hashes_run();
    httplib::Result res = h.login_from(from, email, password);
    Answer out;
    // Read before the check for a missing answer, so the cost is known even when the request
    // failed.
    out.hashes = PasswordHasherPeer::hashes_run() - before;
    if (!res) return out;
    out.status = res->status;
    out.code = ServerHarness::code_of(*res);
    out.body = res->body;
    out.retry_after_s = std::atoi(res->get_header_value("Retry-After").c_str());
    return out;
}

// Callers of the hasher on threads of their own, each started once the one before waits in
// the queue; who got a slot is recorded in order (a served caller gives it back at once).
class QueueOfCallers {
public:
    explicit QueueOfCallers(PasswordHasher& hasher) : _hasher(hasher) {}
    // Joins what finish() has not: destroying a thread that is still joinable would end the whole
    // process. After finish() the list is empty and this does nothing.
    ~QueueOfCallers() {
        for (std::thread& t : _threads) t.join();
    }

    // Returns once the number of waiting callers has changed, so that callers enter the queue in
    // the order of the join() calls. Pass false for waits when the caller may not change that
    // number, for example when it takes another's place; the loop might then never end.
    void join(const std::string& name, const std::string& client, bool proved, bool waits = true) {
        int before = PasswordHasherPeer::waiting(_hasher);
        // The strings are copied into the thread, which goes on after the arguments of join() are
        // gone.
        _threads.emplace_back([this, name, client, proved] {
            std::optional<PasswordHasher::Slot> slot = _hasher.slot(client, proved);
            // Locked only after slot() has returned, so callers wait in the hasher and not on each
            // other here. As the lock is declared after the slot, it is released first and the
            // slot last: the name is on the list before the slot is free again. With a single
            // slot, the next caller can't be recorded ahead of this one.
            std::lock_guard<std::mutex> lock(_mutex);
            (slot ? _served : _refused).push_back(name);
        });
        while (waits && PasswordHasherPeer::waiting(_hasher) == before) std::this_thread::yield();
    }
    // Free the slot that holds the queue up before calling this; otherwise it blocks until the
    // callers' waiting time runs out. Afterwards both lists are final.
    void finish() {
        for (std::thread& t : _threads) t.join();
        _threads.clear();
    }
    std::vector<std::string> served() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _served;
    }
    // Copied under the lock, because a test polls this list while callers are still adding to it.
    std::vector<std::string> refused() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _refused;
    }

private:
    PasswordHasher& _hasher;
    std::mutex _mutex;
    std::vector<std::string> _served;
    std::vector<std::string> _refused;
    std::vector<std::thread> _threads;
};

}  // namespace

TEST(Auth, RegisterGivesTokenAndFiftyCoins) {
    ServerHarness h;
    ASSERT_TRUE(h.started);
    httplib::Result res = login(h, "new@example.com", "password1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    std::string token = res->get_header_value("set-auth-token");
    EXPECT_EQ(token.size(), 64u);
    EXPECT_TRUE(ServerHarness::json_of(*res)["registered"].get<bool>());
    EXPECT_EQ(h.coins(token), 50);

    httplib::Result profile = h.get("/api/game/profile", token);
    ASSERT_TRUE(profile);
    json p = ServerHarness::json_of(*profile);
    // The name of a new account is the part of its address before the @.
    EXPECT_EQ(p["name"], "new");
    EXPECT_EQ(p["currentLevel"], 0);
    EXPECT_EQ(p["totalFish"], 0);
    EXPECT_EQ(p["avatarIndex"], 0);
}

TEST(Auth, SignInAgainIsTheSameAccountWhateverTheCase) {
    ServerHarness h;
    std::string first = h.sign_in("Mixed.Case@Example.COM");
    ASSERT_FALSE(first.empty());
    // One coin is spent so that this account, now at 49, can be told from a new one, which would
    // have 50.
    ASSERT_EQ(h.spend(first, "k1")->status, 200);

    // The same address with spaces around it and in lower case. The password has to be the one
    // sign_in() uses when given none, or the answer would be a refusal.
    httplib::Result again = login(h, "  mixed.case@example.com ", "correct horse");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_FALSE(ServerHarness::json_of(*again)["registered"].get<bool>());
    std::string second = again->get_header_value("set-auth-token");
    EXPECT_NE(second, first);
    EXPECT_EQ(h.coins(second), 49);
    EXPECT_EQ(h.coins(first), 49);  // the older session stays valid
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM users"), "1");
}

TEST(Auth, RefusedSignIns) {
    ServerHarness h;
    // The one account that exists here. Its wrong password gives 401, while a password that is too
    // short gives 422 with or without an account.
    ASSERT_FALSE(h.sign_in("someone@example.com", "right password").empty());
    struct Case {
        const char* email;
        const char* password;
        int status;
        const char* code;
    };
    // The accented password is seven characters of two bytes each: 14 bytes, but still one
    // character short of eight. The accepted one further down has eight of them.
    const Case cases[] = {
        {"someone@example.com", "wrong password", 401, "INVALID_EMAIL_OR_PASSWORD"},
        {"someone@example.com", "short", 422, "PASSWORD_TOO_SHORT"},
        {"fresh@example.com", "1234567", 422, "PASSWORD_TOO_SHORT"},
        {"fresh@example.com", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 422, "PASSWORD_TOO_SHORT"},
        {"not-an-address", "long enough", 400, "INVALID_EMAIL"},
        {"two@@example.com", "long enough", 400, "INVALID_EMAIL"},
        {"nodomain@", "long enough", 400, "INVALID_EMAIL"},
        {"@example.com", "long enough", 400, "INVALID_EMAIL"},
        {"dots..twice@example.com", "long enough", 400, "INVALID_EMAIL"},
        {"space in@example.com", "long enough", 400, "INVALID_EMAIL"},
        {"nodot@localhost", "long enough", 400, "INVALID_EMAIL"},
        {"", "long enough", 400, "INVALID_EMAIL"},
    };
    for (const Case& c : cases) {
        httplib::Result res = login(h, c.email, c.password);
        ASSERT_TRUE(res) << c.email;
        EXPECT_EQ(res->status, c.status) << c.email << " / " << c.password;
        EXPECT_EQ(ServerHarness::code_of(*res), c.code) << c.email;
        EXPECT_FALSE(res->has_header("set-auth-token")) << c.email;
    }
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM users"), "1");
    // Eight characters, counted as characters rather than bytes, are enough.
    EXPECT_FALSE(
        h.sign_in("accent@example.com", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9").empty());
}

// A NUL is no character of an address: "name@example.com" with one after it or inside it is
// refused, not taken for a second account beside the first.
TEST(Auth, AnEmailWithANulIsRefused) {
    using namespace std::string_literals;
    ServerHarness h;
    ASSERT_FALSE(h.sign_in("name@example.com", "the real one").empty());
    // The s suffix keeps the full length of each literal. As a plain C string the first would end
    // at its NUL and become the valid address already registered, and the test would check
    // nothing.
    for (const std::string& email : {"name@example.com\0"s, "name\0@example.com"s, "na\0me@example.com"s,
                                     "name@exa\0mple.com"s, "\0name@example.com"s}) {
        httplib::Result res = login(h, email, "another password");
        ASSERT_TRUE(res);
        // Dumped as JSON so that a failure message shows the NUL as an escape.
        EXPECT_EQ(res->status, 400) << json(email).dump();
        EXPECT_EQ(ServerHarness::code_of(*res), "INVALID_EMAIL") << json(email).dump();
        EXPECT_FALSE(AuthService::normalize_email(email)) << json(email).dump();
    }
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM users"), "1");
}

// Whether an e-mail has an account shows only in a sign-in or a new account: an attempt that
// is refused is answered alike with or without one, and costs a hash either way.
TEST(Auth, RefusalsDoNotTellWhetherAnEmailHasAnAccount) {
    ServerSettings settings = ServerHarness::test_settings();
    // One account for each address, so that a single registration is enough to use an address up.
    settings.registrations_per_address = 1;
    ServerHarness h(settings);
    // Registered from a third address, so that the two addresses compared below start without a
    // registration or a failure.
    ASSERT_FALSE(h.sign_in("known@example.com", "the real one", "127.0.0.3").empty());

    // A password too short for any account.
    Answer known = answer_to(h, "127.0.0.2", "known@example.com", "short");
    // Asked from the same address as the known one, so that the e-mail is the only difference
    // between the two attempts.
    Answer unknown = answer_to(h, "127.0.0.2", "unknown@example.com", "short");
    EXPECT_EQ(known.status, 422);
    EXPECT_EQ(known.code, "PASSWORD_TOO_SHORT");
    EXPECT_EQ(unknown.status, known.status);
    EXPECT_EQ(unknown.body, known.body);
    // The hash is spent although the length alone decides the answer; without it, the time taken
    // would tell the two cases apart.
    EXPECT_EQ(known.hashes, 1u);
    EXPECT_EQ(unknown.hashes, 1u);

    // From an address that may make no more accounts, a wrong password and a new e-mail.
    ASSERT_FALSE(h.sign_in("mine@example.com", "long enough", "127.0.0.4").empty());
    // A wrong password would elsewhere be answered 401. Here it gets 429, because a new e-mail
    // can't be registered from this address and gets 429 as well; two different answers would tell
    // which e-mail has an account.
    Answer wrong = answer_to(h, "127.0.0.4", "known@example.com", "a wrong guess");
    Answer fresh = answer_to(h, "127.0.0.4", "fresh@example.com", "a new password");
    EXPECT_EQ(wrong.status, 429);
    EXPECT_EQ(wrong.code, "TOO_MANY_ATTEMPTS");
    EXPECT_EQ(fresh.status, wrong.status);
    EXPECT_EQ(fresh.code, wrong.code);
    EXPECT_GT(wrong.retry_after_s, 0);
    EXPECT_LE(std::abs(fresh.retry_after_s - wrong.retry_after_s), 1);  // a second may pass between them
    EXPECT_EQ(wrong.hashes, 1u);
    EXPECT_EQ(fresh.hashes, 1u);
    // The right password still signs in from there.
    EXPECT_FALSE(h.sign_in("known@example.com", "the real one", "127.0.0.4").empty());
    // The accounts known@ and mine@; the refused fresh@ was not stored.
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM users"), "2");
}

TEST(Auth, EmailNormalisation) {
    struct Case {
        const char* in;
        const char* out;  // nullptr: refused
    };
    // Covers both outcomes: case is folded and surrounding white space cut off, while a tag after
    // a plus sign and an apostrophe are kept. A hyphen at either end of the domain, a dot at the
    // start or doubled, a quote and a letter outside ASCII are refused.
    const Case cases[] = {
        {"A.B+tag@Sub.Example.org", "a.b+tag@sub.example.org"},
        {"\tme@example.com\n", "me@example.com"},
        {"o'neil@example.ie", "o'neil@example.ie"},
        {"a@-example.com", nullptr},
        {"a@example.com-", nullptr},
        {".a@example.com", nullptr},
        {"a@example..com", nullptr},
        {"a\"b@example.com", nullptr},
        {"caf\xc3\xa9@example.com", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string> got = AuthService::normalize_email(c.in);
        if (c.out) {
            EXPECT_EQ(got.value_or("<refused>"), c.out) << c.in;
        } else {
            EXPECT_FALSE(got) << c.in;
        }
    }
    // 250 letters and the 12 characters of the domain part make 262. Each character is allowed, so
    // the length is the reason for the refusal.
    EXPECT_FALSE(AuthService::normalize_email(std::string(250, 'a') + "@example.com"));
}

TEST(Auth, SessionCheckAndSignOutRevokes) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    httplib::Result session = h.get("/api/auth/get-session", token);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->status, 200);
    json user = ServerHarness::json_of(*session)["user"];
    // The id travels as a string in the JSON, though it holds a number.
    ASSERT_TRUE(user["id"].is_string());
    EXPECT_FALSE(user["id"].get<std::string>().empty());
    EXPECT_EQ(user["email"], "me@example.com");

    httplib::Result out = h.post("/api/auth/sign-out", "{}", token);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 200);
    // One path from each group of routes, since a revoked token has to be refused by both.
    for (const char* path : {"/api/auth/get-session", "/api/game/profile"}) {
        httplib::Result after = h.get(path, token);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->status, 401) << path;
        EXPECT_EQ(ServerHarness::code_of(*after), "unauthorized") << path;
    }
    // Signing out needs a live session itself, so doing it twice is answered 401 the second time.
    EXPECT_EQ(h.post("/api/auth/sign-out", "{}", token)->status, 401);
}

TEST(Auth, ExpiredTokenIsRefused) {
    ServerSettings settings = ServerHarness::test_settings();
    // With a lifetime of zero a session has run out by the time it is first used, so the test
    // needs no sleep. Signing in still hands out a token.
    settings.token_ttl_s = 0;
    ServerHarness h(settings);
    std::string token = h.sign_in("me@example.com");
    ASSERT_FALSE(token.empty());
    httplib::Result res = h.get("/api/auth/get-session", token);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
    EXPECT_EQ(ServerHarness::code_of(*res), "unauthorized");
}

TEST(Auth, DeleteAccountRemovesItAndItsSessions) {
    ServerHarness h;
    std::string token = h.sign_in("gone@example.com");
    // A second session of the same account, to show that deleting through one token ends the
    // others too.
    std::string other_device = h.sign_in("gone@example.com");
    ASSERT_EQ(h.spend(token, "k")->status, 200);

    // The confirmation has to be the word DELETE. Any other value must leave the account as it
    // was, hence the balance of 49 checked after the refusal.
    httplib::Result unconfirmed = h.post("/api/game/account/delete", R"({"confirm":"yes"})", token);
    ASSERT_TRUE(unconfirmed);
    EXPECT_EQ(unconfirmed->status, 400);
    EXPECT_EQ(ServerHarness::code_of(*unconfirmed), "confirm_required");
    EXPECT_EQ(h.coins(token), 49);

    httplib::Result deleted = h.post("/api/game/account/delete", R"({"confirm":"DELETE"})", token);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->status, 200);
    EXPECT_EQ(h.get("/api/game/profile", token)->status, 401);
    EXPECT_EQ(h.get("/api/game/profile", other_device)->status, 401);
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM sessions"), "0");
    // The spend made above must go with the account; a row left behind would belong to nobody.
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM spends"), "0");

    // The address is free again: a new account with a fresh balance.
    std::string fresh = h.sign_in("gone@example.com", "another password");
    // 50 and not 49: nothing of the old account is carried over, and its old password is not asked
    // for either.
    EXPECT_EQ(h.coins(fresh), 50);
}

TEST(Auth, SecretsAreStoredOnlyAsHashes) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com", "my secret words");
    std::string stored = query_db(h.db_path(), "SELECT password_hash FROM users");
    // rfind() with position 0 looks only at the start, so this tests for the prefix that marks an
    // encoded Argon2id hash.
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(stored.find("my secret words"), std::string::npos);
    // The first comparison would find the token stored as the bytes its hex digits stand for, the
    // second the token stored as it is. hex() gives capitals, hence lower().
    EXPECT_EQ(query_db(h.db_path(),
                       "SELECT count(*) FROM sessions WHERE lower(hex(token_hash)) = ?1 OR token_hash = ?1", token),
              "0");
    // Without a stored session the count of zero above would prove nothing.
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM sessions"), "1");
}

TEST(Auth, LogsCarryNoPasswordOrToken) {
    std::vector<std::string> lines;
    std::mutex lines_mutex;
    // Lines may come from the server's worker threads while the test goes on, so the list has its
    // own lock.
    ServerLog::set_sink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(lines_mutex);
        lines.push_back(line);
    });
    std::string token;
    {
        // In a scope of its own, so that the harness is gone before the sink is taken away and
        // lines written while it shuts down are checked too.
        ServerHarness h;
        token = h.sign_in("me@example.com", "hunter2hunter2");
        login(h, "me@example.com", "guessing wrong");
        h.spend(token, "k");
        h.post("/api/auth/sign-out", "{}", token);
    }
    // The sink refers to local variables of this test and has to be removed before they go out of
    // scope.
    ServerLog::set_sink({});
    ASSERT_FALSE(token.empty());
    // With no lines at all the loop below would pass without having checked anything.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        // Half of the password is searched for, so a shortened copy is found as well.
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("guessing wrong"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

TEST(Auth, RepeatedFailuresLockTheAddress) {
    ServerSettings settings = ServerHarness::test_settings();
    settings.login_free_failures = 3;
    // Long enough not to run out during the test, and the upper bound for the wait announced
    // below.
    settings.login_base_lock_s = 60;
    ServerHarness h(settings);
    ASSERT_FALSE(h.sign_in("target@example.com", "the real one").empty());
    ASSERT_FALSE(h.sign_in("bystander@example.com", "the real one").empty());
    for (int i = 0; i < 3; ++i) {
        // The free failures are answered as plain wrong passwords, the third one included; the
        // lock shows from the next attempt on.
        EXPECT_EQ(login(h, "target@example.com", "guess number " + std::to_string(i))->status, 401);
    }
    // Locked now: even the right password waits, and the answer says how long.
    httplib::Result locked = login(h, "TARGET@example.com", "the real one");
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->status, 429);
    EXPECT_EQ(ServerHarness::code_of(*locked), "TOO_MANY_ATTEMPTS");
    EXPECT_FALSE(locked->has_header("set-auth-token"));
    int retry_after = std::stoi(locked->get_header_value("Retry-After"));
    EXPECT_GT(retry_after, 0);
    EXPECT_LE(retry_after, 60);
    // Other addresses are not affected.
    EXPECT_FALSE(h.sign_in("bystander@example.com", "the real one").empty());
}

TEST(Auth, ConcurrentFirstSignInsMakeOneAccount) {
    ServerHarness h;
    // Sized before the threads start: each thread writes its own element, so no lock is needed and
    // nothing moves.
    std::vector<std::string> tokens(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Devices of their own: one address may hash only a few passwords at once.
        std::string from = "127.0.2." + std::to_string(i + 1);
        // The index and the address are copied, as both change or end with the loop's next round.
        threads.emplace_back([&, i, from] { tokens[i] = h.sign_in("race@example.com", "correct horse", from); });
    }
    for (std::thread& t : threads) t.join();
    // One of the eight makes the account and the others sign in to it. Each token sees 50 coins,
    // so the gift was given once and not for each request.
    for (const std::string& token : tokens) EXPECT_EQ(h.coins(token), 50);
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM users"), "1");
}

TEST(Auth, GuessesFromOneAddressDoNotLockTheOwnerOut) {
    ServerSettings settings = ServerHarness::test_settings();
    settings.login_free_failures = 3;
    settings.login_base_lock_s = 60;
    ServerHarness h(settings);
    ASSERT_FALSE(h.sign_in("owner@example.com", "the real one", "127.0.0.3").empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.login_from("127.0.0.2", "owner@example.com", "wrong guess " + std::to_string(i))->status, 401);
    }
    // The guessing address waits, even with the right password ...
    EXPECT_EQ(h.login_from("127.0.0.2", "owner@example.com", "the real one")->status, 429);
    // ... while the owner signs in from elsewhere, and another address may still try.
    EXPECT_FALSE(h.sign_in("owner@example.com", "the real one", "127.0.0.3").empty());
    EXPECT_EQ(h.login_from("127.0.0.4", "owner@example.com", "one more guess")->status, 401);
}

TEST(Auth, OneAddressGuessingManyAccountsIsLocked) {
    ServerSettings settings = ServerHarness::test_settings();
    // A separate limit that adds up an address's failures over all accounts. One wrong guess at
    // each of four accounts reaches it, although no single account has seen more than one.
    settings.login_address_free_failures = 4;
    settings.login_base_lock_s = 60;
    ServerHarness h(settings);
    for (int i = 0; i < 4; ++i) {
        std::string email = "user" + std::to_string(i) + "@example.com";
        ASSERT_FALSE(h.sign_in(email, "the real one", "127.0.0.3").empty());
        EXPECT_EQ(h.login_from("127.0.0.2", email, "a wrong guess")->status, 401) << email;
    }
    // The fifth attempt, refused even with the right password.
    httplib::Result locked = h.login_from("127.0.0.2", "user0@example.com", "the real one");
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->status, 429);
    EXPECT_EQ(ServerHarness::code_of(*locked), "TOO_MANY_ATTEMPTS");
    EXPECT_GT(std::stoi(locked->get_header_value("Retry-After")), 0);
    // The lock is on the address, so it also stops an e-mail that has no account yet.
    EXPECT_EQ(h.login_from("127.0.0.2", "new@example.com", "long enough")->status, 429);
    EXPECT_FALSE(h.sign_in("user0@example.com", "the real one", "127.0.0.3").empty());
}

TEST(Auth, RegistrationsPerAddressAreLimited) {
    ServerSettings settings = ServerHarness::test_settings();
    // a@, b@ and c@ use the allowance up and d@ is refused. The four users counted at the end are
    // these three and the d@ made later from another address.
    settings.registrations_per_address = 3;
    settings.registration_lock_s = 600;
    ServerHarness h(settings);
    for (const char* email : {"a@example.com", "b@example.com", "c@example.com"}) {
        EXPECT_FALSE(h.sign_in(email, "long enough", "127.0.0.2").empty()) << email;
    }
    httplib::Result refused = h.login_from("127.0.0.2", "d@example.com", "long enough");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(ServerHarness::code_of(*refused), "TOO_MANY_ATTEMPTS");
    int retry_after = std::stoi(refused->get_header_value("Retry-After"));
    EXPECT_GT(retry_after, 0);
    // The wait can't be longer than the lock that was set.
    EXPECT_LE(retry_after, 600);
    // Signing in to the accounts it made goes on; other addresses still register.
    EXPECT_FALSE(h.sign_in("a@example.com", "long enough", "127.0.0.2").empty());
    EXPECT_FALSE(h.sign_in("d@example.com", "long enough", "127.0.0.3").empty());
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM users"), "4");
}

// With every hashing slot taken and the queue for them full, a sign-in is answered 503 at once
// instead of holding a worker until a slot frees.
TEST(Auth, BusyHashingIsAnsweredWithRetryAfter) {
    ServerSettings settings = ServerHarness::test_settings();
    // Four workers, one slot and one place in the queue: of four sign-ins handled together, one
    // hashes, one waits and two are turned away. The hash is made slow below so that they do
    // overlap.
    settings.threads = 4;
    settings.max_parallel_hashes = 1;
    settings.hash_queue = 1;
    settings.hash_ops = 3;
    settings.hash_mem_bytes = 32u * 1024 * 1024;  // tens of milliseconds a hash
    ServerHarness h(settings);
    constexpr int CLIENTS = 12;
    // Each thread writes only the element with its own index, and the results are read after all
    // have been joined.
    std::vector<int> status(CLIENTS, 0);
    std::vector<std::string> retry_after(CLIENTS), code(CLIENTS);
    // Each thread makes its client first and then waits here, so the requests set off together.
    std::barrier start(CLIENTS);
    std::vector<std::thread> threads;
    for (int i = 0; i < CLIENTS; ++i) {
        threads.emplace_back([&, i] {
            // A different address for each client, so that the share of a single address is not
            // what refuses them.
            auto client = h.client("127.0.1." + std::to_string(i + 1));
            start.arrive_and_wait();
            json body = {{"email", "burst" + std::to_string(i) + "@example.com"}, {"password", "long enough"}};
            httplib::Result res = client->Post("/api/auth/login-or-register", body.dump(), "application/json");
            // The status stays 0, which counts neither as served nor as busy and so fails the sum
            // below.
            if (!res) return;
            status[i] = res->status;
            retry_after[i] = res->get_header_value("Retry-After");
            code[i] = ServerHarness::code_of(*res);
        });
    }
    for (std::thread& t : threads) t.join();
    int ok = 0, busy = 0;
    for (int i = 0; i < CLIENTS; ++i) {
        if (status[i] == 200) ++ok;
        if (status[i] != 503) continue;
        ++busy;
        EXPECT_EQ(code[i], "unavailable");
        // At least one second, so that a client that follows the header does not come back at
        // once.
        EXPECT_GE(std::atoi(retry_after[i].c_str()), 1);
    }
    // How many get through depends on timing, so there must be at least one of each kind, and
    // together they must account for every client.
    EXPECT_GE(ok, 1);
    EXPECT_GE(busy, 1);
    EXPECT_EQ(ok + busy, CLIENTS);
    // A busy answer is given before anything is stored: there are as many accounts as successful
    // sign-ins.
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM users"), std::to_string(ok));
}

// One address, however many requests it sends at once, hashes at most its share: the owner
// signing in from elsewhere meanwhile finds a slot.
TEST(Auth, OneAddressTakesOnlyItsShareOfTheHashing) {
    ServerSettings settings = ServerHarness::test_settings();
    settings.max_parallel_hashes = 2;
    settings.max_parallel_hashes_per_address = 1;
    settings.hash_ops = 3;
    settings.hash_mem_bytes = 32u * 1024 * 1024;
    ServerHarness h(settings);
    ASSERT_FALSE(h.sign_in("owner@example.com", "the real one", "127.0.0.3").empty());
    constexpr int GUESSERS = 6;
    std::vector<int> status(GUESSERS + 1, 0);
    // One more than the guessers, as the owner starts with them; its index is the last one.
    std::barrier start(GUESSERS + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i <= GUESSERS; ++i) {
        threads.emplace_back([&, i] {
            bool owner = i == GUESSERS;
            auto client = h.client(owner ? "127.0.0.3" : "127.0.0.2");
            json body = {{"email", "owner@example.com"}, {"password", owner ? "the real one" : "a wrong guess"}};
            start.arrive_and_wait();
            httplib::Result res = client->Post("/api/auth/login-or-register", body.dump(), "application/json");
            status[i] = res ? res->status : 0;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(status[GUESSERS], 200);
    // Refusals after a hash are told from those without one by their status: 401 needed the
    // password checked, 503 was turned away.
    int hashed = int(std::count(status.begin(), status.end(), 401));
    int busy = int(std::count(status.begin(), status.end(), 503));
    EXPECT_GE(hashed, 1);
    EXPECT_GE(busy, 1);  // one guess at a time is hashed
    EXPECT_EQ(hashed + busy, GUESSERS);
}

TEST(Auth, AnAccountIdIsNeverGivenAgain) {
    ServerHarness h;
    ASSERT_FALSE(h.sign_in("first@example.com").empty());
    // Registered last, so its id is the highest in use. That is the case to test: a database that
    // takes the highest id plus one would give the same number out again once the row is deleted.
    std::string gone = h.sign_in("gone@example.com");
    std::string gone_id = h.user_id(gone);
    ASSERT_FALSE(gone_id.empty());
    ASSERT_EQ(h.post("/api/game/account/delete", R"({"confirm":"DELETE"})", gone)->status, 200);
    std::string next_id = h.user_id(h.sign_in("next@example.com"));
    ASSERT_FALSE(next_id.empty());
    // Compared as numbers, since as text "10" would sort before "9".
    EXPECT_GT(std::stoll(next_id), std::stoll(gone_id));
}

TEST(PasswordHasher, SlotsAreTakenWithoutWaitingAndSharedBetweenAddresses) {
    // Without a queue slot() has to answer at once, so one thread can test it all. The first
    // address takes its two, the second takes the third, and a newcomer finds nothing.
    PasswordHasher hasher(1, 8 * 1024, {.parallel = 3, .per_client = 2, .queue = 0});
    std::optional<PasswordHasher::Slot> first = hasher.slot("10.0.0.1", false);
    std::optional<PasswordHasher::Slot> second = hasher.slot("10.0.0.1", false);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(hasher.slot("10.0.0.1", false));  // its share is taken
    std::optional<PasswordHasher::Slot> other = hasher.slot("10.0.0.2", false);
    ASSERT_TRUE(other);
    EXPECT_FALSE(hasher.slot("10.0.0.3", false));  // all are taken, and no queue
    // Hashing and verifying are both given a slot that is already held, so neither has to wait for
    // one here.
    std::optional<std::string> hash = hasher.hash(*first, "long enough");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hasher.verify(*second, *hash, "long enough"), PasswordHasher::Verdict::RIGHT);
    EXPECT_EQ(hasher.verify(*second, *hash, "not the one"), PasswordHasher::Verdict::WRONG);
    first.reset();
    // The slot got here is a temporary and goes back at the end of the statement, so it does not
    // count against the checks that follow.
    EXPECT_TRUE(hasher.slot("10.0.0.1", false));
    other.reset();
    EXPECT_TRUE(hasher.slot("10.0.0.3", false));
}

// A freed slot goes to the proved first, then to the addresses in turn: one address with two
// waiting does not go twice before the others have gone once.
TEST(PasswordHasher, TheQueueIsServedInTurnsAcrossAddressesProvedFirst) {
    // A single slot makes the order of service visible, and the long wait keeps callers from
    // giving up before their turn.
    PasswordHasher hasher(1, 8 * 1024, {.parallel = 1, .per_client = 2, .queue = 8, .wait = std::chrono::seconds(60)});
    // Held by an address that takes no other part, so that everyone who joins has to wait.
    std::optional<PasswordHasher::Slot> held = hasher.slot("10.0.0.9", false);
    ASSERT_TRUE(held);
    QueueOfCallers queue(hasher);
    queue.join("a1", "10.0.0.1", false);
    queue.join("a2", "10.0.0.1", false);
    queue.join("b1", "10.0.0.2", false);
    queue.join("c1", "10.0.0.3", false);
    queue.join("p1", "10.0.0.4", true);
    EXPECT_FALSE(hasher.slot("10.0.0.1", false));  // its two places are taken: refused at once
    held.reset();
    queue.finish();
    // By arrival the order would be a1, a2, b1, c1, p1. The proved p1 goes to the front, and a2
    // falls behind b1 and c1 because its address has had a turn with a1.
    EXPECT_EQ(queue.served(), (std::vector<std::string>{"p1", "a1", "b1", "c1", "a2"}));
    EXPECT_TRUE(queue.refused().empty());
}

// A full queue refuses newcomers at once, but a proved client takes the place of the unproved
// one whose turn is furthest; a waiter that gets no slot in its time gives its place up.
TEST(PasswordHasher, AFullQueueMakesRoomOnlyForAProvedClient) {
    // Room for two in the queue, which u1 and u2 fill. Each comes from its own address, so the
    // share of an address plays no part.
    PasswordHasher hasher(1, 8 * 1024, {.parallel = 1, .per_client = 2, .queue = 2, .wait = std::chrono::seconds(60)});
    std::optional<PasswordHasher::Slot> held = hasher.slot("10.0.0.9", false);
    ASSERT_TRUE(held);
    QueueOfCallers queue(hasher);
    queue.join("u1", "10.0.0.1", false);
    queue.join("u2", "10.0.0.2", false);
    EXPECT_FALSE(hasher.slot("10.0.0.3", false));
    // p comes in as u2 goes out, so the number waiting may be two before and after, and join() is
    // told not to wait for a change. The refusal of u2 is the sign to go on.
    queue.join("p", "10.0.0.4", true, false);
    while (queue.refused().empty()) std::this_thread::yield();  // u2 is put out of the queue
    held.reset();
    queue.finish();
    // u1 came first and kept its place, but the proved p is still served before it.
    EXPECT_EQ(queue.served(), (std::vector<std::string>{"p", "u1"}));
    EXPECT_EQ(queue.refused(), (std::vector<std::string>{"u2"}));

    // There is room in this queue, so the refusal below comes from the waiting time of one
    // millisecond running out.
    PasswordHasher short_wait(1, 8 * 1024,
                              {.parallel = 1, .per_client = 1, .queue = 2, .wait = std::chrono::milliseconds(1)});
    std::optional<PasswordHasher::Slot> taken = short_wait.slot("10.0.0.9", false);
    EXPECT_FALSE(short_wait.slot("10.0.0.1", false));
    // A place that was not given back would stay counted and in time fill the queue with callers
    // long gone.
    EXPECT_EQ(PasswordHasherPeer::waiting(short_wait), 0);
    taken.reset();
    EXPECT_TRUE(short_wait.slot("10.0.0.1", false));  // its place was given back
}

// Wrong passwords from many addresses at once fill the hashing and its queue: the owner, who
// signed in from its address before, still signs in each time without a busy answer, and a
// session check needs no hash at all.
TEST(Auth, AFloodFromManyAddressesLeavesTheOwnerItsSignIns) {
    ServerSettings settings = ServerHarness::test_settings();
    // More workers than flooders, so a request of the owner always finds a worker to take it. Of
    // 24 guesses at once, 2 can hash and 8 can wait; the others are answered 503.
    settings.threads = 64;
    settings.max_parallel_hashes = 2;
    settings.hash_queue = 8;
    settings.hash_wait_ms = 60'000;  // only the order is tested: the owner never waits out
    settings.hash_ops = 3;
    settings.hash_mem_bytes = 32u * 1024 * 1024;  // tens of milliseconds a hash
    ServerHarness h(settings);
    const std::string owner = "owner@example.com";
    std::string token = h.sign_in(owner, "the real one", "127.0.0.3");
    ASSERT_FALSE(token.empty());

    constexpr int FLOODERS = 24;
    constexpr int ADDRESSES_EACH = 4;
    std::atomic<bool> stop{false};
    std::atomic<int> busy{0};
    std::vector<std::thread> flood;
    for (int t = 0; t < FLOODERS; ++t) {
        flood.emplace_back([&, t] {
            std::vector<std::unique_ptr<httplib::Client>> clients;
            for (int a = 0; a < ADDRESSES_EACH; ++a) {
                // Gives each client an address of its own: with 24 threads of 4, the last part
                // runs from 1 to 23 * 4 + 3 + 1 = 96.
                clients.push_back(h.client("127.0.3." + std::to_string(t * ADDRESSES_EACH + a + 1)));
            }
            // The guesses name the owner's own e-mail, so the owner has to be told from them by
            // its address and earlier sign-in.
            std::string guess = json{{"email", owner}, {"password", "a wrong guess"}}.dump();
            for (std::size_t n = 0; !stop; ++n) {
                // Each thread sends one request at a time and moves to its next address for the
                // following one.
                httplib::Result res =
                    clients[n % clients.size()]->Post("/api/auth/login-or-register", guess, "application/json");
                if (res && res->status == 503) ++busy;
            }
        });
    }
    while (busy == 0) std::this_thread::yield();  // the hashing and its queue are full
    // Repeated while the flood goes on, so that a single lucky moment is not enough to pass.
    for (int i = 0; i < 5; ++i) {
        httplib::Result res = h.login_from("127.0.0.3", owner, "the real one");
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(res->status, 200) << i << ": " << res->body;
        // Looks up the session by its token, which has to work while every hashing slot is taken.
        EXPECT_FALSE(h.user_id(token).empty()) << i;
    }
    // A flooder sees this after its current request is answered, so the joins may take as long as
    // the queue needs to empty.
    stop = true;
    for (std::thread& t : flood) t.join();
}
