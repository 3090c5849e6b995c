/*
 * Verifies compact ES256 tokens against a single EC public key read from a PEM file. load() reads
 * the key and hands it to the verifier, which frees it on destruction. verify() then goes through
 * the token in a fixed order: shape, header, signature and finally payload, so a payload is
 * decoded only after its signature has matched. A step that fails yields an empty result.
 */
#include "server/apple_jws_verifier.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sodium.h>

#include <cstdio>

#include "server/server_log.h"

namespace {

constexpr std::size_t COORD_BYTES = 32;  // P-256

std::optional<std::string> from_base64url(const std::string& text) {
    std::string out(text.size(), '\0');
    std::size_t size = 0;
    // The buffer is as long as the text, which is more than enough since four characters decode to
    // three bytes; resize() drops the rest. With no end pointer given, sodium fails on leftover
    // characters, padding included.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &size, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

std::optional<nlohmann::json> object_of(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // With exceptions off, broken JSON becomes a discarded value, which is not an object and so
    // ends as empty below.
    nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (!value.is_object()) return std::nullopt;
    return value;
}

// A public key from a PEM file: a "PUBLIC KEY" block, or the key of a certificate.
EVP_PKEY* read_key(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return nullptr;
    EVP_PKEY* key = PEM_read_PUBKEY(file, nullptr, nullptr, nullptr);
    if (!key) {
        // The first read has consumed the file while looking for a public key block, so the
        // certificate search must start over.
        std::rewind(file);
        if (X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr)) {
            // This gives a reference of its own, so the key outlives the certificate freed next.
            // The caller of read_key() owns the key.
            key = X509_get_pubkey(cert);
            X509_free(cert);
        }
    }
    std::fclose(file);
    return key;
}

}  // namespace

std::unique_ptr<AppleJwsVerifier> AppleJwsVerifier::load(const std::string& pem_path) {
    EVP_PKEY* key = read_key(pem_path);
    if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_EC) {
        EVP_PKEY_free(key);
        ServerLog::error("AppleJwsVerifier.load: no EC public key or certificate in %s", pem_path.c_str());
        return nullptr;
    }
    return std::unique_ptr<AppleJwsVerifier>(new AppleJwsVerifier(key));
}

AppleJwsVerifier::~AppleJwsVerifier() { EVP_PKEY_free(_key); }

std::optional<nlohmann::json> AppleJwsVerifier::verify(const std::string& jws) const {
    std::size_t first = jws.find('.');
    std::size_t second = first == std::string::npos ? first : jws.find('.', first + 1);
    // Demands exactly two dots: "a.b.c" gives first 1 and second 3, while "a.b" and "a.b.c.d" are
    // refused.
    if (second == std::string::npos || jws.find('.', second + 1) != std::string::npos) return std::nullopt;
    std::optional<nlohmann::json> header = object_of(from_base64url(jws.substr(0, first)));
    // The default is a JSON null rather than a string, so an "alg" of another type compares
    // unequal instead of throwing. Fixing the algorithm here keeps the token from choosing its
    // own.
    if (!header || header->value("alg", nlohmann::json()) != "ES256") return std::nullopt;
    std::optional<std::string> signature = from_base64url(jws.substr(second + 1));
    // The signature covers the encoded header, the dot and the encoded payload as sent, so the
    // original text is passed on, not the decoded parts.
    if (!signature || !signature_ok(jws.substr(0, second), *signature)) return std::nullopt;
    return object_of(from_base64url(jws.substr(first + 1, second - first - 1)));
}

// A JWS carries r and s as two plain 32-byte numbers, 64 bytes in all, while OpenSSL verifies a
// DER structure; the signature is rebuilt in that form first.
bool AppleJwsVerifier::signature_ok(const std::string& signed_part, const std::string& raw) const {
    if (raw.size() != 2 * COORD_BYTES) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    ECDSA_SIG* sig = ECDSA_SIG_new();
    BIGNUM* r = BN_bin2bn(bytes, COORD_BYTES, nullptr);
    BIGNUM* s = BN_bin2bn(bytes + COORD_BYTES, COORD_BYTES, nullptr);
    // ECDSA_SIG_set0 takes over r and s only when it succeeds. Until then they are freed here one
    // by one; afterwards freeing sig frees them too.
    if (!sig || !r || !s || ECDSA_SIG_set0(sig, r, s) != 1) {
        BN_free(r);
        BN_free(s);
        ECDSA_SIG_free(sig);
        return false;
    }
    unsigned char* der = nullptr;
    int der_size = i2d_ECDSA_SIG(sig, &der);
    ECDSA_SIG_free(sig);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = der_size > 0 && ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, _key) == 1 &&
              EVP_DigestVerify(ctx, der, std::size_t(der_size),
                               reinterpret_cast<const unsigned char*>(signed_part.data()), signed_part.size()) == 1;
    EVP_MD_CTX_free(ctx);
    OPENSSL_free(der);
    return ok;
}
