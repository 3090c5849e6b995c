#pragma once
// The contract of the iOS in-app purchase plug-in, registered as the platform singleton
// "AppleIAP": four operations and seven signals. Every request is answered later through a
// signal, never inside the call. A transaction stays open until finish_transaction is called
// with its id; drain_unfinished delivers each open one again as transaction_updated, then
// emits drain_completed (also when there was none).

#include <string>
#include <vector>

#include "engine/platform/platform_singletons.h"
#include "engine/core/signal.h"

namespace engine {

class AppleIap : public PlatformSingleton {
public:
    static constexpr const char* NAME = "AppleIAP";

    struct Product {
        std::string id;
        std::string display_price;  // the store's localised price text, "$1.99"
    };

    // Answered by one products_fetched with the products found (unknown ids left out).
    virtual void fetch_products(const std::vector<std::string>& product_ids) = 0;
    // Answered by one of purchase_succeeded, purchase_failed, purchase_pending or
    // purchase_cancelled carrying the same product id.
    virtual void purchase(const std::string& product_id) = 0;
    virtual void finish_transaction(const std::string& transaction_id) = 0;
    virtual void drain_unfinished() = 0;

    Signal<std::vector<Product>> products_fetched;
    Signal<std::string, std::string, std::string> purchase_succeeded;   // product id, jws, transaction id
    Signal<std::string, std::string> purchase_failed;                   // product id, reason
    Signal<std::string> purchase_pending;                               // product id
    Signal<std::string> purchase_cancelled;                             // product id
    Signal<std::string, std::string, std::string> transaction_updated;  // product id, jws, transaction id
    Signal<> drain_completed;
};

}  // namespace engine
