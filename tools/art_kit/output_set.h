#pragma once
// The files one tool writes, written all or none: every image goes to a temporary name
// first, and only when all of them were written are they renamed into place. A failure
// leaves the previous outputs as they were.
//
//   OutputSet out;
//   out.add("assets/cats/cat_0.png", cat0);
//   auto result = out.commit();
//   if (!result.ok) ... result.failed_path

#include <string>
#include <vector>

#include "engine/image/image.h"

namespace art {

class OutputSet {
public:
    struct Result {
        bool ok = true;
        std::string failed_path;  // the output that could not be written
    };

    void add(std::string path, engine::Image image);
    // Creates the outputs' folders as needed.
    Result commit() const;

private:
    struct Entry {
        std::string path;
        engine::Image image;
    };
    std::vector<Entry> _entries;
};

}  // namespace art
