/*
 * Turns HTTP requests into calls on StoreCatalog and StoreService and writes their results as
 * JSON. Each handler refuses at the first check that fails and returns at once, so a request gets
 * one answer. Checkout stores a pending order and then asks the provider for its payment address.
 * An App Store purchase instead passes signature, bundle, environment, revocation and product
 * checks, in that order, before any coins are credited.
 */
#include "server/store_handlers.h"

#include "server/http_server.h"
#include "server/json_request.h"

namespace {

constexpr std::size_t MAX_TRANSACTION_ID_BYTES = 64;

nlohmann::json pack_json(const CoinPack& p) {
    return {{"id", p.id},
            {"coins", p.coins},
            {"priceMinor", p.price_minor},
            {"currency", p.currency},
            {"productId", p.product_id}};
}

nlohmann::json order_json(const Order& o) {
    return {{"orderId", o.id},
            {"status", o.status},
            {"coins", o.coins},
            {"amountMinor", o.amount_minor},
            {"currency", o.currency}};
}

// Accepts 1 to 64 printable ASCII characters without spaces. A byte of 0x80 or above is refused
// whether char is signed or not: it compares either below '!' or above '~'.
bool valid_transaction_id(const std::string& id) {
    if (id.empty() || id.size() > MAX_TRANSACTION_ID_BYTES) return false;
    for (char c : id) {
        if (c < '!' || c > '~') return false;
    }
    return true;
}

}  // namespace

StoreHandlers::StoreHandlers(ApiHandlers& api, StoreService& store, const ServerSettings& settings,
                             PaymentProvider* provider, std::unique_ptr<AppleJwsVerifier> verifier)
    : _api(api), _store(store), _settings(settings), _provider(provider), _verifier(std::move(verifier)) {}

// A configured public_url is returned unchanged. Otherwise the local address and port of the
// connection are used, with an IPv6 address in brackets so that its colons are not taken for the
// one before the port.
std::string StoreHandlers::public_base(const httplib::Request& req) const {
    if (!_settings.public_url.empty()) return _settings.public_url;
    bool ipv6 = req.local_addr.find(':') != std::string::npos;
    std::string host = ipv6 ? "[" + req.local_addr + "]" : req.local_addr;
    return "http://" + host + ":" + std::to_string(req.local_port);
}

void StoreHandlers::packs(const httplib::Request& req, httplib::Response& res) {
    // Prices are public: the store shows them before sign-in too. An unknown currency is
    // answered in the default one, and the answer says which.
    std::optional<CurrencyPrices> prices = StoreCatalog::prices(req.get_param_value("currency"));
    // A missing parameter arrives as an empty string, matches no code and so gets the first
    // catalogue entry, USD, as well.
    if (!prices) prices = StoreCatalog::all().front();
    nlohmann::json packs = nlohmann::json::array();
    for (const CoinPack& p : prices->packs) packs.push_back(pack_json(p));
    ApiHandlers::reply(res, 200,
                       {{"packs", packs},
                        {"currency", prices->currency},
                        {"customUnitMinor", prices->unit_minor},
                        {"customCoinsMax", prices->coins_max}});
}

// Takes either a pack or a chosen amount. The pack brings its own currency, while an amount is
// counted in the configured checkout currency.
void StoreHandlers::checkout(const httplib::Request& req, httplib::Response& res) {
    std::optional<AuthUser> user = _api.writer(req, res);
    if (!user) return;
    JsonRequest body(req.body);
    std::optional<std::string> pack_id = body.text("packId");
    std::optional<std::int64_t> amount = body.integer("amountMinor");
    // Equal has_value() results mean that both fields were sent or neither was; exactly one has to
    // be there.
    if (!body.ok() || pack_id.has_value() == amount.has_value()) return ApiHandlers::refuse(res, 400, "invalid_input");
    if (!_provider) return ApiHandlers::refuse(res, 501, "store_unavailable");

    std::optional<Order> order;
    if (pack_id) {
        std::optional<CoinPack> pack = StoreCatalog::pack(*pack_id);
        if (!pack) return ApiHandlers::refuse(res, 400, "unknown_pack");
        order = _store.create_order(user->id, *pack);
    } else {
        std::optional<CurrencyPrices> prices = StoreCatalog::prices(_settings.checkout_currency);
        // Checked here although create_amount_order() checks again: an unusable amount is answered
        // 400, and an empty order further down can then only mean a failed write, answered 503.
        if (!prices || !StoreService::amount_coins(*amount, *prices))
            return ApiHandlers::refuse(res, 400, "invalid_amount");
        order = _store.create_amount_order(user->id, *amount, *prices);
    }
    if (!order) return ApiHandlers::refuse(res, 503, "unavailable");
    nlohmann::json answer = order_json(*order);
    // Asked for after the order is stored, so the address handed out names an order that can be
    // looked up.
    answer["checkoutUrl"] = _provider->checkout_url(public_base(req), *order);
    ApiHandlers::reply(res, 200, answer);
}

void StoreHandlers::order(const httplib::Request& req, httplib::Response& res) {
    std::optional<AuthUser> user = _api.caller(req, res);
    if (!user) return;
    std::string id = HttpServer::path_segment(req.path, 3);
    Order order;
    // An id of the wrong form is answered as missing without asking the database.
    Lookup found = Order::is_valid_id(id) ? _store.order(id, order) : Lookup::MISSING;
    if (found == Lookup::FAILED) return ApiHandlers::refuse(res, 503, "unavailable");
    // Another player's order is not found either: order ids are not to be probed.
    if (found == Lookup::MISSING || order.user_id != user->id) return ApiHandlers::refuse(res, 404, "not_found");
    ApiHandlers::reply(res, 200, order_json(order));
}

// Credits the signed-in user for a signed App Store transaction. The product, transaction id and
// environment are taken from the verified payload, never from the request body around it.
void StoreHandlers::verify_apple(const httplib::Request& req, httplib::Response& res) {
    std::optional<AuthUser> user = _api.writer(req, res);
    if (!user) return;
    JsonRequest body(req.body);
    std::optional<std::string> jws = body.text("jws");
    if (!body.ok() || !jws) return ApiHandlers::refuse(res, 400, "invalid_input");
    if (!_verifier) return ApiHandlers::refuse(res, 501, "store_unavailable");

    std::optional<nlohmann::json> payload = _verifier->verify(*jws);
    if (!payload) return ApiHandlers::refuse(res, 400, "invalid_signature");
    // The payload goes through JsonRequest again so that its fields are read by the same typed
    // accessors as a request body.
    JsonRequest fields(payload->dump());
    std::optional<std::string> bundle = fields.text("bundleId");
    std::optional<std::string> product = fields.text("productId");
    std::optional<std::string> transaction = fields.text("transactionId");
    if (!fields.ok() || !transaction || !valid_transaction_id(*transaction))
        return ApiHandlers::refuse(res, 400, "invalid_input");
    // An absent bundleId is an empty optional, which equals no string, so it is refused here too.
    if (bundle != _settings.apple_bundle_id) return ApiHandlers::refuse(res, 400, "wrong_bundle");
    // A sandbox purchase costs nothing, and a revoked one was refunded: neither buys coins here.
    if (fields.text("environment") != (_settings.apple_sandbox ? "Sandbox" : "Production")) {
        return ApiHandlers::refuse(res, 400, "wrong_environment");
    }
    // An absent field falls back to JSON null, so absent and null both count as not revoked; any
    // other value refuses the transaction.
    if (payload->value("revocationDate", nlohmann::json()) != nullptr) {
        return ApiHandlers::refuse(res, 400, "transaction_revoked");
    }
    // A missing product id gives no coins either, so *product is set wherever the credit below is
    // reached.
    std::optional<std::int64_t> coins = product ? StoreCatalog::coins_for_product(*product) : std::nullopt;
    if (!coins) return ApiHandlers::refuse(res, 400, "unknown_product");

    StoreService::Credit credit = _store.credit_apple(user->id, *transaction, *product, *coins);
    // A replay is answered 200 like a first credit, with credited 0 and the current balance, so a
    // client that lost the first answer can send the same transaction again.
    switch (credit.outcome) {
        case StoreService::CreditOutcome::CREDITED:
        case StoreService::CreditOutcome::REPLAYED:
            return ApiHandlers::reply(res, 200,
                                      {{"coinBalance", credit.balance},
                                       {"credited", credit.credited},
                                       {"replayed", credit.outcome == StoreService::CreditOutcome::REPLAYED}});
        case StoreService::CreditOutcome::OTHER_ACCOUNT:
            return ApiHandlers::refuse(res, 409, "transaction_already_used");
        case StoreService::CreditOutcome::UNAVAILABLE: break;
    }
    ApiHandlers::refuse(res, 503, "unavailable");
}
