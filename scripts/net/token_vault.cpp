/*
 * Encrypts session tokens with a secretbox key and decrypts them again, keeping the key in a file
 * and, once loaded, in _key. Both seal and open's helper unseal go through load_key, but only
 * sealing may create the key file. A sealed value is the prefix followed by base64 of nonce, MAC
 * and ciphertext, in that order, and unseal cuts the bytes apart by the same offsets.
 */
#include "scripts/net/token_vault.h"

#include <sodium.h>
#include <sys/stat.h>

#include <vector>

#include "engine/base/file_util.h"
#include "engine/base/log.h"

namespace {

// sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, so both good
// answers pass. The static keeps the first answer for the whole run, a failure too.
bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string to_base64(const std::vector<unsigned char>& bytes) {
    // The length libsodium reports counts the terminating NUL: 3 bytes give 5, four characters and
    // the NUL.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // drop the terminating NUL
    return out;
}

std::optional<std::vector<unsigned char>> from_base64(const std::string& text) {
    if (text.empty()) return std::vector<unsigned char>{};  // libsodium takes no null buffer
    // Base64 decodes to fewer bytes than it has characters, so the text's length is room enough;
    // len cuts the rest off.
    std::vector<unsigned char> bytes(text.size());
    size_t len = 0;
    // Without an end pointer, libsodium reports failure when anything follows the last valid
    // character.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    bytes.resize(len);
    return bytes;
}

}  // namespace

TokenVault::TokenVault(std::string folder) : _key_path(std::move(folder) + "/" + KEY_FILE_NAME) {}

bool TokenVault::load_key(bool create) {
    if (_key.size() == crypto_secretbox_KEYBYTES) return true;
    if (!sodium_ready()) return false;
    if (auto stored = engine::read_text_file(_key_path); stored && stored->size() == crypto_secretbox_KEYBYTES) {
        _key = *stored;
        return true;
    }
    // Opening stops here, since a newly made key could not open a value sealed earlier.
    if (!create) return false;
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // Create the file owner-only before any key byte reaches it.
    if (!engine::write_file_atomic(_key_path, std::string_view()) || ::chmod(_key_path.c_str(), 0600) != 0 ||
        !engine::write_file_atomic(_key_path, key)) {
        engine::log_error("TokenVault: cannot write the device key %s", _key_path.c_str());
        return false;
    }
    // Kept only after the file is written, so no token is sealed with a key that the next run
    // could not read.
    _key = key;
    return true;
}

std::optional<std::string> TokenVault::seal(const std::string& token) {
    if (!load_key(true)) return std::nullopt;
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + token.size());
    unsigned char* nonce = box.data();
    // A nonce must not repeat under one key, so each seal draws a new one. It is not secret and
    // travels in front of the box.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(token.data()), token.size(), nonce,
                          reinterpret_cast<const unsigned char*>(_key.data()));
    return SEALED_PREFIX + to_base64(box);
}

std::optional<std::string> TokenVault::open(const std::string& stored) {
    const std::string prefix = SEALED_PREFIX;
    if (stored.rfind(prefix, 0) != 0) return stored;  // clear text from older versions
    std::optional<std::string> token = unseal(stored.substr(prefix.size()));
    if (!token) engine::log_warning("TokenVault: a sealed token cannot be opened; it counts as none");
    return token;
}

std::optional<std::string> TokenVault::unseal(const std::string& sealed) {
    auto box = from_base64(sealed);
    // This check also keeps the unsigned subtraction below from wrapping. A box of exactly nonce
    // plus MAC opens to an empty token.
    if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    if (!load_key(false)) return std::nullopt;
    std::string token(box->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(token.data()),
                                   box->data() + crypto_secretbox_NONCEBYTES, box->size() - crypto_secretbox_NONCEBYTES,
                                   box->data(), reinterpret_cast<const unsigned char*>(_key.data())) != 0)
        return std::nullopt;
    return token;
}
