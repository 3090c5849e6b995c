#pragma once
// Slows down password guessing per e-mail address: after a number of free failures the
// address is locked for a while, twice as long for each further failure, up to a cap.
// A correct password clears the count. Kept in memory; times are Unix seconds passed in.
//
//   if (auto wait = throttle.locked_for(email, now)) refuse, retry after *wait seconds;
//   ... wrong password: throttle.record_failure(email, now); right: throttle.clear(email);

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

class LoginThrottle {
public:
    LoginThrottle(int free_failures, std::int64_t base_lock_s, std::int64_t max_lock_s);

    // Seconds left on the address's lock; empty when it may try now.
    std::optional<std::int64_t> locked_for(const std::string& email, std::int64_t now);
    void record_failure(const std::string& email, std::int64_t now);
    void clear(const std::string& email);

private:
    static constexpr std::size_t PRUNE_AT = 100000;  // entries before idle ones are dropped

    struct Entry {
        int failures = 0;
        std::int64_t locked_until = 0;
        std::int64_t last_failure = 0;
    };

    void prune(std::int64_t now);

    int _free_failures;
    std::int64_t _base_lock_s;
    std::int64_t _max_lock_s;
    std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
};
