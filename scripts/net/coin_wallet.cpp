#include "scripts/net/coin_wallet.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <random>
#include <set>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/core/scene_tree.h"
#include "scripts/player/accounts.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/spend_report_file.h"

struct CoinWallet::Job {
    std::string sink;
    std::string key;
    std::shared_ptr<Account> account;
    std::shared_ptr<Accounts> accounts;  // where the report is kept; null: in memory only
    engine::Ref<Api> api;
    std::string bearer;  // the session of the profile that spent, whoever is signed in later
    std::function<void()> on_adopt;
    engine::Ref<engine::Tracked> owner;
    bool has_owner = false;
};

namespace {

using Job = CoinWallet::Job;

// Everything the wallet shares across screens and profiles, for the whole run.
struct WalletState {
    std::deque<std::shared_ptr<Job>> queue;  // oldest first
    std::set<std::string> read_files;        // report files already taken into the queue
    bool draining = false;                   // one sending loop at a time
    uint64_t run = 0;                        // a new run (reset) stops the loops of the old one
};

WalletState& state() {
    static WalletState wallet;
    return wallet;
}

// Answers after which the server will never count the report: it is dropped, not kept.
bool refused_for_good(const std::string& code) {
    return code == ApiError::INSUFFICIENT_COINS || code == ApiError::INVALID_INPUT || code == ApiError::UNKNOWN_SINK ||
           code == ApiError::IDEMPOTENCY_KEY_REUSED;
}

bool of_profile(const Job& job, const Account& acc) { return job.account->email == acc.email; }

std::string report_path(const Account& acc, const Accounts& accounts) {
    return SpendReportFile::path_for(engine::parent_dir(accounts.path()), acc.email);
}

// Writes the profile's queued reports, in queue order, over its file.
void keep(const Account& acc, const Accounts& accounts) {
    std::vector<SpendReportFile::Report> reports;
    for (const auto& job : state().queue)
        if (of_profile(*job, acc)) reports.push_back({job->sink, job->key});
    SpendReportFile::save(report_path(acc, accounts), acc.email, reports);
}

std::shared_ptr<Job> make_job(std::string sink, std::string key, const std::shared_ptr<Account>& acc,
                              const std::shared_ptr<Accounts>& accounts, Api* api) {
    auto job = std::make_shared<Job>();
    job->sink = std::move(sink);
    job->key = std::move(key);
    job->account = acc;
    job->accounts = accounts;
    job->api = api;
    job->bearer = api->token;
    return job;
}

// The reports an earlier run left unsent join the queue the first time this run meets the
// profile, so they go out before anything it spends now.
void take_kept_reports(const std::shared_ptr<Account>& acc, const std::shared_ptr<Accounts>& accounts, Api* api) {
    const std::string path = report_path(*acc, *accounts);
    if (!state().read_files.insert(path).second) return;
    for (SpendReportFile::Report& r : SpendReportFile::load(path, acc->email))
        state().queue.push_back(make_job(std::move(r.sink), std::move(r.key), acc, accounts, api));
}

// The first report of a profile not held back in this loop.
std::shared_ptr<Job> next_job(const std::set<std::string>& held) {
    for (const auto& job : state().queue)
        if (!held.count(job->account->email)) return job;
    return nullptr;
}

// The server has decided this report: it leaves the queue and the disk.
void settle(const std::shared_ptr<Job>& job) {
    std::erase(state().queue, job);
    if (job->accounts) keep(*job->account, *job->accounts);
}

void adopt(const Job& job, int64_t balance) {
    if (balance == job.account->coins) return;
    job.account->coins = balance;
    if (job.accounts) job.accounts->save();
    if (job.on_adopt && (!job.has_owner || job.owner.alive())) job.on_adopt();
}

// One report: up to MAX_ATTEMPTS calls while the answer is missing. A 429 (too many writes
// at once) is no refusal: the same report goes again as soon as the server asks, however
// often it asks. nullopt when the API is gone.
engine::Task<std::optional<ApiResult>> report(std::shared_ptr<Job> job) {
    for (int missing = 0;;) {
        Api* api = job->api.get();
        if (!api) co_return std::nullopt;
        ApiResult result = co_await api->spend_coins(job->sink, job->key, job->bearer);
        const bool frames = engine::SceneTree::current() != nullptr;
        if (result.retry_after_s > 0 && frames) {
            co_await engine::wait_seconds(double(result.retry_after_s));
            continue;
        }
        if (result.ok || result.code != ApiError::NETWORK || ++missing == CoinWallet::MAX_ATTEMPTS) co_return result;
        if (frames) co_await engine::wait_seconds(CoinWallet::retry_delay_s);
    }
}

}  // namespace

bool CoinWallet::can_afford(const Account& acc, int64_t cost) { return acc.coins >= std::max<int64_t>(0, cost); }

std::string CoinWallet::make_idempotency_key(const std::string& sink) {
    static std::mt19937 rng{std::random_device{}()};
    auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return engine::format("%s-%lld-%08x", sink.c_str(), static_cast<long long>(micros), static_cast<unsigned>(rng()));
}

bool CoinWallet::spend(const std::shared_ptr<Account>& acc, const std::shared_ptr<Accounts>& accounts, Spend what) {
    if (!acc) return false;
    const int64_t cost = std::max<int64_t>(0, what.cost);
    if (acc->coins < cost) return false;
    acc->coins -= cost;
    const bool reported = what.api && !what.sink.empty() && !acc->is_offline();
    if (reported) {
        if (accounts) take_kept_reports(acc, accounts, what.api);
        auto job = make_job(what.sink, make_idempotency_key(what.sink), acc, accounts, what.api);
        job->on_adopt = std::move(what.on_adopt);
        job->owner = what.owner;
        job->has_owner = what.owner != nullptr;
        state().queue.push_back(std::move(job));
        // On the disk before the debit: a report without its debit only makes the server's
        // balance come back sooner, a debit without its report would be undone by it.
        if (accounts) keep(*acc, *accounts);
    }
    if (accounts) accounts->save();
    if (reported) drain();
    return true;
}

engine::Task<> CoinWallet::send_unsent(std::shared_ptr<Account> acc, std::shared_ptr<Accounts> accounts, Api* api) {
    if (!acc || !accounts || !api || acc->is_offline()) co_return;
    take_kept_reports(acc, accounts, api);
    // The server counts a key once per account, under any of its sessions: reports of a
    // session that has ended since go out under the one in force now.
    for (const auto& job : state().queue) {
        if (!of_profile(*job, *acc)) continue;
        job->api = api;
        job->bearer = api->token;
    }
    engine::Ref<Api> alive(api);
    while (state().draining && engine::SceneTree::current()) co_await engine::next_frame();
    if (alive && has_unsent(*acc)) co_await drain();
}

bool CoinWallet::has_unsent(const Account& acc) {
    const auto& queue = state().queue;
    return std::any_of(queue.begin(), queue.end(), [&](const auto& job) { return of_profile(*job, acc); });
}

void CoinWallet::forget(const Account& acc, const Accounts& accounts) {
    std::erase_if(state().queue, [&](const auto& job) { return of_profile(*job, acc); });
    const std::string path = report_path(acc, accounts);
    state().read_files.insert(path);
    SpendReportFile::save(path, acc.email, {});
}

void CoinWallet::reset() {
    WalletState& wallet = state();
    wallet.queue.clear();
    wallet.read_files.clear();
    wallet.draining = false;
    ++wallet.run;
}

size_t CoinWallet::queued() { return state().queue.size(); }

engine::Task<> CoinWallet::drain() {
    WalletState& wallet = state();
    if (wallet.draining) co_return;
    // Cleared however the loop ends, also when its task is cancelled mid-wait; a loop of
    // an earlier run leaves the flag of the new one alone.
    struct DrainingFlag {
        uint64_t run;
        explicit DrainingFlag(uint64_t r) : run(r) { state().draining = true; }
        ~DrainingFlag() {
            if (state().run == run) state().draining = false;
        }
    } flag(wallet.run);
    // Profiles whose first report was refused for now: the rest of theirs waits behind it,
    // the other profiles' reports go on.
    std::set<std::string> held;
    while (std::shared_ptr<Job> job = next_job(held)) {
        std::optional<ApiResult> result = co_await report(job);
        if (wallet.run != flag.run || !result) co_return;  // the API is gone: every report stays
        if (result->ok) {
            settle(job);
            if (!has_unsent(*job->account))
                adopt(*job, ApiShape::int_field(result->data, "coinBalance", job->account->coins));
        } else if (refused_for_good(result->code)) {
            if (result->code != ApiError::INSUFFICIENT_COINS)
                engine::log_warning("CoinWallet: the server refused the report %s for good (%s); dropped",
                                    job->key.c_str(), result->code.c_str());
            settle(job);
            Api* api = job->api.get();
            if (has_unsent(*job->account) || !api) continue;
            ApiResult profile = co_await api->fetch_profile(job->bearer);
            if (wallet.run != flag.run) co_return;
            if (profile.ok && !has_unsent(*job->account))
                adopt(*job, ApiShape::int_field(profile.data, "coinBalance", job->account->coins));
        } else if (result->code == ApiError::NETWORK) {
            co_return;  // the server cannot be reached: every report waits for the next try
        } else {
            held.insert(job->account->email);  // sent again, before its newer ones, at the next try
        }
    }
}
