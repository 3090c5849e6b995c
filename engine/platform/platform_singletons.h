#pragma once
// The platform's named singletons: plug-ins a mobile platform exposes by name, such as the
// iOS purchase plug-in "AppleIAP". Look one up by name and cast it to its interface; null
// when the platform offers none. On desktop, a build or test that pretends to be iOS (the
// "ios" feature and the platform name "iOS") gets our stand-in for "AppleIAP".
//
//   auto* iap = engine::PlatformSingletons::get_as<engine::AppleIap>(engine::AppleIap::NAME);
//   engine::PlatformSingletons::add("AppleIAP", std::make_unique<MyDouble>());  // tests
//   engine::PlatformSingletons::clear();                                       // tests

#include <memory>
#include <string>

#include "engine/core/ref.h"

namespace engine {

// The base of every platform singleton; Tracked, so users keep a checked Ref to it.
class PlatformSingleton : public Tracked {};

class PlatformSingletons {
public:
    // The singleton registered under `name`, or null.
    static PlatformSingleton* get(const std::string& name);
    template <class T>
    static T* get_as(const std::string& name) {
        return dynamic_cast<T*>(get(name));
    }
    static bool has(const std::string& name) { return get(name) != nullptr; }
    // Registers (or replaces) a singleton; the registry owns it until clear().
    static void add(const std::string& name, std::unique_ptr<PlatformSingleton> singleton);
    // Drops every singleton (tests, between cases).
    static void clear();
};

}  // namespace engine
