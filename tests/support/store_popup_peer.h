#pragma once
// The way into StorePopup for the store screenshot tool: rows of a second currency shown at
// once, without asking the server.

#include "scripts/store/store_popup.h"

struct StorePopupPeer {
    static void render_packs(StorePopup& store, const nlohmann::json& packs) { store._render_packs(packs); }
};
