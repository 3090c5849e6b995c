#pragma once
// Percent-encoding of text for URLs and form bodies: letters, digits and "-._~" stay,
// every other byte becomes %XX.

#include <string>
#include <string_view>

namespace engine {

std::string uri_encode(std::string_view text);
// Decodes %XX (and '+' as a space when `plus_as_space`); malformed escapes stay as they are.
std::string uri_decode(std::string_view text, bool plus_as_space = false);

}  // namespace engine
