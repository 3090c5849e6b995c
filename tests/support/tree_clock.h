#pragma once
// A monotonic clock for the purchase waits (IapService's) that follows the current tree's
// updates, plus the time a test says passed without a frame (stall).
//
//   TreeClock clock;
//   auto& iap = tree.root().add_child(std::make_unique<IapService>(clock.msec()));
//   clock.stall(5000);  // a frame that took 5 s

#include <cstdint>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"

class TreeClock {
public:
    // The clock itself; it stays valid after this object is gone.
    engine::Timer::Clock msec() const {
        return [stalled = _stalled_ms] {
            const engine::SceneTree* tree = engine::SceneTree::current();
            return static_cast<uint64_t>((tree ? tree->time() : 0) * 1000) + *stalled;
        };
    }
    // `ms` milliseconds pass in which no frame runs.
    void stall(uint64_t ms) { *_stalled_ms += ms; }

private:
    std::shared_ptr<uint64_t> _stalled_ms = std::make_shared<uint64_t>(0);
};
