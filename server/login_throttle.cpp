/*
 * Keeps one entry per address under a single mutex. Failures beyond the free ones push the entry's
 * lock time forward, a lookup only compares that time with now, and entries leave through clear()
 * or, once the map is large, through pruning.
 */
#include "server/login_throttle.h"

#include <algorithm>

LoginThrottle::LoginThrottle(int free_failures, std::int64_t base_lock_s, std::int64_t max_lock_s)
    : _free_failures(std::max(1, free_failures)),
      _base_lock_s(std::max<std::int64_t>(1, base_lock_s)),
      _max_lock_s(std::max(_base_lock_s, max_lock_s)) {}

std::optional<std::int64_t> LoginThrottle::locked_for(const std::string& email, std::int64_t now) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _entries.find(email);
    if (found == _entries.end() || found->second.locked_until <= now) return std::nullopt;
    return found->second.locked_until - now;
}

void LoginThrottle::record_failure(const std::string& email, std::int64_t now) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_entries.size() >= PRUNE_AT) prune(now);
    Entry& entry = _entries[email];
    // A long quiet spell forgives the old failures.
    if (entry.failures > 0 && now - entry.last_failure > _max_lock_s) entry = Entry{};
    entry.failures += 1;
    entry.last_failure = now;
    int over = entry.failures - _free_failures;
    if (over < 0) return;
    std::int64_t lock_s = _base_lock_s;
    // With 5 free failures, a base of 30 s and a cap of 100 s, the fifth failure locks for 30 s,
    // the sixth for 60, and the seventh doubles to 120 and is cut to 100.
    for (int i = 0; i < over && lock_s < _max_lock_s; ++i) lock_s *= 2;
    entry.locked_until = now + std::min(lock_s, _max_lock_s);
}

void LoginThrottle::clear(const std::string& email) {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.erase(email);
}

void LoginThrottle::prune(std::int64_t now) {
    std::erase_if(_entries, [&](const auto& item) {
        // The same quiet spell resets an entry in record_failure, so pruning forgives nobody
        // early.
        return item.second.locked_until <= now && now - item.second.last_failure > _max_lock_s;
    });
}
