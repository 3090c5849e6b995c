#pragma once
// The bake shared by the single-sprite tools (fish, ice, rainbow): white backdrop keyed
// out, content boxed and centred on a transparent square with a border.
//
//   return SpriteBake::run("assets/_fish_src.png", "assets/fish.png", "fish");

#include <string>

namespace art {

class SpriteBake {
public:
    static constexpr int PAD = 8;  // px of border around the content

    // The whole tool: progress on standard output; returns the exit status.
    static int run(const std::string& source, const std::string& output, const std::string& noun);
};

}  // namespace art
