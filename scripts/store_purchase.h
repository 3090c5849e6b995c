#pragma once
// What happens when the player taps a price in the coin store: the market's payment channel
// (none, a checkout order with the payment page in the browser), the watch of the order
// and the coin balance the server reports afterwards. Coins are never added on the device.
// The store popup owns one as a child, forwards its buy taps and mirrors its signals on its
// buttons and status line; a freed store abandons whatever is under way.
//
//   auto& purchase = add_child(std::make_unique<StorePurchase>());
//   purchase.configure(account, api, market);
//   purchase.busy_started.connect(this, [this](int b) { ... });
//   purchase.buy(2, StorePurchase::Order{.pack_id = "m"});

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "scripts/market.h"

class Account;
class Api;

class StorePurchase : public engine::Node {
public:
    static constexpr double POLL_INTERVAL_S = 2.0;  // seconds between order polls
    static constexpr int POLL_MAX_TRIES = 60;       // order polls before giving up

    // What a buy button buys: a pack by its id, or an amount of money in minor units.
    struct Order {
        std::string pack_id;       // "" for an amount
        int64_t amount_minor = 0;  // used when pack_id is empty
    };

    // Opens the payment page on non-web builds [the system browser].
    std::function<bool(const std::string&)> open_url_hook;

    // Signals: the popup follows them on its buttons and status line.
    engine::Signal<int> busy_started;              // this buy button is busy, the others disabled
    engine::Signal<> busy_ended;                   // every buy button usable again
    engine::Signal<std::string> status_changed;    // translated text; "" clears the line
    engine::Signal<int64_t> coins_refreshed;       // the balance the server reported
    engine::Signal<> order_failed;                 // the market has no payment channel

    StorePurchase();
    // `api` may be null (no server): every purchase then fails as a network error.
    void configure(std::shared_ptr<Account> account, Api* api, Market::Kind market);

    // True while a purchase started by a buy button is under way.
    bool is_busy() const { return _busy_button >= 0; }
    // A buy button's tap. Does nothing while a purchase is under way.
    engine::Task<> buy(int button, Order order);

private:
    engine::Task<> checkout(Order order);
    // Polls the order until it is paid or the tries are spent; reports the outcome.
    engine::Task<> watch_order(std::string order_id);
    engine::Task<> refresh_coins();
    bool begin_busy(int button);
    void end_busy();
    void show(const std::string& text) { status_changed.emit(text); }

    std::shared_ptr<Account> _account;
    engine::Ref<Api> _api;
    Market::Kind _market = Market::Kind::GLOBAL;
    int _busy_button = -1;
};
