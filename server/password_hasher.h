#pragma once
// Password hashes for storage: argon2id strings (libsodium crypto_pwhash_str) at the cost the
// settings give. Hashing takes tens of megabytes, so at most `parallel` hashes run at once: a
// caller first takes one of the slots, and when all are taken it is told so at once instead of
// waiting for one (it answers "try again" and its worker goes on to other requests).
//
//   std::optional<PasswordHasher::Slot> slot = hasher.try_slot();
//   if (!slot) busy;
//   bool right = hasher.verify(*slot, stored, password);

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

class PasswordHasher {
public:
    // One of the hashing slots, held while it lives.
    class Slot {
    public:
        explicit Slot(std::atomic<int>& free) : _free(&free) {}
        Slot(Slot&& other) noexcept : _free(std::exchange(other._free, nullptr)) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        Slot& operator=(Slot&&) = delete;
        ~Slot() {
            if (_free) _free->fetch_add(1);
        }

    private:
        std::atomic<int>* _free;
    };

    PasswordHasher(unsigned long long ops, std::size_t mem_bytes, int parallel);

    // A free slot; empty, without waiting, when `parallel` hashes are running.
    std::optional<Slot> try_slot();
    // The encoded hash (algorithm, cost and salt included); empty when hashing failed.
    std::optional<std::string> hash(const Slot& slot, const std::string& password);
    // True when the password matches the stored hash.
    bool verify(const Slot& slot, const std::string& stored, const std::string& password);

private:
    unsigned long long _ops;
    std::size_t _mem_bytes;
    std::atomic<int> _free;  // slots not taken
};
