/*
 * Carries one tap on a price through the market's payment channel and reports each step as status
 * text and signals. buy creates a checkout order, through the hosting page when its bridge is
 * available and otherwise through the server API, and the order is then polled; buy_product asks
 * the App Store and waits for the outcome. All routes share _busy_button as a lock, so one
 * purchase runs at a time. The coroutines hold a weak self reference and test it after an await,
 * because the node may be freed while they are suspended.
 */
#include "scripts/store/store_purchase.h"

#include "engine/base/translation_server.h"
#include "engine/core/first_of.h"
#include "engine/core/scene_tree.h"
#include "scripts/player/account.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/iap_service.h"

void StorePurchase::configure(std::shared_ptr<Account> account, Api* api, IapService* iap, Market::Kind market) {
    _account = std::move(account);
    _api = api;
    _iap = iap;
    _market = market;
}

// The lock is taken before the first await, so a second tap during a purchase returns at
// begin_busy. The button index must be 0 or more: is_busy tests for that, so -1 would lock
// nothing.
engine::Task<> StorePurchase::buy(int button, Order order) {
    if (!Market::has_payment_channel(_market)) {
        show("");
        order_failed.emit();
        co_return;
    }
    if (!begin_busy(button)) co_return;
    // Offers are withdrawn only once the lock is won; a tap refused as busy must leave the running
    // order's address on show.
    withdraw_offers();
    show(engine::tr("STORE_OPENING"));
    engine::Ref<StorePurchase> self{this};
    if (web_checkout && web_checkout->available()) {
        co_await web_checkout_flow(button, std::move(order));
    } else {
        co_await checkout(std::move(order));
    }
    if (!self) co_return;
    // The one release for both flows: their early returns all come back here, so they must not
    // call end_busy themselves.
    end_busy();
}

engine::Task<> StorePurchase::checkout(Order order) {
    engine::Ref<StorePurchase> self{this};
    Api* api = _api.get();
    if (!api) {
        show(ApiShape::error_message(ApiError::NETWORK));
        co_return;
    }
    // Two awaits in one conditional expression miscompile on GCC 12: keep them apart.
    ApiResult r;
    // An empty pack_id selects the amount: {"", 500} orders 500 minor units, while {"m", 500}
    // orders pack m and ignores the 500.
    if (order.pack_id.empty()) r = co_await api->start_checkout_amount(order.amount_minor);
    else r = co_await api->start_checkout(order.pack_id);
    if (!self) co_return;
    if (!r.ok) {
        show(ApiShape::error_message(r.code));
        co_return;
    }
    const std::string url = ApiShape::str_field(r.data, "checkoutUrl", "");
    // An unset hook counts as a failed one, so the address is offered. An empty address skips the
    // hook and goes straight to waiting.
    if (!url.empty() && !(open_url_hook && open_url_hook(url))) {
        // The player can still pay at the address in a browser of their own; the watch notices.
        show(engine::tr("STORE_BROWSER_FAILED"));
        offer_address(url);
    } else {
        show(engine::tr("STORE_WAITING"));
    }
    co_await watch_order(ApiShape::str_field(r.data, "orderId", ""));
}

engine::Task<> StorePurchase::web_checkout_flow(int button, Order order) {
    engine::Ref<StorePurchase> self{this};
    Api* api = _api.get();
    if (!api) {
        show(ApiShape::error_message(ApiError::NETWORK));
        co_return;
    }
    nlohmann::json body = nlohmann::json::object();
    if (order.pack_id.empty()) body["amountMinor"] = order.amount_minor;
    else body["packId"] = order.pack_id;
    // The page makes the request itself, with the endpoint and token passed here; the result comes
    // back only by polling the bridge.
    web_checkout->begin_checkout(api->checkout_endpoint(), api->token, body.dump(), engine::tr("STORE_OPENING"));
    nlohmann::json result = co_await read_web_result();
    if (!self) co_return;
    // When no record arrived, result is {}: ok reads as false, error as "", and the player sees
    // the network error.
    if (!ApiShape::bool_field(result, "ok", false)) {
        const std::string code = ApiShape::str_field(result, "error", "");
        show(ApiShape::error_message(code.empty() ? ApiError::NETWORK : code));
        co_return;
    }
    const std::string order_id = ApiShape::str_field(result, "orderId", "");
    if (!ApiShape::bool_field(result, "navigated", false)) {
        // Stored before the signal, so a handler can already see the offer. The watch does not
        // start here; returning lets buy free the lock, which open_pay_page takes again for the
        // same button.
        _manual = {button, ApiShape::str_field(result, "url", ""), order_id};
        show(engine::tr("STORE_POPUP_BLOCKED"));
        manual_pay_offered.emit();
        co_return;
    }
    show(engine::tr("STORE_WAITING"));
    co_await watch_order(order_id);
}

engine::Task<nlohmann::json> StorePurchase::read_web_result() {
    engine::Ref<StorePurchase> self{this};
    // The first read is immediate and a pause precedes each later one: 3 tries make 3 reads and 2
    // pauses.
    for (int read = 0; read < web_result_max_tries; ++read) {
        if (read > 0) {
            co_await engine::wait_seconds(web_result_poll_s);
            if (!self) co_return nlohmann::json::object();
        }
        nlohmann::json record = web_checkout->poll_result();
        if (ApiShape::bool_field(record, "done", false)) co_return record;
    }
    web_checkout->cancel();  // closes the tab it reserved
    co_return nlohmann::json::object();
}

engine::Task<> StorePurchase::open_pay_page() {
    if (!has_manual_pay() || !web_checkout) co_return;
    // A copy, since withdraw_offers clears _manual while the button and order id are still needed
    // below.
    const ManualPay manual = _manual;
    if (!web_checkout->open_new_tab(manual.url)) {
        web_checkout->redirect(manual.url);  // the game's own tab goes to the payment page
        co_return;
    }
    withdraw_offers();
    if (!begin_busy(manual.button)) co_return;
    show(engine::tr("STORE_WAITING"));
    engine::Ref<StorePurchase> self{this};
    co_await watch_order(manual.order_id);
    if (!self) co_return;
    end_busy();
}

engine::Task<> StorePurchase::buy_product(int button, std::string product_id) {
    IapService* iap = _iap.get();
    // The service is tested first, so a missing one returns without leaving the lock taken.
    if (!iap || !begin_busy(button)) co_return;
    engine::Ref<StorePurchase> self{this};

    // Only the first outcome for this product counts.
    enum class Outcome { NONE, SUCCEEDED, FAILED, PENDING, CANCELLED };
    struct Answer {
        Outcome outcome = Outcome::NONE;
        std::string jws, transaction_id;
    };
    // Shared with the signal handlers, which hold their own references and so do not depend on
    // this coroutine's frame.
    auto answer = std::make_shared<Answer>();
    auto settled = std::make_shared<engine::Signal<>>();
    auto settle = [answer, settled, product_id](const std::string& id, Outcome outcome) {
        // Outcomes for other products are ignored, and the first one is final: a failure reported
        // after PENDING changes nothing.
        if (id != product_id || answer->outcome != Outcome::NONE) return false;
        answer->outcome = outcome;
        settled->emit();
        return true;
    };
    std::vector<engine::ScopedConnection> listening;
    listening.emplace_back(iap->purchase_succeeded.connect(
        [answer, settle](const std::string& id, const std::string& jws, const std::string& transaction_id) {
            if (settle(id, Outcome::SUCCEEDED)) *answer = {Outcome::SUCCEEDED, jws, transaction_id};
        }));
    listening.emplace_back(iap->purchase_failed.connect(
        [settle](const std::string& id, const std::string&) { settle(id, Outcome::FAILED); }));
    listening.emplace_back(
        iap->purchase_pending.connect([settle](const std::string& id) { settle(id, Outcome::PENDING); }));
    listening.emplace_back(
        iap->purchase_cancelled.connect([settle](const std::string& id) { settle(id, Outcome::CANCELLED); }));

    show(engine::tr("STORE_PURCHASING"));
    iap->purchase(product_id);
    const bool answered = co_await engine::first_of(settled->bound_to(*this), iap->time_limit(ios_purchase_timeout_s));
    if (!self) co_return;
    // Disconnects before the verification below, so a late or repeated outcome is no longer heard
    // while that await runs.
    listening.clear();

    if (!answered) {
        show(engine::tr("STORE_TIMEOUT"));
    } else if (answer->outcome == Outcome::SUCCEEDED) {
        bool verified = false;
        // Read again because the service may have gone during the wait; verified then stays false
        // and the purchase is reported as failed.
        if (IapService* still = _iap.get())
            verified = co_await still->complete_purchase(_api, _account, answer->jws, answer->transaction_id);
        if (!self) co_return;
        if (verified) {
            coins_refreshed.emit(_account ? _account->coins : 0);
            show(engine::tr("STORE_PAID"));
        } else {
            show(ApiShape::error_message(ApiError::STORE_PURCHASE_FAILED));
        }
    } else if (answer->outcome == Outcome::PENDING) {
        show(engine::tr("STORE_PENDING_APPROVAL"));
    } else if (answer->outcome == Outcome::CANCELLED) {
        show("");
    } else {
        show(ApiShape::error_message(ApiError::STORE_PURCHASE_FAILED));
    }
    end_busy();
}

// A try is spent even when the API is gone or the request fails, so a brief outage does not end
// the watch. With n tries there are n - 1 pauses.
engine::Task<> StorePurchase::watch_order(std::string order_id) {
    engine::Ref<StorePurchase> self{this};
    for (int attempt = 0; attempt < POLL_MAX_TRIES; ++attempt) {
        if (attempt > 0) {
            co_await engine::wait_seconds(POLL_INTERVAL_S);
            if (!self) co_return;
        }
        Api* api = _api.get();
        if (!api) continue;
        ApiResult r = co_await api->poll_order(order_id);
        if (!self) co_return;
        // A failed request gives "", which matches neither final state, so polling goes on.
        const std::string status = r.ok ? ApiShape::str_field(r.data, "status", "") : "";
        if (status == ORDER_PAID) {
            // The balance is refreshed before the paid text shows. If the refresh fails, the order
            // is still reported as paid.
            co_await refresh_coins();
            if (!self) co_return;
            withdraw_offers();
            show(engine::tr("STORE_PAID"));
            co_return;
        }
        if (status == ORDER_CANCELLED) {
            withdraw_offers();
            show(engine::tr("STORE_CANCELLED"));
            co_return;
        }
    }
    // The offers stay after a timeout, so an address on show can still be used; the next buy
    // withdraws them.
    show(engine::tr("STORE_TIMEOUT"));
}

engine::Task<> StorePurchase::refresh_coins() {
    engine::Ref<StorePurchase> self{this};
    Api* api = _api.get();
    if (!api) co_return;
    ApiResult r = co_await api->fetch_profile();
    if (!self || !r.ok || !_account) co_return;
    // A reply without coinBalance keeps the present balance, which is then emitted unchanged.
    _account->coins = ApiShape::int_field(r.data, "coinBalance", _account->coins);
    coins_refreshed.emit(_account->coins);
}

bool StorePurchase::begin_busy(int button) {
    if (is_busy()) return false;
    // Set before the signal, so handlers that ask is_busy get true.
    _busy_button = button;
    busy_started.emit(button);
    return true;
}

void StorePurchase::end_busy() {
    _busy_button = -1;
    busy_ended.emit();
}

void StorePurchase::offer_address(const std::string& url) {
    _address = url;
    address_offered.emit(url);
}

// Each offer is cleared before its signal, so handlers see it gone, and nothing is emitted for an
// offer that was not made.
void StorePurchase::withdraw_offers() {
    if (has_manual_pay()) {
        _manual = {};
        manual_pay_withdrawn.emit();
    }
    if (has_address()) {
        _address.clear();
        address_withdrawn.emit();
    }
}
