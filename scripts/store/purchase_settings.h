#pragma once
// The time limits, browser hook and page bridge of the coin store's purchase flows. The
// store popup carries them for its owner and hands them to its flows at every tap.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/os.h"
#include "scripts/net/web_checkout.h"

struct PurchaseSettings {
    static constexpr double POLL_INTERVAL_S = 2.0;  // seconds between order polls
    static constexpr int POLL_MAX_TRIES = 60;       // order polls before giving up

    std::function<bool(const std::string&)> open_url_hook = engine::OS::open_url;  // payment page, non-web
    std::shared_ptr<WebCheckout> web_checkout = std::make_shared<WebCheckout>();   // the page bridge
    double ios_purchase_timeout_s = 120;  // seconds to wait for the App Store's outcome
    double web_result_poll_s = 0.25;      // seconds between reads of the page's result record
    int web_result_max_tries = 240;       // reads before giving up (one minute)
};
