#pragma once
// For one test the purchase waits' monotonic clock follows the current tree's updates, plus
// `stalled_ms` that a test adds for time in which no frame ran; the real clock comes back
// afterwards.

#include <cstdint>
#include <functional>

#include "engine/core/scene_tree.h"
#include "scripts/net/iap_service.h"

class TreeClock {
public:
    TreeClock() : _saved(IapService::clock_msec) {
        IapService::clock_msec = [this] {
            const engine::SceneTree* tree = engine::SceneTree::current();
            return static_cast<uint64_t>((tree ? tree->time() : 0) * 1000) + stalled_ms;
        };
    }
    ~TreeClock() { IapService::clock_msec = _saved; }
    TreeClock(const TreeClock&) = delete;
    TreeClock& operator=(const TreeClock&) = delete;

    uint64_t stalled_ms = 0;

private:
    std::function<uint64_t()> _saved;
};
