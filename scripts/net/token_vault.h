#pragma once
// Keeps session tokens unreadable at rest: each token is sealed with a device key
// (libsodium secretbox) that lives beside the session file with owner-only permissions.
// Sealed values start with SEALED_PREFIX; anything else is read as a clear-text token
// written by older versions.

#include <optional>
#include <string>

class TokenVault {
public:
    static constexpr const char* SEALED_PREFIX = "sealed1:";
    static constexpr const char* KEY_FILE_NAME = "device.key";

    // The key file is KEY_FILE_NAME in `folder`; it is created on the first seal.
    explicit TokenVault(std::string folder);

    // The sealed text, or nullopt when no key could be made.
    std::optional<std::string> seal(const std::string& token);
    // The token; nullopt when a sealed value cannot be opened (wrong key, damaged).
    std::optional<std::string> open(const std::string& stored);

private:
    bool load_key(bool create);
    // The token inside the base64 text after SEALED_PREFIX; nullopt when it cannot be opened.
    std::optional<std::string> unseal(const std::string& sealed);

    std::string _key_path;
    std::string _key;  // binary, crypto_secretbox_KEYBYTES when loaded
};
