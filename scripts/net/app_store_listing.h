#pragma once
// The game's listing on the App Store: its bundle id and the coin products with their
// display prices. The desktop stand-in of the purchase plug-in sells from it.
//
//   AppStoreListing::install();   // at start-up, before the store is opened

#include <vector>

#include "engine/platform/apple_iap.h"

class AppStoreListing {
public:
    static constexpr const char* BUNDLE_ID = "com.brambleway.plimm";

    static std::vector<engine::AppleIap::Product> products();
    static void install();
};
