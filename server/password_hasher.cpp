#include "server/password_hasher.h"

#include <sodium.h>

#include "server/server_log.h"

namespace {

// Holds one hashing slot for the life of a call.
class SlotGuard {
public:
    explicit SlotGuard(std::counting_semaphore<>& slots) : _slots(slots) { _slots.acquire(); }
    ~SlotGuard() { _slots.release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    std::counting_semaphore<>& _slots;
};

}  // namespace

PasswordHasher::PasswordHasher(unsigned long long ops, std::size_t mem_bytes, int parallel)
    : _ops(ops < crypto_pwhash_OPSLIMIT_MIN ? crypto_pwhash_OPSLIMIT_MIN : ops),
      _mem_bytes(mem_bytes < crypto_pwhash_MEMLIMIT_MIN ? crypto_pwhash_MEMLIMIT_MIN : mem_bytes),
      _slots(parallel < 1 ? 1 : parallel) {}

std::optional<std::string> PasswordHasher::hash(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    SlotGuard slot(_slots);
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), _ops, _mem_bytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        ServerLog::error("PasswordHasher.hash: out of memory");
        return std::nullopt;
    }
    return std::string(out);
}

bool PasswordHasher::verify(const std::string& stored, const std::string& password) {
    SlotGuard slot(_slots);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}
