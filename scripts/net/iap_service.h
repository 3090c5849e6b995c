#pragma once
// The game's one contact with the iOS purchase plug-in "AppleIAP": found when the node
// enters the tree (only on iOS, only when the platform offers it), its four operations
// passed on, its seven signals re-emitted as this node's own, plus display prices with a
// time limit and the completion of a purchase once the server has verified it. Without the
// plug-in every operation does nothing. Coins come only from the balance the server reports.
//
//   auto& iap = root.add_child(std::make_unique<IapService>());
//   std::map<std::string, std::string> prices = co_await iap.fetch_prices(this, ids, 15);
//   bool ok = co_await iap.complete_purchase(api, account, jws, transaction_id);

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/os.h"
#include "engine/platform/apple_iap.h"
#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/core/timer.h"

class Account;
class Api;

class IapService : public engine::Node {
public:
    using Product = engine::AppleIap::Product;

    // `clock_msec` is the monotonic clock the waits measure their limits on; tests give
    // their own.
    explicit IapService(engine::Timer::Clock clock_msec = &engine::OS::ticks_msec);

    engine::Signal<std::vector<Product>> products_fetched;
    engine::Signal<std::string, std::string, std::string> purchase_succeeded;   // product id, jws, transaction id
    engine::Signal<std::string, std::string> purchase_failed;                   // product id, reason
    engine::Signal<std::string> purchase_pending;                               // product id
    engine::Signal<std::string> purchase_cancelled;                             // product id
    engine::Signal<std::string, std::string, std::string> transaction_updated;  // product id, jws, transaction id
    engine::Signal<> drain_completed;

    bool is_supported() const { return _plugin.alive(); }

    void fetch_products(const std::vector<std::string>& ids);
    void purchase(const std::string& product_id);
    void finish_transaction(const std::string& transaction_id);
    void drain_unfinished();

    // Product id to display price; empty when unsupported, without ids, or when no answer
    // came within timeout_s seconds or `node` was freed meanwhile.
    engine::Task<std::map<std::string, std::string>> fetch_prices(engine::Ref<engine::Node> node,
                                                                  std::vector<std::string> ids, double timeout_s);
    // A limit for a wait on the plug-in: `seconds` on the service's clock, where a stalled
    // frame counts at its full length. co_await first_of(iap.purchase_pending, iap.time_limit(120)).
    engine::SignalAwaiter<> time_limit(double seconds) const;
    // Has the server verify the signed transaction; on success the profile takes the
    // reported balance and the transaction is finished. A failure leaves it open. With
    // `bearer`, verified under that session instead of the one in force.
    engine::Task<bool> complete_purchase(engine::Ref<Api> api, std::shared_ptr<Account> account, std::string jws,
                                         std::string transaction_id, std::optional<std::string> bearer = std::nullopt);

protected:
    void enter_tree() override;

private:
    void relay_signals(engine::AppleIap& plugin);

    engine::Ref<engine::AppleIap> _plugin;
    engine::Timer::Clock _clock_msec;
};
