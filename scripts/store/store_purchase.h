#pragma once
// What happens when the player taps a price in the coin store: the market's payment channel
// (none; a checkout order with the payment page in the browser, created by the hosting page
// on the web build; the App Store on iOS), the watch of the order and the coin balance the
// server reports afterwards. Coins are never added on the device.
// The store popup owns one as a child, forwards its buy taps and mirrors its signals on its
// buttons and status line; a freed store abandons whatever is under way.
//
//   auto& purchase = add_child(std::make_unique<StorePurchase>());
//   purchase.configure(account, api, iap, market);
//   purchase.busy_started.connect(this, [this](int b) { ... });
//   purchase.buy(2, StorePurchase::Order{.pack_id = "m"});

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "scripts/player/market.h"
#include "scripts/store/purchase_settings.h"

class Account;
class Api;
class IapService;

// The settings (time limits, the browser hook, the page bridge) are set by the owner before use.
class StorePurchase : public engine::Node, public PurchaseSettings {
public:
    // What a buy button buys: a pack by its id, or an amount of money in minor units.
    struct Order {
        std::string pack_id;       // "" for an amount
        int64_t amount_minor = 0;  // used when pack_id is empty
    };

    // Order states the server reports that end the watch.
    static constexpr const char* ORDER_PAID = "paid";
    static constexpr const char* ORDER_CANCELLED = "cancelled";

    // Signals: the popup follows them on its buttons and status line.
    engine::Signal<int> busy_started;             // this buy button is busy, the others disabled
    engine::Signal<> busy_ended;                  // every buy button usable again
    engine::Signal<std::string> status_changed;   // translated text; "" clears the line
    engine::Signal<int64_t> coins_refreshed;      // the balance the server reported
    engine::Signal<> order_failed;                // the market has no payment channel
    engine::Signal<> manual_pay_offered;          // the browser blocked the payment tab
    engine::Signal<> manual_pay_withdrawn;        // the offer is gone
    engine::Signal<std::string> address_offered;  // no browser opened: the payment page's address
    engine::Signal<> address_withdrawn;           // the address is of no more use

    // `api` may be null (no server): every purchase then fails as a network error; `iap`
    // is null off iOS.
    void configure(std::shared_ptr<Account> account, Api* api, IapService* iap, Market::Kind market);

    // True while a purchase started by a buy button is under way.
    bool is_busy() const { return _busy_button >= 0; }
    bool has_manual_pay() const { return !_manual.url.empty(); }
    bool has_address() const { return !_address.empty(); }

    // A buy button's tap (checkout channel). Does nothing while a purchase is under way.
    engine::Task<> buy(int button, Order order);
    // A buy button's tap in the App Store channel.
    engine::Task<> buy_product(int button, std::string product_id);
    // The manual pay button's tap after a blocked payment tab: a fresh tap may open it.
    engine::Task<> open_pay_page();

private:
    // A checkout handed to the page whose payment tab the browser blocked.
    struct ManualPay {
        int button = -1;
        std::string url, order_id;
    };

    engine::Task<> checkout(Order order);
    engine::Task<> web_checkout_flow(int button, Order order);
    // The page's result record, or {} when none arrived within the reads.
    engine::Task<nlohmann::json> read_web_result();
    // Polls the order until it is paid or cancelled or the tries are spent; reports the outcome.
    engine::Task<> watch_order(std::string order_id);
    engine::Task<> refresh_coins();
    bool begin_busy(int button);
    void end_busy();
    void show(const std::string& text) { status_changed.emit(text); }
    void offer_address(const std::string& url);
    // Takes back the manual pay button and the address, whichever is offered.
    void withdraw_offers();

    std::shared_ptr<Account> _account;
    engine::Ref<Api> _api;
    engine::Ref<IapService> _iap;
    Market::Kind _market = Market::Kind::GLOBAL;
    int _busy_button = -1;
    ManualPay _manual;
    std::string _address;  // offered while no browser showed the payment page
};
