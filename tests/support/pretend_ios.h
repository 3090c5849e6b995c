#pragma once
// For one test the platform is iOS with the "ios" feature, so our App Store stand-in is the
// purchase plug-in; the platform, the features and the plug-ins are restored afterwards.
// The purchase services it makes run their waits on the tree's clock.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/apple_iap_stand_in.h"
#include "engine/base/os.h"
#include "engine/platform/platform_singletons.h"
#include "scripts/net/app_store_listing.h"
#include "scripts/net/iap_service.h"
#include "tests/support/tree_clock.h"

class PretendIos {
public:
    PretendIos() : _platform(engine::OS::platform_name()), _features(engine::OS::features()) {
        engine::PlatformSingletons::clear();
        AppStoreListing::install();
        engine::OS::set_platform_name("iOS");
        engine::OS::set_features({"ios"});
    }
    ~PretendIos() {
        engine::PlatformSingletons::clear();
        engine::OS::set_platform_name(_platform);
        engine::OS::set_features(_features);
    }
    PretendIos(const PretendIos&) = delete;
    PretendIos& operator=(const PretendIos&) = delete;

    // A purchase service whose limits count the tree's updates.
    std::unique_ptr<IapService> make_service() const { return std::make_unique<IapService>(_clock.msec()); }

    static engine::AppleIapStandIn& app_store() {
        return *engine::PlatformSingletons::get_as<engine::AppleIapStandIn>(engine::AppleIap::NAME);
    }

private:
    TreeClock _clock;
    std::string _platform;
    std::vector<std::string> _features;
};
