#pragma once
// Password hashes for storage: argon2id strings (libsodium crypto_pwhash_str) at the cost the
// settings give. Hashing takes tens of megabytes, so at most `parallel` hashes run at once. A
// caller first takes a slot. When none is free it waits in a short queue, served in turns
// across client addresses, clients that proved themselves before unknown ones, so that a
// flood from many addresses cannot starve the others. One address holds at most `per_client`
// places, hashing or waiting; past that, or with the queue full, or when no slot comes within
// the wait, the caller is told so (it answers "try again").
//
//   std::optional<PasswordHasher::Slot> slot = hasher.slot(req.remote_addr, proved);
//   if (!slot) busy;
//   PasswordHasher::Verdict v = hasher.verify(*slot, stored, password);

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

class PasswordHasher {
public:
    struct Limits {
        int parallel = 8;                      // hashes at once
        int per_client = 2;                    // places, hashing or waiting, that one client address may hold
        int queue = 64;                        // callers waiting for a slot, in all
        std::chrono::milliseconds wait{2000};  // the longest a caller waits
    };

    enum class Verdict { RIGHT, WRONG, FAILED };  // FAILED: no answer (out of memory, a broken stored hash)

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

    PasswordHasher(unsigned long long ops, std::size_t mem_bytes, Limits limits);

    // A slot for a hash that `client` asked for, at once or after its turn in the queue;
    // `proved` puts it ahead of clients that are not. Empty when it gets none (see above).
    std::optional<Slot> slot(const std::string& client, bool proved);
    // The encoded hash (algorithm, cost and salt included); empty when hashing failed.
    std::optional<std::string> hash(const Slot& slot, const std::string& password);
    // Whether the password matches the stored hash; FAILED is never a wrong password.
    Verdict verify(const Slot& slot, const std::string& stored, const std::string& password);

private:
    friend struct PasswordHasherPeer;

    struct Waiter {
        std::condition_variable woken;
        bool served = false;   // handed a slot
        bool dropped = false;  // put out of the queue for a proved client
    };
    // The callers of one kind waiting, per client address, and the order their addresses take turns.
    struct Queue {
        std::unordered_map<std::string, std::deque<Waiter*>> by_client;
        std::deque<std::string> turns;
    };

    void give_back(const std::string& client);
    void release_place(const std::string& client);
    Waiter* next_in_turn();
    bool drop_last_unproved();
    void leave(Queue& queue, const std::string& client, Waiter* waiter);

    static std::atomic<std::uint64_t> _hashes_run;  // in this process: what the tests count

    unsigned long long _ops;
    std::size_t _mem_bytes;
    Limits _limits;
    std::mutex _mutex;
    int _free;
    std::unordered_map<std::string, int> _places;  // per client holding any
    Queue _proved;
    Queue _unproved;
    int _waiting = 0;
};
