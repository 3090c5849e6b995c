#pragma once
// Spends coins at once on the device and reports each spend of a signed-in profile to the
// server through one process-wide queue, sent strictly in order, each report with its own
// idempotency key so a repeat is counted once. When the queue is empty again the server's
// balance replaces the local one.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/task.h"

class Account;
class Accounts;
class Api;

class CoinWallet {
public:
    static constexpr int MAX_ATTEMPTS = 3;
    static inline double retry_delay_s = 0.5;

    static bool can_afford(const Account& acc, int64_t cost);
    // Debits and saves at once; false (nothing changed) when the profile cannot afford it.
    // `on_adopt` runs when a later server balance replaced the local one, as long as
    // `owner` (when given) still exists.
    static bool spend(const std::shared_ptr<Account>& acc, const std::shared_ptr<Accounts>& accounts, int64_t cost,
                      Api* api = nullptr, const std::string& sink = "", std::function<void()> on_adopt = {},
                      engine::Tracked* owner = nullptr);
    static void reset();
    // "sink-<monotonic microseconds>-<8 hex digits>"
    static std::string make_idempotency_key(const std::string& sink);
    static size_t queued();

    struct Job;  // one queued report

private:
    static engine::Task<> drain();
};
