#pragma once
// Checks the App Store's signed transactions: a compact JWS whose header names ES256 and
// whose signature verifies against the key configured for the server (a PEM file holding a
// public key or a certificate). Only then is the payload read; nothing else is trusted.
//
//   auto verifier = AppleJwsVerifier::load("apple_signing.pem");
//   std::optional<nlohmann::json> payload = verifier->verify(jws);   // empty: forged or broken

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

typedef struct evp_pkey_st EVP_PKEY;

class AppleJwsVerifier {
public:
    // Null (and a log line) when the file cannot be read or holds no key or certificate.
    static std::unique_ptr<AppleJwsVerifier> load(const std::string& pem_path);
    ~AppleJwsVerifier();
    AppleJwsVerifier(const AppleJwsVerifier&) = delete;
    AppleJwsVerifier& operator=(const AppleJwsVerifier&) = delete;

    // The payload object of a well-formed token signed by the configured key; empty otherwise.
    std::optional<nlohmann::json> verify(const std::string& jws) const;

private:
    explicit AppleJwsVerifier(EVP_PKEY* key) : _key(key) {}
    bool signature_ok(const std::string& signed_part, const std::string& raw_signature) const;

    EVP_PKEY* _key;
};
