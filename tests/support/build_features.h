#pragma once
// The feature tags of one kind of build, for as long as the object lives; the tags before
// it come back afterwards. Pictures of what a player sees are taken as the players' build
// (./build.sh makes build/ with the feature "release": no test panel, no server panel, no
// recent-updates button); the developer controls' own tests keep the developer build, which
// the tests' own build is.
//
//   BuildFeatures as_players(BuildFeatures::PLAYERS);

#include <string>
#include <utility>
#include <vector>

#include "engine/base/os.h"

class BuildFeatures {
public:
    static inline const std::vector<std::string> PLAYERS = {"release"};
    static inline const std::vector<std::string> DEVELOPERS = {};

    explicit BuildFeatures(std::vector<std::string> tags) : _saved(engine::OS::features()) {
        engine::OS::set_features(std::move(tags));
    }
    ~BuildFeatures() { engine::OS::set_features(_saved); }
    BuildFeatures(const BuildFeatures&) = delete;
    BuildFeatures& operator=(const BuildFeatures&) = delete;

private:
    std::vector<std::string> _saved;
};
