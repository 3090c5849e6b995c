#pragma once
// Everything the game server can be tuned with: where it listens, its database, its thread
// pool and the costs and limits of the account rules. The zero-argument value is the
// production default; tests lower the password-hash cost and the sign-in delays.

#include <cstddef>
#include <cstdint>
#include <string>

struct ServerSettings {
    std::string host = "127.0.0.1";          // interface to listen on ("0.0.0.0": all)
    int port = 3000;                         // 0: any free port (see GameServer::port)
    std::string db_path = "game.db";         // SQLite file, created on first start
    int threads = 256;                       // worker threads: requests handled at once
    std::size_t max_body_bytes = 16 * 1024;  // larger request bodies are refused (413), however coded
    int request_timeout_ms = 10'000;         // from a request's first byte to the end of its body
    int idle_timeout_ms = 5'000;             // a keep-alive connection's wait for its next request

    // Password hashing (argon2id): CPU passes, memory in bytes, hashes run at once, and the
    // places (hashing or waiting for a slot) that one client address may hold.
    unsigned long long hash_ops = 2;
    std::size_t hash_mem_bytes = 64u * 1024 * 1024;
    int max_parallel_hashes = 8;
    int max_parallel_hashes_per_address = 2;
    // Sign-ins waiting for a hashing slot, in all, and the longest one waits before it is
    // answered "busy".
    int hash_queue = 64;
    int hash_wait_ms = 2'000;
    // Sign-ins from an address to an e-mail that signed in from it within `proved_for_s` go
    // ahead of others while hashing is busy; at most `proved_clients` of them are remembered.
    std::size_t proved_clients = 100'000;
    std::int64_t proved_for_s = 14LL * 24 * 3600;

    std::int64_t token_ttl_s = 30LL * 24 * 3600;  // lifetime of a bearer token, seconds

    // Sign-in slowdown per client address: after `login_free_failures` wrong passwords for one
    // e-mail, or `login_address_free_failures` for any e-mails, the address is locked (for that
    // e-mail, or for all) for `login_base_lock_s`, doubled for each further failure, at most
    // `login_max_lock_s`. Other addresses may go on signing in.
    int login_free_failures = 5;
    int login_address_free_failures = 20;
    std::int64_t login_base_lock_s = 2;
    std::int64_t login_max_lock_s = 900;
    // New accounts per client address: after `registrations_per_address` the address waits
    // `registration_lock_s` before each further one.
    int registrations_per_address = 10;
    std::int64_t registration_lock_s = 3600;

    // Writes per account (progress, spends, checkouts, App Store purchases): up to
    // `account_write_burst` at once, coming back at `account_writes_per_s` each second; past
    // them a write is answered 429 with the seconds to wait. Far above what a player sends,
    // the queue of spends after a time offline included.
    int account_write_burst = 1000;
    int account_writes_per_s = 10;

    int start_coins = 50;       // balance of a newly registered account
    int leaderboard_size = 50;  // rows of the leaderboard

    // Buying coins. Checkout orders need a payment provider: the test payment page is offered
    // only when switched on. App Store purchases are verified against the public key (or the
    // certificate) in the PEM file at apple_key_path; without one they are refused. Only
    // transactions of the server's environment count, and never revoked ones.
    bool test_payments = false;
    std::string apple_key_path;
    std::string apple_bundle_id = "com.brambleway.plimm";
    bool apple_sandbox = false;             // take the App Store's sandbox transactions instead of production ones
    std::string checkout_currency = "RUB";  // currency of orders for a chosen amount
    std::string public_url;                 // the server's address in payment links; "" = the listening address
};
