/*
 * Plays the purchase store inside the process: the outcome of a request is settled when it is
 * made, and later() queues the signal that answers it. A successful purchase is signed and
 * recorded in _open before its signal is queued, and stays there until finish_transaction erases
 * it. The storefront is shared by the whole process and copied by each new object, so it has to be
 * set before the object is made.
 */
#include "engine/platform/apple_iap_stand_in.h"

#include "engine/base/os.h"
#include "engine/core/scene_tree.h"

namespace engine {

namespace {
AppleIapStandIn::Storefront& current_storefront() {
    static AppleIapStandIn::Storefront storefront;
    return storefront;
}
}  // namespace

void AppleIapStandIn::set_storefront(Storefront storefront) { current_storefront() = std::move(storefront); }
const AppleIapStandIn::Storefront& AppleIapStandIn::storefront() { return current_storefront(); }

AppleIapStandIn::AppleIapStandIn()
    : bundle_id(storefront().bundle_id), _key(Es256Key::generate()), _products(storefront().products) {}

void AppleIapStandIn::later(std::function<void(AppleIapStandIn&)> emit) {
    Ref<AppleIapStandIn> self(this);
    auto run = [self, emit = std::move(emit)] {
        if (AppleIapStandIn* me = self.get()) emit(*me);
    };
    if (SceneTree* tree = SceneTree::current()) {
        tree->call_deferred(std::move(run));
    } else {
        run();
    }
}

const AppleIap::Product* AppleIapStandIn::find(const std::string& product_id) const {
    for (const Product& p : _products) {
        if (p.id == product_id) return &p;
    }
    return nullptr;
}

std::string AppleIapStandIn::sign(const std::string& product_id, const std::string& transaction_id) const {
    if (!_key) return "";
    nlohmann::json header = {{"alg", "ES256"}, {"typ", "JWT"}};
    nlohmann::json payload = {{"transactionId", transaction_id},
                              {"originalTransactionId", transaction_id},
                              {"productId", product_id},
                              {"bundleId", bundle_id},
                              {"environment", environment},
                              {"quantity", 1},
                              {"type", "Consumable"},
                              {"purchaseDate", OS::unix_time() * 1000}};
    return _key->sign_jws(header, payload);
}

void AppleIapStandIn::fetch_products(const std::vector<std::string>& product_ids) {
    std::vector<Product> found;
    for (const std::string& id : product_ids) {
        // Products are copied now, in the order asked for, so a set_products before the answer
        // does not change it.
        if (const Product* p = find(id)) found.push_back(*p);
    }
    later([found](AppleIapStandIn& me) { me.products_fetched.emit(found); });
}

void AppleIapStandIn::purchase(const std::string& product_id) {
    ++_purchases;
    // Tested before the catalogue, so an unknown product goes unanswered too; the purchase is
    // already counted.
    if (_outcome == Outcome::NO_ANSWER) return;
    if (!find(product_id)) {
        later(
            [product_id](AppleIapStandIn& me) { me.purchase_failed.emit(product_id, std::string("unknown_product")); });
        return;
    }
    switch (_outcome) {
        case Outcome::SUCCEED: {
            // Ids run "2000000000", "2000000001" and so on; while their length is equal, the
            // string order of _open is also the order of purchase, which a drain follows.
            std::string id = std::to_string(_next_transaction++);
            std::string jws = sign(product_id, id);
            _open[id] = {product_id, jws};
            later([product_id, jws, id](AppleIapStandIn& me) { me.purchase_succeeded.emit(product_id, jws, id); });
            return;
        }
        case Outcome::FAIL:
            later([product_id](AppleIapStandIn& me) {
                me.purchase_failed.emit(product_id, std::string("payment_declined"));
            });
            return;
        case Outcome::PENDING:
            later([product_id](AppleIapStandIn& me) { me.purchase_pending.emit(product_id); });
            return;
        case Outcome::CANCEL:
            later([product_id](AppleIapStandIn& me) { me.purchase_cancelled.emit(product_id); });
            return;
        case Outcome::NO_ANSWER: return;
    }
}

void AppleIapStandIn::finish_transaction(const std::string& transaction_id) { _open.erase(transaction_id); }

void AppleIapStandIn::drain_unfinished() {
    // A copy, because a handler of transaction_updated may call finish_transaction, which would
    // otherwise erase from the map being walked.
    std::map<std::string, Transaction> open = _open;
    later([open](AppleIapStandIn& me) {
        for (const auto& [id, t] : open) me.transaction_updated.emit(t.product_id, t.jws, id);
        me.drain_completed.emit();
    });
}

}  // namespace engine
