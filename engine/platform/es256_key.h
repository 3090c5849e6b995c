#pragma once
// An ECDSA P-256 key made in memory (OpenSSL libcrypto), for signing compact JWS tokens
// with ES256: base64url(header) "." base64url(payload) "." base64url(r || s). Used by the
// desktop stand-in of the App Store, whose public key the server under test is given.
//
//   auto key = engine::Es256Key::generate();
//   std::string jws = key->sign_jws({{"alg", "ES256"}}, {{"productId", "coins_100"}});
//   write_file("apple.pem", key->public_key_pem());

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

typedef struct evp_pkey_st EVP_PKEY;

namespace engine {

class Es256Key {
public:
    // A fresh key; null (and a log line) when OpenSSL cannot make one.
    static std::unique_ptr<Es256Key> generate();
    ~Es256Key();
    Es256Key(const Es256Key&) = delete;
    Es256Key& operator=(const Es256Key&) = delete;

    // The compact JWS of the two JSON objects; "" when signing fails.
    std::string sign_jws(const nlohmann::json& header, const nlohmann::json& payload) const;
    // The public key as a PEM "PUBLIC KEY" block.
    std::string public_key_pem() const;
    // The public key in a self-signed certificate (PEM), valid for a day from now.
    std::string certificate_pem(const std::string& common_name) const;

    static std::string base64url(const std::string& bytes);

private:
    explicit Es256Key(EVP_PKEY* key) : _key(key) {}
    EVP_PKEY* _key;
};

}  // namespace engine
