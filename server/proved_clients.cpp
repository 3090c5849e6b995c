/*
 * Sign-ins sit in a list in call order, with an index from key to list node, both under one mutex.
 * remember() moves a key to the newest end. contains() changes nothing, so an expired entry stays
 * until it is refreshed or pushed out.
 */
#include "server/proved_clients.h"

#include <sodium.h>

#include <algorithm>

ProvedClients::ProvedClients(std::size_t capacity, std::int64_t for_s)
    : _capacity(std::max<std::size_t>(1, capacity)), _for_s(for_s) {}

ProvedClients::Key ProvedClients::key_of(const std::string& client, const std::string& email) {
    // Neither holds a line break.
    std::string both = client + "\n" + email;
    Key key{};
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(both.data()), both.size(),
                       nullptr, 0);
    return key;
}

void ProvedClients::remember(const std::string& client, const std::string& email, std::int64_t now) {
    Key key = key_of(client, email);
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _index.find(key);
    // The old node goes first, so a key has one entry; erasing it leaves the index's other
    // iterators valid.
    if (found != _index.end()) _by_age.erase(found->second);
    _by_age.emplace_back(key, now);
    _index[key] = std::prev(_by_age.end());
    if (_by_age.size() > _capacity) {
        _index.erase(_by_age.front().first);
        _by_age.pop_front();
    }
}

bool ProvedClients::contains(const std::string& client, const std::string& email, std::int64_t now) {
    Key key = key_of(client, email);
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _index.find(key);
    // With _for_s 100, a sign-in at 10 still counts at 110 but not at 111.
    return found != _index.end() && now - found->second->second <= _for_s;
}
