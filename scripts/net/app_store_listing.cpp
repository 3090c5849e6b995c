/*
 * install() fills the storefront from the bundle id and products(), which builds a fresh list on
 * each call.
 */
#include "scripts/net/app_store_listing.h"

#include "engine/platform/apple_iap_stand_in.h"

std::vector<engine::AppleIap::Product> AppStoreListing::products() {
    return {{"coins_100", "$1.99"}, {"coins_550", "$9.99"}, {"coins_1200", "$19.99"}, {"coins_2500", "$39.99"}};
}

void AppStoreListing::install() {
    engine::AppleIapStandIn::set_storefront({.bundle_id = BUNDLE_ID, .products = products()});
}
