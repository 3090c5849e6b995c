/*
 * Limits how many argon2 computations run at once and shares the slots fairly among client
 * addresses. A caller first obtains a Slot, at once or after waiting in a queue, and passes it to
 * hash() or verify(); giving it back hands it to the next waiter. One mutex guards the slot counts
 * and both queues, while the hashing itself runs outside it. Proved clients are served before
 * unproved ones, and addresses within a queue take turns.
 */
#include "server/password_hasher.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "server/server_log.h"

namespace {

// What hash() stores: libsodium's argon2id string, one lane, its salt and tag in base64.
constexpr std::string_view STORED_PREFIX = "$argon2id$v=19$";
// A longer stored tag fails to decode, so the equally sized buffer in verify() is large enough for
// any tag that decodes.
constexpr std::size_t MAX_TAG_BYTES = 64;

struct StoredHash {
    unsigned long long ops = 0;
    std::size_t mem_bytes = 0;
    std::array<unsigned char, crypto_pwhash_SALTBYTES> salt{};
    std::array<unsigned char, MAX_TAG_BYTES> tag{};
    std::size_t tag_bytes = 0;
};

// Decodes base64 without padding into `out`; false unless all of `text` was read and fit.
bool from_base64(std::string_view text, unsigned char* out, std::size_t max_bytes, std::size_t& bytes) {
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at the first foreign character without reporting
    // failure; comparing the end with the text's length catches such leftovers.
    return sodium_base642bin(out, max_bytes, text.data(), text.size(), nullptr, &bytes, &end,
                             sodium_base64_VARIANT_ORIGINAL_NO_PADDING) == 0 &&
           end == text.data() + text.size();
}

// Reads cost, salt and tag back from a stored string, or gives nothing if any part is malformed.
// Exactly one lane is accepted because crypto_pwhash always computes with one.
std::optional<StoredHash> decode(const std::string& stored) {
    if (stored.rfind(STORED_PREFIX, 0) != 0) return std::nullopt;
    unsigned mem_kib = 0, ops = 0, lanes = 0;
    int used = 0;
    // The %n is not counted in sscanf's result and is reached only after the final '$' has
    // matched, so used == 0 reveals a missing '$'. For "m=65536,t=2,p=1$" it becomes 16, where the
    // salt starts.
    if (std::sscanf(stored.c_str() + STORED_PREFIX.size(), "m=%u,t=%u,p=%u$%n", &mem_kib, &ops, &lanes, &used) != 3 ||
        used == 0 || lanes != 1) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(stored).substr(STORED_PREFIX.size() + std::size_t(used));
    std::size_t split = rest.find('$');
    if (split == std::string_view::npos) return std::nullopt;
    StoredHash out;
    out.ops = ops;
    // The string gives memory in KiB, crypto_pwhash takes bytes: 65536 becomes 67108864.
    out.mem_bytes = std::size_t(mem_kib) * 1024;
    std::size_t salt_bytes = 0;
    if (!from_base64(rest.substr(0, split), out.salt.data(), out.salt.size(), salt_bytes) ||
        salt_bytes != out.salt.size() ||
        !from_base64(rest.substr(split + 1), out.tag.data(), out.tag.size(), out.tag_bytes) ||
        out.tag_bytes < crypto_pwhash_BYTES_MIN) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

// Shared by all instances and changed outside the mutex, hence atomic.
std::atomic<std::uint64_t> PasswordHasher::_hashes_run{0};

// Costs are raised to libsodium's minimums, below which it refuses to hash. At least one slot and
// one place per client remain, while a queue of 0 is allowed and means that nobody waits.
PasswordHasher::PasswordHasher(unsigned long long ops, std::size_t mem_bytes, Limits limits)
    : _ops(std::max<unsigned long long>(ops, crypto_pwhash_OPSLIMIT_MIN)),
      _mem_bytes(std::max<std::size_t>(mem_bytes, crypto_pwhash_MEMLIMIT_MIN)),
      _limits(limits),
      _free(std::max(1, limits.parallel)) {
    _limits.per_client = std::max(1, _limits.per_client);
    _limits.queue = std::max(0, _limits.queue);
}

// Gives a slot, or nothing when the client already has its full share, the queue is full or the
// wait runs out. A client's places count its running and its waiting requests together.
std::optional<PasswordHasher::Slot> PasswordHasher::slot(const std::string& client, bool proved) {
    std::unique_lock<std::mutex> lock(_mutex);
    int& places = _places[client];
    if (places == _limits.per_client) return std::nullopt;
    // A free slot implies an empty queue, since give_back() raises the count only when nobody
    // waits; a newcomer therefore overtakes no one.
    if (_free > 0) {
        --_free;
        ++places;
        return Slot(*this, client);
    }
    if (_waiting == _limits.queue && !(proved && drop_last_unproved())) {
        // The lookup above may have created this entry; without the erase, refused addresses would
        // pile up in the map.
        if (places == 0) _places.erase(client);
        return std::nullopt;
    }
    ++places;
    Queue& queue = proved ? _proved : _unproved;
    std::deque<Waiter*>& mine = queue.by_client[client];
    // An address stands in the turns once, however many waiters it has, and exactly as long as it
    // has some.
    if (mine.empty()) queue.turns.push_back(client);
    // The queue points at this local object, so it must be out of the queue before the function
    // returns: whoever serves or drops it removes it, and after a timeout leave() does.
    Waiter me;
    mine.push_back(&me);
    ++_waiting;
    me.woken.wait_for(lock, _limits.wait, [&] { return me.served || me.dropped; });
    // Tested before anything else, as a slot may be handed over just as the time runs out; it
    // would otherwise be lost. The place is kept until give_back().
    if (me.served) return Slot(*this, client);
    if (!me.dropped) leave(queue, client, &me);
    release_place(client);
    return std::nullopt;
}

// A slot given back goes straight to the next in turn, if any waits.
void PasswordHasher::give_back(const std::string& client) {
    std::lock_guard<std::mutex> lock(_mutex);
    release_place(client);
    Waiter* next = next_in_turn();
    if (!next) {
        ++_free;
        return;
    }
    // The free count stays untouched because the slot changes hands directly. Notifying under the
    // mutex keeps the waiter, and its condition variable, alive until the call is done.
    next->served = true;
    next->woken.notify_one();
}

void PasswordHasher::release_place(const std::string& client) {
    auto held = _places.find(client);
    if (--held->second == 0) _places.erase(held);
}

// The first waiter of the address whose turn it is, proved clients first; that address, if
// it still has others waiting, goes to the end of the turns.
PasswordHasher::Waiter* PasswordHasher::next_in_turn() {
    for (Queue* queue : {&_proved, &_unproved}) {
        if (queue->turns.empty()) continue;
        // If A has two waiters and B one, the order served is A, B, A.
        std::string client = std::move(queue->turns.front());
        queue->turns.pop_front();
        auto waiting = queue->by_client.find(client);
        Waiter* next = waiting->second.front();
        waiting->second.pop_front();
        if (waiting->second.empty()) {
            queue->by_client.erase(waiting);
        } else {
            queue->turns.push_back(std::move(client));
        }
        --_waiting;
        return next;
    }
    return nullptr;
}

// Makes room in a full queue for a proved client: the unproved waiter whose turn is furthest
// away is told there is no slot. False when none waits.
bool PasswordHasher::drop_last_unproved() {
    if (_unproved.turns.empty()) return false;
    std::string client = _unproved.turns.back();
    Waiter* last = _unproved.by_client[client].back();
    // This lowers the waiting count by one, making the room that slot() then takes. The dropped
    // thread releases its own place when it wakes.
    leave(_unproved, client, last);
    last->dropped = true;
    last->woken.notify_one();
    return true;
}

// Needs the mutex held and the waiter still queued, as neither search checks for a miss.
void PasswordHasher::leave(Queue& queue, const std::string& client, Waiter* waiter) {
    auto waiting = queue.by_client.find(client);
    std::deque<Waiter*>& waiters = waiting->second;
    waiters.erase(std::find(waiters.begin(), waiters.end(), waiter));
    if (waiters.empty()) {
        queue.by_client.erase(waiting);
        queue.turns.erase(std::find(queue.turns.begin(), queue.turns.end(), client));
    }
    --_waiting;
}

// The Slot argument is not read; requiring it keeps callers from hashing without having obtained
// one.
std::optional<std::string> PasswordHasher::hash(const Slot&, const std::string& password) {
    ++_hashes_run;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), _ops, _mem_bytes, crypto_pwhash_ALG_ARGON2ID13) !=
        0) {
        ServerLog::error("PasswordHasher.hash: out of memory");
        return std::nullopt;
    }
    return std::string(out);
}

// Hashes the password with the stored salt and cost and compares: crypto_pwhash_str_verify
// answers a hash it could not compute (out of memory) as a wrong password.
PasswordHasher::Verdict PasswordHasher::verify(const Slot&, const std::string& stored, const std::string& password) {
    std::optional<StoredHash> expected = decode(stored);
    if (!expected) {
        ServerLog::error("PasswordHasher.verify: a stored hash cannot be read");
        return Verdict::FAILED;
    }
    ++_hashes_run;
    std::array<unsigned char, MAX_TAG_BYTES> computed{};
    if (crypto_pwhash(computed.data(), expected->tag_bytes, password.data(), password.size(), expected->salt.data(),
                      expected->ops, expected->mem_bytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        ServerLog::error("PasswordHasher.verify: out of memory");
        return Verdict::FAILED;
    }
    // sodium_memcmp takes the same time wherever the tags differ, so timing does not tell how much
    // matched.
    return sodium_memcmp(computed.data(), expected->tag.data(), expected->tag_bytes) == 0 ? Verdict::RIGHT
                                                                                          : Verdict::WRONG;
}
