#include "engine/platform/platform_singletons.h"

#include <map>

#include "engine/platform/apple_iap_stand_in.h"
#include "engine/base/os.h"

namespace engine {

namespace {

std::map<std::string, std::unique_ptr<PlatformSingleton>>& registry() {
    static std::map<std::string, std::unique_ptr<PlatformSingleton>> singletons;
    return singletons;
}

// Desktop pretending to be iOS: the purchase plug-in is our stand-in, made on first lookup.
void offer_stand_ins(const std::string& name) {
    if (name != AppleIap::NAME || registry().count(name)) return;
    if (OS::platform_name() == "iOS" && OS::has_feature("ios")) registry()[name] = std::make_unique<AppleIapStandIn>();
}

}  // namespace

PlatformSingleton* PlatformSingletons::get(const std::string& name) {
    offer_stand_ins(name);
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second.get();
}

void PlatformSingletons::add(const std::string& name, std::unique_ptr<PlatformSingleton> singleton) {
    registry()[name] = std::move(singleton);
}

void PlatformSingletons::clear() { registry().clear(); }

}  // namespace engine
