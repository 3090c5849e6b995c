#pragma once
// The client addresses from which an e-mail's account was signed in to lately: when hashing
// is busy, their sign-ins go ahead of unknown ones. Held in memory as short hashes of address
// and e-mail (neither in the clear), at most `capacity` of them: past that the oldest sign-in
// is forgotten, and one older than `for_s` no longer counts.
//
//   ProvedClients proved(100000, 14 * 24 * 3600);
//   proved.remember(client, email, now);   // after a right password
//   bool ahead = proved.contains(client, email, now);

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

class ProvedClients {
public:
    ProvedClients(std::size_t capacity, std::int64_t for_s);

    void remember(const std::string& client, const std::string& email, std::int64_t now);
    bool contains(const std::string& client, const std::string& email, std::int64_t now);

private:
    using Key = std::array<unsigned char, 16>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            std::size_t out;
            std::memcpy(&out, key.data(), sizeof(out));
            return out;
        }
    };
    using Entries = std::list<std::pair<Key, std::int64_t>>;  // with the time of the sign-in, oldest first

    static Key key_of(const std::string& client, const std::string& email);

    std::size_t _capacity;
    std::int64_t _for_s;
    std::mutex _mutex;
    Entries _by_age;
    std::unordered_map<Key, Entries::iterator, KeyHash> _index;
};
