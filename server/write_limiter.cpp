/*
 * Refills a bucket only when take() looks at it: the writes gained since its last visit are
 * computed from the clock, one is spent if there is one, and otherwise the shortfall becomes a
 * wait.
 */
#include "server/write_limiter.h"

#include <algorithm>
#include <cmath>

WriteLimiter::WriteLimiter(Limits limits)
    : _limits{.burst = std::max(1, limits.burst), .per_second = std::max(1, limits.per_second)} {}

std::int64_t WriteLimiter::take(std::int64_t account) {
    Clock::time_point now = Clock::now();
    Shard& shard = _shards[std::uint64_t(account) % SHARDS];
    std::lock_guard<std::mutex> lock(shard.mutex);
    if (now >= shard.next_sweep) {
        std::erase_if(shard.buckets, [&](const auto& entry) { return refilled(entry.second, now) >= _limits.burst; });
        shard.next_sweep = now + SWEEP_EVERY;
    }
    Bucket& bucket =
        shard.buckets.try_emplace(account, Bucket{.writes = double(_limits.burst), .at = now}).first->second;
    bucket.writes = refilled(bucket, now);
    bucket.at = now;
    if (bucket.writes >= 1) {
        bucket.writes -= 1;
        return 0;
    }
    // With 0.25 writes left at 10 per second, 0.075 s rounds up to 1; less than one write is left
    // here, so the result is at least 1.
    return std::int64_t(std::ceil((1 - bucket.writes) / _limits.per_second));
}

double WriteLimiter::refilled(const Bucket& bucket, Clock::time_point now) const {
    double seconds = std::chrono::duration<double>(now - bucket.at).count();
    return std::min(double(_limits.burst), bucket.writes + seconds * _limits.per_second);
}
