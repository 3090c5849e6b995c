#pragma once
// How fast one account may write: each account has a bucket of `burst` writes that fills
// again at `per_second`, so a player's bursts (the queue of spends a game sends after a time
// offline) pass, and a flood from one account is held to the rate. Shared by every worker,
// in shards under their own locks. A bucket filled again is as good as none, so such buckets
// are dropped as time goes: only the accounts writing now take memory.
//
//   WriteLimiter limiter({.burst = 1000, .per_second = 10});
//   std::int64_t wait_s = limiter.take(user_id);   // 0: write now; else seconds until it may

#include <chrono>
#include <cstdint>
#include <mutex>
#include <unordered_map>

class WriteLimiter {
public:
    struct Limits {
        int burst = 1000;     // writes at once
        int per_second = 10;  // writes a bucket gets back each second (at least 1)
    };

    explicit WriteLimiter(Limits limits);

    // Takes a write from the account's bucket: 0 when it may write now, else the whole seconds
    // until it may (at least 1).
    std::int64_t take(std::int64_t account);

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t SHARDS = 64;
    static constexpr std::chrono::seconds SWEEP_EVERY{10};

    struct Bucket {
        double writes = 0;
        Clock::time_point at;  // when `writes` was counted
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::int64_t, Bucket> buckets;
        Clock::time_point next_sweep;
    };

    double refilled(const Bucket& bucket, Clock::time_point now) const;

    Limits _limits;
    Shard _shards[SHARDS];
};
