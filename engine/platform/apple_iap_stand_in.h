#pragma once
// Our desktop stand-in for the iOS purchase plug-in "AppleIAP", present when the build or a
// test carries the "ios" feature and the platform name is "iOS". It knows a small product
// catalogue with display prices, answers each request a frame later (at the tree's safe
// point), keeps open transactions until they are finished, and signs every successful
// purchase as a compact JWS (ES256) with a key made in memory for this run; give the
// server under test public_key_pem() to verify them, and start it for the sandbox (the
// transactions name that environment).
//
//   auto* iap = PlatformSingletons::get_as<AppleIapStandIn>(AppleIap::NAME);
//   iap->set_next_outcome(AppleIapStandIn::Outcome::PENDING);   // the next purchase waits

#include <map>
#include <memory>

#include "engine/platform/apple_iap.h"
#include "engine/platform/es256_key.h"

namespace engine {

class AppleIapStandIn : public AppleIap {
public:
    enum class Outcome { SUCCEED, FAIL, PENDING, CANCEL, NO_ANSWER };

    // What the stand-ins made from now on sell and sign: the program's App Store listing,
    // set at start-up. Empty until then.
    struct Storefront {
        std::string bundle_id;
        std::vector<Product> products;
    };
    static void set_storefront(Storefront storefront);
    static const Storefront& storefront();

    struct Transaction {
        std::string product_id;
        std::string jws;
    };

    AppleIapStandIn();

    std::string bundle_id;                // written into every signed transaction (the storefront's by default)
    std::string environment = "Sandbox";  // likewise: a stand-in store charges nothing

    // Replaces the catalogue (the storefront's by default).
    void set_products(std::vector<Product> products) { _products = std::move(products); }
    // Outcome of every following purchase (SUCCEED by default).
    void set_next_outcome(Outcome outcome) { _outcome = outcome; }
    const std::map<std::string, Transaction>& open_transactions() const { return _open; }
    std::string public_key_pem() const { return _key ? _key->public_key_pem() : ""; }
    int purchase_count() const { return _purchases; }

    void fetch_products(const std::vector<std::string>& product_ids) override;
    void purchase(const std::string& product_id) override;
    void finish_transaction(const std::string& transaction_id) override;
    void drain_unfinished() override;

private:
    // Runs `emit` at the current tree's safe point, unless this object is gone by then.
    void later(std::function<void(AppleIapStandIn&)> emit);
    const Product* find(const std::string& product_id) const;
    std::string sign(const std::string& product_id, const std::string& transaction_id) const;

    std::unique_ptr<Es256Key> _key;
    std::vector<Product> _products;
    Outcome _outcome = Outcome::SUCCEED;
    std::map<std::string, Transaction> _open;  // by transaction id
    int64_t _next_transaction = 2000000000;
    int _purchases = 0;
};

}  // namespace engine
