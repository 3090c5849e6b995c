// The web build has no OpenSSL and no use for the App Store stand-in's signing key (the
// stand-in exists only where the platform is iOS): no key is made, and a stand-in made
// anyway signs nothing.

#include "engine/platform/es256_key.h"

#include "engine/base/log.h"

namespace engine {

std::unique_ptr<Es256Key> Es256Key::generate() {
    log_error("Es256Key: the web build signs nothing");
    return nullptr;
}

Es256Key::~Es256Key() = default;
std::string Es256Key::sign_jws(const nlohmann::json&, const nlohmann::json&) const { return ""; }
std::string Es256Key::public_key_pem() const { return ""; }
std::string Es256Key::certificate_pem(const std::string&) const { return ""; }
std::string Es256Key::base64url(const std::string&) { return ""; }

}  // namespace engine
