#pragma once
// The error codes the client makes or acts on, as they travel in an `ApiResult` and in the
// "ERR_" + code translation keys. The server sends the ones marked so in the "code" field of
// its error bodies; those values are the server's and must stay as it spells them.

struct ApiError {
    // Made by the client.
    static constexpr const char* NETWORK = "network";  // no answer, or none that is the server's
    static constexpr const char* UNKNOWN = "unknown";  // a failure status without a body code
    static constexpr const char* STORE_PURCHASE_FAILED = "store_purchase_failed";  // the App Store's, or unverified
    // Made by the client on a 401 without a body code, and sent by the server.
    static constexpr const char* UNAUTHORIZED = "unauthorized";
    // Sent by the server: the spend refusals after which a report is dropped.
    static constexpr const char* INSUFFICIENT_COINS = "insufficient_coins";
    static constexpr const char* INVALID_INPUT = "invalid_input";
    static constexpr const char* UNKNOWN_SINK = "unknown_sink";
    static constexpr const char* IDEMPOTENCY_KEY_REUSED = "idempotency_key_reused";
};
