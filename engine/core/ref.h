#pragma once
// Checked handles to objects that can die while someone still refers to them (nodes,
// tweens). A Tracked object takes a slot (index + generation) when made and gives it up
// when destroyed; a Ref<T> compares generations, so a stale handle reads as null instead
// of dangling. Keep a Ref across frames and awaits, never a raw pointer.
//
//   engine::Ref<Popup> popup{&add_child(std::make_unique<Popup>())};
//   co_await wait_seconds(1);
//   if (Popup* p = popup.get()) p->close();

#include <cstdint>
#include <type_traits>

namespace engine {

class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    uint32_t slot_index() const { return _slot; }
    uint32_t slot_generation() const { return _generation; }

    // The live object in a slot with that generation, or nullptr.
    static Tracked* lookup(uint32_t index, uint32_t generation);

private:
    uint32_t _slot;
    uint32_t _generation;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) {  // NOLINT: implicit, so `Ref<Node> r = &node;` reads naturally
        if (object) {
            _index = object->slot_index();
            _generation = object->slot_generation();
        }
    }

    // A handle to a derived object is one to its base too.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get())) {}  // NOLINT: implicit like pointers

    // The object, or nullptr once it was destroyed (or for an empty handle).
    T* get() const {
        if (_generation == 0) return nullptr;
        return static_cast<T*>(Tracked::lookup(_index, _generation));
    }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    void reset() { _index = _generation = 0; }
    bool operator==(const Ref&) const = default;

private:
    uint32_t _index = 0;
    uint32_t _generation = 0;  // 0 never names a live object
};

}  // namespace engine
