#pragma once
// Buying coins on the server: checkout orders (pending, then paid or cancelled) whose coins
// are credited exactly once, in the same transaction that marks the order paid, and App
// Store transactions, each credited once to the account that first presented it. Orders and
// transactions live in the database, so an order survives a restart of the server.
//
//   StoreService store(db);
//   std::optional<Order> o = store.create_order(user_id, *StoreCatalog::pack("rub_550"));
//   store.mark_paid(o->id);        // by the payment provider
//   Order paid;
//   store.order(o->id, paid);      // Lookup::FOUND, paid.status "paid"

#include <cstdint>
#include <optional>
#include <string>

#include "server/database.h"
#include "server/lookup.h"
#include "server/store_catalog.h"

struct Order {
    std::string id;  // 32 hex digits, random: the order's address at the payment provider
    std::int64_t user_id = 0;
    std::string pack_id;  // "" for a chosen amount
    std::int64_t coins = 0;
    std::int64_t amount_minor = 0;
    std::string currency;
    std::string status;  // Order::PENDING, PAID or CANCELLED

    static constexpr const char* PENDING = "pending";
    static constexpr const char* PAID = "paid";
    static constexpr const char* CANCELLED = "cancelled";

    // Order ids as this server makes them; anything else names no order.
    static bool is_valid_id(const std::string& id);
};

class StoreService {
public:
    enum class Settle {
        DONE,      // the order changed to the asked status (coins credited when paid)
        ALREADY,   // it had that status before: nothing changed
        CONFLICT,  // it has the other final status: nothing changed
        NOT_FOUND,
        UNAVAILABLE,  // the database failed; nothing changed
    };

    enum class CreditOutcome {
        CREDITED,
        REPLAYED,       // this account presented the transaction before: nothing credited
        OTHER_ACCOUNT,  // another account was credited for it: refused
        UNAVAILABLE,
    };

    struct Credit {
        CreditOutcome outcome = CreditOutcome::UNAVAILABLE;
        std::int64_t balance = 0;
        std::int64_t credited = 0;
    };

    // Creates its tables when they are missing; ready() tells whether that worked.
    explicit StoreService(Database& db);
    bool ready() const { return _ready; }

    std::optional<Order> create_order(std::int64_t user_id, const CoinPack& pack);
    // An order for a chosen amount in `currency`; empty when the amount does not buy a whole
    // number of coins within the currency's limits (see amount_coins).
    std::optional<Order> create_amount_order(std::int64_t user_id, std::int64_t amount_minor,
                                             const CurrencyPrices& prices);
    Lookup order(const std::string& order_id, Order& out);
    Settle mark_paid(const std::string& order_id);
    Settle mark_cancelled(const std::string& order_id);

    Credit credit_apple(std::int64_t user_id, const std::string& transaction_id, const std::string& product_id,
                        std::int64_t coins);

    // Coins a chosen amount buys: at least one, at most the cap, and no fraction of a coin.
    static std::optional<std::int64_t> amount_coins(std::int64_t amount_minor, const CurrencyPrices& prices);

private:
    std::optional<Order> insert(Order order);
    Settle settle(const std::string& order_id, const char* status);

    Database& _db;
    bool _ready = false;
};
