#include "scripts/net/coin_wallet.h"

#include <chrono>
#include <deque>
#include <random>

#include "engine/base/log.h"
#include "engine/core/scene_tree.h"
#include "scripts/player/accounts.h"
#include "scripts/net/api.h"
#include "scripts/net/api_shape.h"

struct CoinWallet::Job {
    std::string sink;
    std::string key;
    std::shared_ptr<Account> account;
    std::shared_ptr<Accounts> accounts;
    engine::Ref<Api> api;
    std::string bearer;  // the session of the profile that spent, whoever is signed in later
    std::function<void()> on_adopt;
    engine::Ref<engine::Tracked> owner;
    bool has_owner = false;
};

namespace {

std::deque<std::shared_ptr<CoinWallet::Job>>& queue() {
    static std::deque<std::shared_ptr<CoinWallet::Job>> jobs;
    return jobs;
}

bool g_draining = false;

void adopt(const CoinWallet::Job& job, int64_t balance) {
    if (balance == job.account->coins) return;
    job.account->coins = balance;
    if (job.accounts) job.accounts->save();
    if (job.on_adopt && (!job.has_owner || job.owner.alive())) job.on_adopt();
}

// One report: up to MAX_ATTEMPTS calls while the answer is missing. A 429 (too many writes
// at once) is no refusal: the same report goes again as soon as the server asks, however
// often it asks. nullopt when the API is gone.
engine::Task<std::optional<ApiResult>> report(std::shared_ptr<CoinWallet::Job> job) {
    for (int missing = 0;;) {
        Api* api = job->api.get();
        if (!api) co_return std::nullopt;
        ApiResult result = co_await api->spend_coins(job->sink, job->key, job->bearer);
        const bool frames = engine::SceneTree::current() != nullptr;
        if (result.retry_after_s > 0 && frames) {
            co_await engine::wait_seconds(double(result.retry_after_s));
            continue;
        }
        if (result.ok || result.code != "network" || ++missing == CoinWallet::MAX_ATTEMPTS) co_return result;
        if (frames) co_await engine::wait_seconds(CoinWallet::retry_delay_s);
    }
}

}  // namespace

bool CoinWallet::can_afford(const Account& acc, int64_t cost) { return acc.coins >= std::max<int64_t>(0, cost); }

std::string CoinWallet::make_idempotency_key(const std::string& sink) {
    static std::mt19937 rng{std::random_device{}()};
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    return engine::format("%s-%lld-%08x", sink.c_str(), static_cast<long long>(micros),
                          static_cast<unsigned>(rng()));
}

bool CoinWallet::spend(const std::shared_ptr<Account>& acc, const std::shared_ptr<Accounts>& accounts, int64_t cost,
                       Api* api, const std::string& sink, std::function<void()> on_adopt, engine::Tracked* owner) {
    if (!acc) return false;
    cost = std::max<int64_t>(0, cost);
    if (acc->coins < cost) return false;
    acc->coins -= cost;
    if (accounts) accounts->save();
    if (api && !sink.empty() && !acc->is_offline()) {
        auto job = std::make_shared<Job>();
        job->sink = sink;
        job->key = make_idempotency_key(sink);
        job->account = acc;
        job->accounts = accounts;
        job->api = api;
        job->bearer = api->token;
        job->on_adopt = std::move(on_adopt);
        job->owner = owner;
        job->has_owner = owner != nullptr;
        queue().push_back(std::move(job));
        drain();
    }
    return true;
}

void CoinWallet::reset() {
    queue().clear();
    g_draining = false;
}

size_t CoinWallet::queued() { return queue().size(); }

engine::Task<> CoinWallet::drain() {
    if (g_draining) co_return;
    // Cleared however the loop ends, also when its task is cancelled mid-wait.
    struct DrainingFlag {
        DrainingFlag() { g_draining = true; }
        ~DrainingFlag() { g_draining = false; }
    } flag;
    while (!queue().empty()) {
        std::shared_ptr<Job> job = queue().front();
        std::optional<ApiResult> result = co_await report(job);
        if (!result) break;
        if (result->ok) {
            queue().pop_front();
            if (queue().empty()) adopt(*job, ApiShape::int_field(result->data, "coinBalance", job->account->coins));
        } else if (result->code == "insufficient_coins") {
            queue().pop_front();
            Api* api = job->api.get();
            if (queue().empty() && api) {
                ApiResult profile = co_await api->fetch_profile(job->bearer);
                if (profile.ok && queue().empty())
                    adopt(*job, ApiShape::int_field(profile.data, "coinBalance", job->account->coins));
            }
        } else {
            break;  // stays first; sent again before newer reports at the next spend
        }
    }
}
