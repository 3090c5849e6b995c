#pragma once
// The server calls for buying coins: the pack list per currency, checkout orders by pack or
// by amount (paid through the payment provider, when one is enabled), the order's status,
// and the verification of App Store purchases (when a signing key is configured). Refusals
// have the API's shape: a 4xx or 501/503 with {"code": ...}.

#include <memory>
#include <string>

#include "server/api_handlers.h"
#include "server/apple_jws_verifier.h"
#include "server/payment_provider.h"
#include "server/server_settings.h"
#include "server/store_service.h"

class StoreHandlers {
public:
    // `provider` (none: checkout is unavailable) outlives this.
    StoreHandlers(ApiHandlers& api, StoreService& store, const ServerSettings& settings, PaymentProvider* provider,
                  std::unique_ptr<AppleJwsVerifier> verifier);

    void packs(const httplib::Request& req, httplib::Response& res);
    void checkout(const httplib::Request& req, httplib::Response& res);
    void order(const httplib::Request& req, httplib::Response& res);
    void verify_apple(const httplib::Request& req, httplib::Response& res);

private:
    // The server's address for payment pages: the configured one, else the address the
    // request came in on. Never the request's Host header, which the client chooses.
    std::string public_base(const httplib::Request& req) const;

    ApiHandlers& _api;
    StoreService& _store;
    const ServerSettings& _settings;
    PaymentProvider* _provider;
    std::unique_ptr<AppleJwsVerifier> _verifier;
};
