/*
 * Takes a tap on a price through a server checkout: it creates the order, hands the payment page
 * to the browser hook, polls until the order is paid, then fetches the balance. buy holds the busy
 * state around the whole run, and signals carry progress to the owner. Each coroutine tests its
 * self reference after an await, since the node may be freed meanwhile.
 */
#include "scripts/store_purchase.h"

#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "engine/scene_tree.h"
#include "scripts/account.h"
#include "scripts/net/api.h"
#include "scripts/net/api_shape.h"

// The system browser is the default hook; the owner may replace it, and checkout skips an empty
// one.
StorePurchase::StorePurchase() : open_url_hook(engine::OS::open_url) {}

void StorePurchase::configure(std::shared_ptr<Account> account, Api* api, Market::Kind market) {
    _account = std::move(account);
    _api = api;
    _market = market;
}

engine::Task<> StorePurchase::buy(int button, Order order) {
    if (!Market::has_payment_channel(_market)) {
        show("");
        order_failed.emit();
        co_return;
    }
    if (!begin_busy(button)) co_return;
    show(engine::tr("STORE_OPENING"));
    engine::Ref<StorePurchase> self{this};
    co_await checkout(std::move(order));
    if (!self) co_return;
    // Reached after success, error and timeout alike, so checkout can return early without freeing
    // the button.
    end_busy();
}

engine::Task<> StorePurchase::checkout(Order order) {
    engine::Ref<StorePurchase> self{this};
    Api* api = _api.get();
    if (!api) {
        show(ApiShape::error_message("network"));
        co_return;
    }
    // Two awaits in one conditional expression miscompile on GCC 12: keep them apart.
    ApiResult r;
    // The amount counts only when pack_id is empty; otherwise the pack decides.
    if (order.pack_id.empty())
        r = co_await api->start_checkout_amount(order.amount_minor);
    else
        r = co_await api->start_checkout(order.pack_id);
    if (!self) co_return;
    if (!r.ok) {
        show(ApiShape::error_message(r.code));
        co_return;
    }
    const std::string url = ApiShape::str_field(r.data, "checkoutUrl", "");
    if (!url.empty() && open_url_hook) open_url_hook(url);
    // The hook's result is not consulted: the order is watched whether or not a page opened.
    show(engine::tr("STORE_WAITING"));
    co_await watch_order(ApiShape::str_field(r.data, "orderId", ""));
}

engine::Task<> StorePurchase::watch_order(std::string order_id) {
    engine::Ref<StorePurchase> self{this};
    for (int attempt = 0; attempt < POLL_MAX_TRIES; ++attempt) {
        if (attempt > 0) {
            co_await engine::wait_seconds(POLL_INTERVAL_S);
            if (!self) co_return;
        }
        Api* api = _api.get();
        // A missing API uses up a try, and the loop pauses before the next.
        if (!api) continue;
        ApiResult r = co_await api->poll_order(order_id);
        if (!self) co_return;
        // Any other status, like a failed request, just leads to the next try until they run out.
        if (r.ok && ApiShape::str_field(r.data, "status", "") == "paid") {
            co_await refresh_coins();
            if (!self) co_return;
            show(engine::tr("STORE_PAID"));
            co_return;
        }
    }
    show(engine::tr("STORE_TIMEOUT"));
}

engine::Task<> StorePurchase::refresh_coins() {
    engine::Ref<StorePurchase> self{this};
    Api* api = _api.get();
    if (!api) co_return;
    ApiResult r = co_await api->fetch_profile();
    if (!self || !r.ok || !_account) co_return;
    // Without coinBalance in the reply the old balance stands.
    _account->coins = ApiShape::int_field(r.data, "coinBalance", _account->coins);
    coins_refreshed.emit(_account->coins);
}

bool StorePurchase::begin_busy(int button) {
    if (is_busy()) return false;
    _busy_button = button;
    busy_started.emit(button);
    return true;
}

void StorePurchase::end_busy() {
    _busy_button = -1;
    busy_ended.emit();
}
