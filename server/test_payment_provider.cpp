/*
 * Serves a small HTML payment page for an order and settles the order when one of its buttons is
 * pressed. checkout_url() gives out the page's address, page() shows the order with forms that
 * post back below that address, and settle() passes the choice to StoreService and words the
 * outcome. The provider keeps no state of its own: the order's status is read from the store on
 * each view.
 */
#include "server/test_payment_provider.h"

#include <cstdio>

#include "server/http_server.h"

namespace {

const char* const TRY_LATER = "<p>Try again later.</p>";

const char* const PAGE_STYLE =
    "body{font:16px system-ui,sans-serif;max-width:28em;margin:3em auto;padding:0 1em;color:#3b2a1a}"
    ".banner{background:#b3261e;color:#fff;padding:.6em 1em;border-radius:6px;font-weight:700}"
    "button{font-size:1.1em;padding:.5em 1.4em;margin-right:.6em}";

// Writes minor units with two decimals: 1999 in USD becomes "19.99 USD", and the zero padding
// turns a remainder of 5 into "05". Amounts are positive by the table's CHECK, so the remainder
// has no sign.
std::string price_text(const Order& order) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld.%02lld %s", static_cast<long long>(order.amount_minor / 100),
                  static_cast<long long>(order.amount_minor % 100), order.currency.c_str());
    return text;
}

// Every value written into the pages is a number, a currency code of the catalogue, a
// status word or an order id of 32 hex digits: nothing needs escaping.
std::string html(const std::string& title, const std::string& body) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title + "</title><style>" + PAGE_STYLE +
           "</style></head><body><p class=\"banner\">TEST PAYMENT PAGE: no money is charged</p>" + body +
           "</body></html>";
}

void send_page(httplib::Response& res, int status, const std::string& title, const std::string& body) {
    res.status = status;
    // The page shows a status that changes, so a stored copy must not be shown in place of a fresh
    // one.
    res.set_header("Cache-Control", "no-store");
    res.set_content(html(title, body), "text/html; charset=utf-8");
}

}  // namespace

// The order id in /pay/test/<order id>[/pay|/cancel].
std::string TestPaymentProvider::order_id(const httplib::Request& req) { return HttpServer::path_segment(req.path, 2); }

// PATH begins and ends with a slash, so the base has to come without a trailing one.
std::string TestPaymentProvider::checkout_url(const std::string& public_base, const Order& order) const {
    return public_base + PATH + order.id;
}

void TestPaymentProvider::page(const httplib::Request& req, httplib::Response& res) {
    std::string id = order_id(req);
    Order order;
    // The form of the id is checked first, so text that could not be an order id reaches neither
    // the database nor the page.
    Lookup found = Order::is_valid_id(id) ? _store.order(id, order) : Lookup::MISSING;
    if (found == Lookup::FAILED) return send_page(res, 503, "Test payment", TRY_LATER);
    if (found == Lookup::MISSING) return send_page(res, 404, "Test payment", "<p>No such order.</p>");
    // A path without a host, so the forms post to the server address the browser loaded the page
    // from.
    std::string action = std::string(PATH) + order.id;
    std::string body = "<h1>Test payment</h1><p>" + std::to_string(order.coins) + " coins for " + price_text(order) +
                       "</p><p>Order status: " + order.status + "</p>";
    // A settled order is shown without buttons. A page opened earlier can still post, and settle()
    // answers that from the order's current status.
    if (order.status == Order::PENDING) {
        body += "<form method=\"post\" action=\"" + action +
                "/pay\" style=\"display:inline\"><button>Pay</button></form>"
                "<form method=\"post\" action=\"" +
                action + "/cancel\" style=\"display:inline\"><button>Cancel</button></form>";
    }
    send_page(res, 200, "Test payment", body);
}

void TestPaymentProvider::settle(const httplib::Request& req, httplib::Response& res, bool pay) {
    std::string id = order_id(req);
    StoreService::Settle outcome = !Order::is_valid_id(id) ? StoreService::Settle::NOT_FOUND
                                   : pay                   ? _store.mark_paid(id)
                                                           : _store.mark_cancelled(id);
    // Used only for DONE and ALREADY, where the order does have the asked status.
    const char* done = pay ? "Paid: the coins are in your account. You can return to the game." : "Order cancelled.";
    switch (outcome) {
        case StoreService::Settle::DONE:
        // Sending the same form twice shows the same page as the first time, though the second
        // call changes nothing.
        case StoreService::Settle::ALREADY:
            return send_page(res, 200, "Test payment", std::string("<p>") + done + "</p>");
        case StoreService::Settle::CONFLICT:
            return send_page(res, 409, "Test payment", "<p>This order is already settled the other way.</p>");
        case StoreService::Settle::NOT_FOUND: return send_page(res, 404, "Test payment", "<p>No such order.</p>");
        case StoreService::Settle::UNAVAILABLE: break;
    }
    send_page(res, 503, "Test payment", TRY_LATER);
}
