#pragma once
// Password hashes for storage: argon2id strings (libsodium crypto_pwhash_str) at the cost the
// settings give. Hashing takes tens of megabytes, so at most `parallel` hashes run at once, and
// at most `per_client` for one client address, so that one address cannot take them all. A
// caller first takes a slot, and when none is free it is told so at once instead of waiting
// (it answers "try again" and its worker goes on to other requests).
//
//   std::optional<PasswordHasher::Slot> slot = hasher.try_slot(req.remote_addr);
//   if (!slot) busy;
//   bool right = hasher.verify(*slot, stored, password);

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

class PasswordHasher {
public:
    // One of the hashing slots, held while it lives.
    class Slot {
    public:
        Slot(PasswordHasher& owner, std::string client) : _owner(&owner), _client(std::move(client)) {}
        Slot(Slot&& other) noexcept : _owner(std::exchange(other._owner, nullptr)), _client(std::move(other._client)) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        Slot& operator=(Slot&&) = delete;
        ~Slot() {
            if (_owner) _owner->give_back(_client);
        }

    private:
        PasswordHasher* _owner;
        std::string _client;
    };

    PasswordHasher(unsigned long long ops, std::size_t mem_bytes, int parallel, int per_client);

    // A free slot for a hash that `client` asked for; empty, without waiting, when `parallel`
    // hashes are running, or `per_client` of them for this client.
    std::optional<Slot> try_slot(const std::string& client);
    // The encoded hash (algorithm, cost and salt included); empty when hashing failed.
    std::optional<std::string> hash(const Slot& slot, const std::string& password);
    // True when the password matches the stored hash.
    bool verify(const Slot& slot, const std::string& stored, const std::string& password);

private:
    void give_back(const std::string& client);

    unsigned long long _ops;
    std::size_t _mem_bytes;
    int _per_client;
    std::mutex _mutex;
    int _free;
    std::unordered_map<std::string, int> _taken;  // slots held per client holding any
};
