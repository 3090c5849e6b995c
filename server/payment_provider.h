#pragma once
// Where a checkout order is paid: a provider gives each order its payment page, and has
// pages and callbacks (rows of the server's route table) through which it reports the order
// paid or cancelled (StoreService's mark_paid and mark_cancelled). The server runs without a
// provider unless one is enabled.

#include <string>

#include "server/store_service.h"

class PaymentProvider {
public:
    virtual ~PaymentProvider() = default;
    // The address of the order's payment page; `public_base` is the server's own address.
    virtual std::string checkout_url(const std::string& public_base, const Order& order) const = 0;
};
