#include "scripts/net/iap_service.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/os.h"
#include "engine/core/scene_tree.h"
#include "scripts/player/account.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"

namespace {

// Re-emits every emission of `from` on `to` for as long as `owner` lives.
template <class... Args>
void relay(engine::Signal<Args...>& from, engine::Signal<Args...>& to, engine::Node* owner) {
    from.connect(owner, [&to](Args... args) { to.emit(args...); });
}

}  // namespace

void IapService::enter_tree() {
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

engine::Task<bool> IapService::await_holder(engine::Ref<engine::Node> node, std::shared_ptr<const nlohmann::json> holder,
                                            double timeout_s) {
    // The monotonic clock, not the tree's: the frame loop counts a stalled frame as one short
    // step, which would stretch the limit by as long as the stall.
    const uint64_t deadline = clock_msec() + static_cast<uint64_t>(std::max(0.0, timeout_s) * 1000);
    while (!ApiShape::bool_field(*holder, "done", false)) {
        if (!node || !engine::SceneTree::current() || clock_msec() > deadline) co_return false;
        co_await engine::next_frame();
    }
    co_return true;
}

engine::Task<std::map<std::string, std::string>> IapService::fetch_prices(engine::Ref<engine::Node> node,
                                                                          std::vector<std::string> ids, double timeout_s) {
    std::map<std::string, std::string> prices;
    if (!is_supported() || ids.empty()) co_return prices;
    auto holder = std::make_shared<nlohmann::json>(nlohmann::json{{"done", false}});
    auto received = std::make_shared<std::vector<Product>>();
    engine::ScopedConnection listening = products_fetched.connect([holder, received](std::vector<Product> products) {
        if ((*holder)["done"].get<bool>()) return;  // only the first answer counts
        *received = std::move(products);
        (*holder)["done"] = true;
    });
    fetch_products(ids);
    bool answered = co_await await_holder(node, holder, timeout_s);
    listening.disconnect();
    if (!answered) co_return prices;
    for (const Product& p : *received) {
        if (!p.id.empty()) prices[p.id] = p.display_price;
    }
    co_return prices;
}

engine::Task<bool> IapService::complete_purchase(engine::Ref<Api> api, std::shared_ptr<Account> account,
                                                 std::string jws, std::string transaction_id,
                                                 std::optional<std::string> bearer) {
    engine::Ref<IapService> self(this);
    ApiResult result = ApiResult::failure(ApiError::NETWORK);
    if (Api* a = api.get()) result = co_await a->verify_apple(jws, bearer);
    if (!result.ok) {
        engine::log_warning("IAP verify failed: %s", result.code.c_str());
        co_return false;
    }
    if (account) account->coins = ApiShape::int_field(result.data, "coinBalance", account->coins);
    if (self) finish_transaction(transaction_id);
    co_return true;
}
