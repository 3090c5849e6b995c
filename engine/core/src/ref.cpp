#include "engine/core/ref.h"

#include <vector>

namespace engine {

namespace {

struct Slot {
    Tracked* object = nullptr;
    uint32_t generation = 1;
};

// One table for the process: objects live on the main thread only.
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> free_slots;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

}  // namespace

Tracked::Tracked() {
    SlotTable& t = table();
    if (t.free_slots.empty()) {
        _slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    } else {
        _slot = t.free_slots.back();
        t.free_slots.pop_back();
    }
    t.slots[_slot].object = this;
    _generation = t.slots[_slot].generation;
}

Tracked::~Tracked() {
    SlotTable& t = table();
    Slot& slot = t.slots[_slot];
    slot.object = nullptr;
    // Skip 0 on wrap-around: it marks an empty handle.
    if (++slot.generation == 0) slot.generation = 1;
    t.free_slots.push_back(_slot);
}

Tracked* Tracked::lookup(uint32_t index, uint32_t generation) {
    SlotTable& t = table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

}  // namespace engine
