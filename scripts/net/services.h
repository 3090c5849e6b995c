#pragma once
// The long-lived services the application root hands to every screen and popup through
// `configure`. Only the profiles and the settings are always present; every user checks
// the other fields for null. The nodes among them belong to the tree: their handles read
// as null once a node is freed.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/ref.h"

class Accounts;
class Settings;
class MusicPlayer;
class SfxPlayer;
class Api;
class IapService;
class ProfileSync;
class SessionStore;
class PackCache;

struct Services {
    std::shared_ptr<Accounts> accounts;
    std::shared_ptr<Settings> settings;
    engine::Ref<MusicPlayer> music;
    engine::Ref<SfxPlayer> sfx;
    engine::Ref<Api> api;
    engine::Ref<IapService> iap;  // iOS only
    std::shared_ptr<ProfileSync> sync;
    std::shared_ptr<SessionStore> session;
    std::shared_ptr<PackCache> packs;
    // The play screen's boards and rules follow this seed; none: a fresh one from entropy, as
    // players get. Tests fix it, so that every run deals the same boards.
    std::optional<uint64_t> round_seed;

    Services(std::shared_ptr<Accounts> accounts_, std::shared_ptr<Settings> settings_)
        : accounts(std::move(accounts_)), settings(std::move(settings_)) {}
};
