// The record of services a screen is configured with: what a new one holds.

#include <gtest/gtest.h>

#include "scripts/net/services.h"
#include "scripts/player/accounts.h"

namespace {

TEST(Services, OnlyProfilesAndSettingsAreSet) {
    Services services(std::make_shared<Accounts>("/tmp/unused.cfg"), nullptr);
    EXPECT_NE(services.accounts, nullptr);
    EXPECT_EQ(services.api, engine::Ref<Api>{});  // empty handles
    EXPECT_EQ(services.music, engine::Ref<MusicPlayer>{});
    EXPECT_EQ(services.packs, nullptr);
}

}  // namespace
