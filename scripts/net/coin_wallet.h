#pragma once
// Spends coins at once on the device and reports each spend of a signed-in profile to the
// server through one process-wide queue, sent strictly in order, each report with its own
// idempotency key so a repeat is counted once. Until the server has answered it, a report
// is also kept on the disk beside the profiles (SpendReportFile), so that one made offline
// or still on its way when the game ends goes out at the profile's next sign-in, before
// the server's balance is read. When a profile has no report left, the server's balance
// replaces the local one.
//
//   CoinWallet::spend(account, accounts, {.cost = Economy::REROLL_COST, .api = api, .sink = Economy::SINK_REROLL});
//   co_await CoinWallet::send_unsent(account, accounts, api);  // at sign-in, then read the balance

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

    // One spend; without an API or a sink it stays on the device.
    struct Spend {
        int64_t cost = 0;                  // coins; below 0 counts as 0
        Api* api = nullptr;                // reports it for a signed-in profile
        std::string sink;                  // the report's sink key (Economy::SINK_*)
        std::function<void()> on_adopt;    // runs when a later server balance replaced the local one
        engine::Tracked* owner = nullptr;  // when given, on_adopt runs only while it still exists
    };

    static bool can_afford(const Account& acc, int64_t cost);
    // Debits and saves at once; false (nothing changed) when the profile cannot afford it.
    static bool spend(const std::shared_ptr<Account>& acc, const std::shared_ptr<Accounts>& accounts, Spend what);
    // Sends the profile's unsent reports, those kept from earlier runs first, under the API's
    // bearer (the profile's session now in force); returns once the queue has been tried.
    static engine::Task<> send_unsent(std::shared_ptr<Account> acc, std::shared_ptr<Accounts> accounts, Api* api);
    // True while a report of the profile waits for the server's answer.
    static bool has_unsent(const Account& acc);
    // Drops the profile's reports, queued and kept: its server account is gone.
    static void forget(const Account& acc, const Accounts& accounts);
    // Empties the queue, as the end of the program does; the kept reports stay on the disk.
    static void reset();
    // "sink-<monotonic microseconds>-<8 hex digits>"
    static std::string make_idempotency_key(const std::string& sink);
    static size_t queued();

    struct Job;  // one queued report

private:
    static engine::Task<> drain();
};
