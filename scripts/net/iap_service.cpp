/*
 * Forwards purchase calls to the platform's plug-in and re-emits the plug-in's signals as its own,
 * so callers deal with this node alone. The plug-in is bound on entering the tree on iOS; while
 * there is none, the forwarding calls do nothing. On top of that, fetch_prices races the product
 * answer against a timer, and complete_purchase has the server verify a purchase before its
 * transaction is finished.
 */
#include "scripts/net/iap_service.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/os.h"
#include "engine/core/first_of.h"
#include "engine/core/scene_tree.h"
#include "scripts/player/account.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"

namespace {

// Re-emits every emission of `from` on `to` for as long as `owner` lives.
template <class... Args>
void relay(engine::Signal<Args...>& from, engine::Signal<Args...>& to, engine::Node* owner) {
    // The lambda holds `to` by reference, so `to` must live as long as `owner`; relay_signals
    // passes signals of the owner itself.
    from.connect(owner, [&to](Args... args) { to.emit(args...); });
}

}  // namespace

IapService::IapService(engine::Timer::Clock clock_msec) : _clock_msec(std::move(clock_msec)) {}

void IapService::enter_tree() {
    // A node can enter the tree again; with the plug-in already bound, connecting once more would
    // emit every signal twice.
    if (_plugin || engine::OS::platform_name() != "iOS") return;
    auto* plugin = engine::PlatformSingletons::get_as<engine::AppleIap>(engine::AppleIap::NAME);
    if (!plugin) return;
    _plugin = plugin;
    relay_signals(*plugin);
}

void IapService::relay_signals(engine::AppleIap& plugin) {
    relay(plugin.products_fetched, products_fetched, this);
    relay(plugin.purchase_succeeded, purchase_succeeded, this);
    relay(plugin.purchase_failed, purchase_failed, this);
    relay(plugin.purchase_pending, purchase_pending, this);
    relay(plugin.purchase_cancelled, purchase_cancelled, this);
    relay(plugin.transaction_updated, transaction_updated, this);
    relay(plugin.drain_completed, drain_completed, this);
}

void IapService::fetch_products(const std::vector<std::string>& ids) {
    if (engine::AppleIap* p = _plugin.get()) p->fetch_products(ids);
}

void IapService::purchase(const std::string& product_id) {
    if (engine::AppleIap* p = _plugin.get()) p->purchase(product_id);
}

void IapService::finish_transaction(const std::string& transaction_id) {
    if (engine::AppleIap* p = _plugin.get()) p->finish_transaction(transaction_id);
}

void IapService::drain_unfinished() {
    if (engine::AppleIap* p = _plugin.get()) p->drain_unfinished();
}

// The monotonic clock, not the tree's: the frame loop counts a stalled frame as one short
// step, which would stretch the limit by as long as the stall.
engine::SignalAwaiter<> IapService::time_limit(double seconds) const {
    return engine::wait_seconds(std::max(0.0, seconds), _clock_msec);
}

engine::Task<std::map<std::string, std::string>> IapService::fetch_prices(engine::Ref<engine::Node> node,
                                                                          std::vector<std::string> ids,
                                                                          double timeout_s) {
    std::map<std::string, std::string> prices;
    if (!is_supported() || ids.empty()) co_return prices;
    fetch_products(ids);  // answered later, never inside the call
    std::optional<std::vector<Product>> received = co_await engine::first_of(products_fetched, time_limit(timeout_s));
    // `received` is empty when the time limit came first. That case, and a node freed during the
    // wait, give an empty map, just as an unsupported platform does.
    if (!received || !node) co_return prices;
    for (const Product& p : *received) {
        // Products without an id are skipped; for a repeated id the last price stands.
        if (!p.id.empty()) prices[p.id] = p.display_price;
    }
    co_return prices;
}

engine::Task<bool> IapService::complete_purchase(engine::Ref<Api> api, std::shared_ptr<Account> account,
                                                 std::string jws, std::string transaction_id,
                                                 std::optional<std::string> bearer) {
    engine::Ref<IapService> self(this);
    // Stands when the Api is already freed: the purchase then counts as unverified and its
    // transaction stays unfinished.
    ApiResult result = ApiResult::failure(ApiError::NETWORK);
    if (Api* a = api.get()) result = co_await a->verify_apple(jws, bearer);
    if (!result.ok) {
        engine::log_warning("IAP verify failed: %s", result.code.c_str());
        co_return false;
    }
    // Without a usable coinBalance the local coins stay: at 300 coins, an answer of 850 sets 850,
    // and one lacking the field leaves 300.
    if (account) account->coins = ApiShape::int_field(result.data, "coinBalance", account->coins);
    // Comes after the server's success because the App Store delivers an unfinished transaction
    // again, which lets a failed verification be repeated. `self` is checked since this node may
    // have been freed during the await.
    if (self) finish_transaction(transaction_id);
    co_return true;
}
