/*
 * Makes a P-256 key with OpenSSL and uses it to sign JWS tokens and to write its public half as
 * PEM, bare or in a certificate. Signing joins the two encoded JSON texts, has OpenSSL sign them
 * with SHA-256, and turns the DER result into the fixed-width form before encoding that as the
 * third part. The object owns its key from generate() to the destructor. Failures surface as null
 * or an empty string, not as exceptions from OpenSSL.
 */
#include "engine/platform/es256_key.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr int COORD_BYTES = 32;  // P-256: r and s are 32 bytes each in a JWS signature

// The DER signature OpenSSL makes, as the fixed-width r || s that JWS wants.
std::string raw_signature(const unsigned char* der, size_t size) {
    // d2i_ECDSA_SIG advances the pointer it is given, so it gets a copy.
    const unsigned char* p = der;
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, long(size));
    if (!sig) return "";
    unsigned char out[2 * COORD_BYTES];
    // DER drops leading zeros, so each number is padded on the left back to 32 bytes: an r of 31
    // bytes gains one zero byte. BN_bn2binpad returns -1 when a number does not fit, which makes
    // the result empty.
    bool ok = BN_bn2binpad(ECDSA_SIG_get0_r(sig), out, COORD_BYTES) == COORD_BYTES &&
              BN_bn2binpad(ECDSA_SIG_get0_s(sig), out + COORD_BYTES, COORD_BYTES) == COORD_BYTES;
    ECDSA_SIG_free(sig);
    return ok ? std::string(reinterpret_cast<char*>(out), sizeof out) : "";
}

}  // namespace

std::unique_ptr<Es256Key> Es256Key::generate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) {
        log_error("Es256Key.generate: OpenSSL cannot make a P-256 key");
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique; the new object takes over the
    // key.
    return std::unique_ptr<Es256Key>(new Es256Key(key));
}

Es256Key::~Es256Key() { EVP_PKEY_free(_key); }

std::string Es256Key::base64url(const std::string& bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += ALPHABET[(n >> shift) & 63];
    }
    size_t rest = bytes.size() - i;  // no padding: 1 byte gives 2 characters, 2 bytes give 3
    if (rest > 0) {
        // The missing bytes count as zero bits. The single byte "M" (0x4D) gives n = 0x4D0000,
        // whose top two groups of six bits are 19 and 16, so the result is "TQ".
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | (rest == 2 ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
        for (size_t k = 0; k <= rest; ++k) out += ALPHABET[(n >> (18 - 6 * k)) & 63];
    }
    return out;
}

std::string Es256Key::sign_jws(const nlohmann::json& header, const nlohmann::json& payload) const {
    std::string input = base64url(header.dump()) + "." + base64url(payload.dump());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t size = 0;
    std::string der;
    // Called without a buffer, EVP_DigestSign only reports the largest size a signature can have.
    // The second call stores the true length in size, which may be smaller, so size and not
    // der.size() goes to raw_signature.
    bool ok =
        ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, _key) == 1 &&
        EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
    if (ok) {
        der.resize(size);
        ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(der.data()), &size,
                            reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
    }
    EVP_MD_CTX_free(ctx);
    std::string signature = ok ? raw_signature(reinterpret_cast<const unsigned char*>(der.data()), size) : "";
    if (signature.empty()) {
        log_error("Es256Key.sign_jws: signing failed");
        return "";
    }
    return input + "." + base64url(signature);
}

std::string Es256Key::public_key_pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (bio && PEM_write_bio_PUBKEY(bio, _key) == 1) {
        char* data = nullptr;
        long size = BIO_get_mem_data(bio, &data);
        // The bytes belong to the BIO, so they are copied before it is freed.
        pem.assign(data, size_t(size));
    }
    BIO_free(bio);
    return pem;
}

std::string Es256Key::certificate_pem(const std::string& common_name) const {
    constexpr long ONE_DAY_S = 24 * 3600;
    X509* cert = X509_new();
    BIO* bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (cert && bio) {
        // X.509 versions count from zero: 2 means version 3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), ONE_DAY_S);
        // The certificate takes its own reference to the key, so X509_free below leaves _key
        // usable.
        X509_set_pubkey(cert, _key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        // Signing comes last because the signature covers the fields set above; X509_sign returns
        // the signature's size, or 0 on failure.
        if (X509_sign(cert, _key, EVP_sha256()) > 0 && PEM_write_bio_X509(bio, cert) == 1) {
            char* data = nullptr;
            long size = BIO_get_mem_data(bio, &data);
            pem.assign(data, size_t(size));
        }
    }
    BIO_free(bio);
    X509_free(cert);
    return pem;
}

}  // namespace engine
