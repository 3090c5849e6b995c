#pragma once
// Password hashes for storage: argon2id strings (libsodium crypto_pwhash_str) at the cost the
// settings give. Hashing takes tens of megabytes, so at most `parallel` hashes run at once and
// further callers wait their turn.

#include <cstddef>
#include <optional>
#include <semaphore>
#include <string>

class PasswordHasher {
public:
    PasswordHasher(unsigned long long ops, std::size_t mem_bytes, int parallel);

    // The encoded hash (algorithm, cost and salt included); empty when hashing failed.
    std::optional<std::string> hash(const std::string& password);
    // True when the password matches the stored hash.
    bool verify(const std::string& stored, const std::string& password);

private:
    unsigned long long _ops;
    std::size_t _mem_bytes;
    std::counting_semaphore<> _slots;
};
