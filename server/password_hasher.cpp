#include "server/password_hasher.h"

#include <sodium.h>

#include "server/server_log.h"

PasswordHasher::PasswordHasher(unsigned long long ops, std::size_t mem_bytes, int parallel, int per_client)
    : _ops(ops < crypto_pwhash_OPSLIMIT_MIN ? crypto_pwhash_OPSLIMIT_MIN : ops),
      _mem_bytes(mem_bytes < crypto_pwhash_MEMLIMIT_MIN ? crypto_pwhash_MEMLIMIT_MIN : mem_bytes),
      _per_client(per_client < 1 ? 1 : per_client), _free(parallel < 1 ? 1 : parallel) {}

std::optional<PasswordHasher::Slot> PasswordHasher::try_slot(const std::string& client) {
    std::lock_guard<std::mutex> lock(_mutex);
    int& taken = _taken[client];
    if (_free == 0 || taken == _per_client) {
        if (taken == 0) _taken.erase(client);
        return std::nullopt;
    }
    --_free;
    ++taken;
    return Slot(*this, client);
}

void PasswordHasher::give_back(const std::string& client) {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_free;
    auto held = _taken.find(client);
    if (--held->second == 0) _taken.erase(held);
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
