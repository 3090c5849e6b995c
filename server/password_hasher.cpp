#include "server/password_hasher.h"

#include <sodium.h>

#include "server/server_log.h"

PasswordHasher::PasswordHasher(unsigned long long ops, std::size_t mem_bytes, int parallel)
    : _ops(ops < crypto_pwhash_OPSLIMIT_MIN ? crypto_pwhash_OPSLIMIT_MIN : ops),
      _mem_bytes(mem_bytes < crypto_pwhash_MEMLIMIT_MIN ? crypto_pwhash_MEMLIMIT_MIN : mem_bytes),
      _free(parallel < 1 ? 1 : parallel) {}

std::optional<PasswordHasher::Slot> PasswordHasher::try_slot() {
    for (int free = _free.load(); free > 0;) {
        if (_free.compare_exchange_weak(free, free - 1)) return Slot(_free);
    }
    return std::nullopt;
}

std::optional<std::string> PasswordHasher::hash(const Slot&, const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), _ops, _mem_bytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        ServerLog::error("PasswordHasher.hash: out of memory");
        return std::nullopt;
    }
    return std::string(out);
}

bool PasswordHasher::verify(const Slot&, const std::string& stored, const std::string& password) {
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}
