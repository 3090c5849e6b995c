#pragma once
// The payment provider for development and tests: the order's payment page is a page of this
// server, plainly marked as a test payment, with a button that pays the order and one that
// cancels it. No money moves. The server offers it only when started with --test-payments.
//
//   GET  /pay/test/<order id>          the page
//   POST /pay/test/<order id>/pay      marks the order paid (its coins are credited once)
//   POST /pay/test/<order id>/cancel   marks it cancelled

#include <httplib.h>

#include "server/payment_provider.h"

class TestPaymentProvider : public PaymentProvider {
public:
    static constexpr const char* PATH = "/pay/test/";

    explicit TestPaymentProvider(StoreService& store) : _store(store) {}

    std::string checkout_url(const std::string& public_base, const Order& order) const override;

    // The handlers of the three addresses above.
    void page(const httplib::Request& req, httplib::Response& res);
    void pay(const httplib::Request& req, httplib::Response& res) { settle(req, res, true); }
    void cancel(const httplib::Request& req, httplib::Response& res) { settle(req, res, false); }

private:
    static std::string order_id(const httplib::Request& req);
    void settle(const httplib::Request& req, httplib::Response& res, bool pay);

    StoreService& _store;
};
